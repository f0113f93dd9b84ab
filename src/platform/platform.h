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
    static bool init(int unused);
    static void present();
    static void framePacerWait();
    static void shutdown();
    // Handles pending events; false when the program is to quit.
    static bool pollEvents(VM& vm);
    static void updateViewport(VM& vm);
    static void showOsdMessage(const std::string& text);
    static void requestQuit();
    static bool shouldQuit();

    // ---- storage and assets
    static std::string getStorageDir();
    static std::string getRmsDir(VM* vm);
    // Whole content of a data or host file; empty when absent or empty.
    static std::vector<uint8_t> readAsset(const std::string& name);
    static void setExecutablePath(const std::string& path);
    static std::string getExecutablePath();
};

}  // namespace zr
