// The SDL2 host: window and presentation, input, storage locations, the
// settings file and the asset reader. Every member is static; there is one
// host per process, driven from the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

struct VM;

class Platform {
public:
    // ---- lifecycle and frame (main thread)
    // Window, renderer, framebuffer texture, mixer, controllers; false when
    // the host cannot run. The argument is not used.
    static bool init(int unused);
    // Composes framebuffer, bezel, touch overlay, OSD and open dialogs.
    static void present();
    // Sleeps out the rest of the frame period (15 or 30 frames a second).
    static void framePacerWait();
    static void shutdown();
    // Handles pending events; false when the program is to quit.
    static bool pollEvents(VM& vm);
    static void updateViewport(VM& vm);
    static void showOsdMessage(const std::string& text);
    static void requestQuit();
    static bool shouldQuit();
    static void cleanupRomfs();

    // ---- video options; each change is saved and announced on the OSD
    static void setAspectMode(int mode, VM* vm);
    static void toggleAspect(VM* vm);
    static void nextAspect(VM* vm);
    static void prevAspect(VM* vm);
    static int getAspectMode();
    static void toggleBezel();
    static void toggleFps();
    static void toggleFullscreen();
    static int getTargetFps();
    // Rumbles every open controller; intensity 0..1, duration in ms.
    static void rumble(float intensity, int durationMs);

    // ---- storage and assets
    static std::string getStorageDir();
    static std::string getRmsDir(VM* vm);
    // Whole content of a data or host file; empty when absent or empty.
    static std::vector<uint8_t> readAsset(const std::string& name);
    static void setExecutablePath(const std::string& path);
    static std::string getExecutablePath();
};

// Switches the framebuffer to `width` (240 or 568) x 320: a new screen
// texture and a cleared framebuffer when the width changes, then the game's
// viewport variables are refreshed through `vm` (or the last VM seen).
void applyAspectWidth(int width, VM* vm);

}  // namespace zr
