// The settings file: any content loads into valid settings, which are
// written back and read again to the same values.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

// Each input becomes the whole settings file, is loaded over the defaults, saved, and loaded
// again; the four fields must come back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process on the first input; XDG_DATA_HOME is set before the first
    // getStorageDir call, and every later input reuses the same directory.
    static const std::string dir = [] {
        char tmpl[] = "/tmp/zr_fuzz_settings.XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) abort();
        setenv("XDG_DATA_HOME", d, 1);
        return std::string(d);
    }();
    const std::string path = zr::Platform::getStorageDir() + "/zr_settings.ini";
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
    // Defaults first, so a field this input does not set cannot keep the previous input's value.
    zr::resetSettingsToDefaults();
    zr::loadSettings();
    // Copied before saving, because the second reset and load overwrite settings().
    const int bezel = zr::settings().bezelMode, fps = zr::settings().targetFps, aspect = zr::settings().aspectMode;
    const std::string language = zr::settings().language;
    zr::saveSettings();
    zr::resetSettingsToDefaults();
    zr::loadSettings();
    if (zr::settings().bezelMode != bezel || zr::settings().targetFps != fps || zr::settings().aspectMode != aspect ||
        zr::settings().language != language)
        abort();
    return 0;
}
