// A started SDL host for tests: dummy video and audio drivers, a private
// storage directory (settings never touch the user's), a private working
// directory, so the host finds exactly the ".rgba" pictures a test puts
// under "ui/" there, and the host features registered as the game has them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/boot.h"
#include "midp/framebuffer.h"
#include "platform/host_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/files.h"

namespace zr::test {

namespace fs = std::filesystem;

// An ".rgba" image whose pixel (x, y) is `color(x, y)` as 0xRRGGBBAA.
inline std::vector<uint8_t> makeRgba(uint32_t w, uint32_t h, const std::function<uint32_t(int, int)>& color) {
    std::vector<uint8_t> out(8 + size_t(w) * h * 4);
    for (int i = 0; i < 4; i++) {
        out[i] = uint8_t(w >> (8 * i));
        out[4 + i] = uint8_t(h >> (8 * i));
    }
    size_t at = 8;
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++) {
            const uint32_t c = color(int(x), int(y));
            out[at++] = uint8_t(c >> 24);
            out[at++] = uint8_t(c >> 16);
            out[at++] = uint8_t(c >> 8);
            out[at++] = uint8_t(c);
        }
    return out;
}

class HostTest : public ::testing::Test {
protected:
    HostTest()
        : root_(makeTempDir()),
          video_("SDL_VIDEODRIVER", "dummy"),
          audio_("SDL_AUDIODRIVER", "dummy"),
          xdg_("XDG_DATA_HOME", (root_ / "data").c_str()) {
        fs::create_directories(root_ / "data" / "ember_saga");
        fs::create_directories(root_ / "cwd" / "ui");
        oldCwd_ = fs::current_path();
        fs::current_path(root_ / "cwd");
        resetSettingsToDefaults();
        registerHostFeatures();
    }

    ~HostTest() override {
        Platform::shutdown();
        resetSettingsToDefaults();
        hostWindow().quit = false;
        hostWindow().lastVm = nullptr;
        hostWindow().osdMessage.clear();
        hostWindow().osdExpireTime = 0;
        g_screenWidth = 240;
        setHostClock(nullptr);
        setKeyboardStateSource(nullptr);
        fs::current_path(oldCwd_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path settingsFile() const { return root_ / "data" / "ember_saga" / "zr_settings.ini"; }
    void writeSettings(const std::string& text) { std::ofstream(settingsFile()) << text; }
    std::string settingsText() const { return readText(settingsFile()); }

    void writeUiAsset(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(root_ / "cwd" / "ui" / (name + ".rgba"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    void start() { ASSERT_TRUE(Platform::init(2)); }

    // One composed pixel as 0xAARRGGBB (read back from the software renderer).
    uint32_t pixel(int x, int y) {
        uint32_t p = 0;
        const SDL_Rect r{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(hostWindow().renderer, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4), 0)
            << SDL_GetError();
        return p;
    }

    void fillFramebuffer(uint32_t argb) {
        for (uint32_t& p : g_screenBuffer) p = argb;
        markScreenDamageAll();
    }

private:
    static fs::path makeTempDir() {
        char tmpl[] = "/tmp/zr_host_XXXXXX";
        return fs::path(mkdtemp(tmpl));
    }

    fs::path root_;
    ScopedEnv video_, audio_, xdg_;
    fs::path oldCwd_;
};

// A clock the tests set by hand.
inline uint32_t g_fakeNow = 0;
inline uint32_t fakeNow() { return g_fakeNow; }

}  // namespace zr::test
