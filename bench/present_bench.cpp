// The host's own cost per frame at 1920 x 1080 on the software renderer
// with the dummy video driver: framebuffer upload, scaling, bezel, touch
// overlay, OSD box and present, measured layer by layer.
//
//   zr_bench_present [FRAMES]
//
// Each scenario adds one layer to the previous one; the difference between
// consecutive lines is that layer's cost. Not run by ctest.

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/boot.h"
#include "midp/framebuffer.h"
#include "platform/host_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

using namespace zr;
using Clock = std::chrono::steady_clock;

namespace {

struct Stats {
    double mean, p50, p95;
};

Stats summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    return {sum / double(ms.size()), ms[ms.size() / 2], ms[ms.size() * 95 / 100]};
}

// A changing picture, so every upload carries new pixels as in the game.
void paintFrame(int frame) {
    const int w = g_screenWidth;
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < w; x++)
            g_screenBuffer[y * w + x] = 0xFF000000u | uint32_t((x + frame) & 255) << 16 | uint32_t(y & 255) << 8 |
                                        uint32_t((x ^ y) & 255);
    markScreenDamageAll();
}

template <class F> Stats measure(int frames, F&& body) {
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    for (int i = 0; i < frames + 20; i++) {
        paintFrame(i);  // the game's drawing is not the host's cost
        const auto t0 = Clock::now();
        body();
        const double dt = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (i >= 20) ms.push_back(dt);  // after warm-up (texture loads)
    }
    return summarise(ms);
}

void report(const char* name, Stats s) { printf("%-44s %8.3f %8.3f %8.3f\n", name, s.mean, s.p50, s.p95); }

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 300;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    char tmpl[] = "/tmp/zr_bench_XXXXXX";
    const std::filesystem::path data = mkdtemp(tmpl);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::filesystem::create_directories(data / "ember_saga");
    std::ofstream(data / "ember_saga" / "zr_settings.ini")
        << "aspect_mode=2\nbezel_mode=0\nwindow_w=1920\nwindow_h=1080\n";
    // The generated pictures live in <build>/assets, found as "assets/ui/...".
    if (chdir(std::filesystem::path(ZR_ASSET_DIR).parent_path().c_str()) != 0) {
        fprintf(stderr, "cannot enter the build directory\n");
        return 1;
    }

    registerHostFeatures();  // as the game runs: the features' hooks are part of a frame
    if (!Platform::init(2)) return 1;
    int outW = 0, outH = 0;
    getOutputSize(outW, outH);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(hostWindow().renderer, &info);
    printf("output %dx%d, renderer %s, %d frames per scenario\n", outW, outH, info.name, frames);
    printf("%-44s %8s %8s %8s\n", "scenario (ms per frame)", "mean", "median", "p95");

    report("upload only (update 568x320)", measure(frames, [] {
               SDL_UpdateTexture(hostWindow().screenTexture, nullptr, g_screenBuffer, g_screenWidth * 4);
           }));
    report("clear + present only", measure(frames, [] {
               SDL_SetRenderDrawColor(hostWindow().renderer, 0, 0, 0, 255);
               SDL_RenderClear(hostWindow().renderer);
               SDL_RenderPresent(hostWindow().renderer);
           }));

    hostWindow().osdMessage.clear();
    report("frame: 568 wide, scaled to 1917x1080", measure(frames, Platform::present));
    // The game repainted the same picture: compared, neither uploaded nor presented.
    report("frame: the same picture again", measure(frames, [] {
               static uint32_t same[640 * 320];
               static bool kept = false;
               if (!kept) memcpy(same, g_screenBuffer, sizeof same);
               kept = true;
               memcpy(g_screenBuffer, same, sizeof same);
               Platform::present();
           }));

    Platform::setAspectMode(1, nullptr);
    hostWindow().osdMessage.clear();
    settings().bezelMode = 2;
    report("frame: 240 wide, scaled to 810x1080", measure(frames, Platform::present));
    settings().bezelMode = 0;
    report("  + bezel side panels", measure(frames, Platform::present));

    hostInput().touchOverlayEnabled = true;
    hostInput().touchHeldDirection = -4;
    hostInput().activeFingers = {{1, -4}, {2, 53}};
    report("  + touch overlay (held D-pad, key 5 glowing)", measure(frames, Platform::present));

    report("  + OSD message (two lines)", measure(frames, [] {
               hostWindow().osdMessage = "Taxa de Quadros: 30 FPS (Modo Turbo / Fluido)\nProporcao: 3:4 Original";
               hostWindow().osdExpireTime = hostTicks() + 2500;
               Platform::present();
           }));

    Platform::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
