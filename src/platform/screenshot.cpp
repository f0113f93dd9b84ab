// Screenshots (screenshot.h), encoded by stb_image_write.

#include "platform/screenshot.h"

#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "midp/framebuffer.h"
#include "midp/record_store.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "vm/log.h"
#include "vm/vm.h"

namespace zr {

namespace {

// stb_image_write calls this for each chunk of encoded PNG with `context` set to the output
// vector, so the chunks land in order and the vector holds the whole file once the write returns.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// The frame as RGB rows: the framebuffer's alpha is not part of the picture
// (the presenter ignores it too).
std::vector<uint8_t> frameRgb(VM* vm, int& w, int& h) {
    std::vector<uint8_t> rgb;
    auto copy = [&] {
        w = g_screenWidth;
        h = g_screenHeight;
        rgb.resize(size_t(w) * size_t(h) * 3);
        for (size_t i = 0, n = size_t(w) * size_t(h); i < n; i++) {
            const uint32_t p = g_screenBuffer[i];
            rgb[3 * i] = uint8_t(p >> 16);
            rgb[3 * i + 1] = uint8_t(p >> 8);
            rgb[3 * i + 2] = uint8_t(p);
        }
    };
    // Without a VM the buffer is copied with no lock held.
    if (vm) {
        GilScope lock(*vm);
        copy();
    } else {
        copy();
    }
    return rgb;
}

}  // namespace

std::string saveScreenshot(VM* vm, std::string& error) {
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = frameRgb(vm, w, h);
    std::vector<uint8_t> png;
    // An empty frame is refused before encoding, and a zero return from the encoder counts as the
    // same failure.
    if (w <= 0 || h <= 0 || !stbi_write_png_to_func(appendBytes, &png, w, h, 3, rgb.data(), w * 3)) {
        error = "the frame could not be encoded";
        return {};
    }

    const std::string dir = Platform::getStorageDir() + "/screenshots";
    // The result is ignored: an existing directory is fine, and any other failure shows up when
    // the file is written.
    mkdir(dir.c_str(), 0700);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    std::string name = std::string("ember_saga_") + stamp + ".png";
    struct stat st;
    // stat succeeding means the name is taken, so numbered names from "_2" upward are tried until
    // one is free.
    for (int n = 2; stat((dir + "/" + name).c_str(), &st) == 0; n++)
        name = std::string("ember_saga_") + stamp + "_" + std::to_string(n) + ".png";
    if (!replaceFileAtomically(dir, name, png, error)) return {};
    return dir + "/" + name;
}

void takeScreenshot(VM* vm) {
    std::string error;
    const std::string path = saveScreenshot(vm, error);
    if (path.empty()) {
        boot_log("[Screenshot] Falha ao salvar a captura: %s\n", error.c_str());
        Platform::showOsdMessage(translation(kMsgScreenshotFailed));
        return;
    }
    boot_log("[Screenshot] %s\n", path.c_str());
    // The path always contains the '/' added above, so the message shows only the file's name.
    Platform::showOsdMessage(translation(kMsgScreenshotSaved) + path.substr(path.rfind('/') + 1));
}

}  // namespace zr
