// What the virtual machine needs from whoever runs it: native threads,
// sleeping, the asset reader and the fatal-error box.
//
// Threads and sleeping are the same for every host (POSIX threads; the one
// way this program starts a thread). The asset reader and the error box are
// the host's to give through install(): without one, assets are plain files
// (a leading '/' is tried under the working directory first, as the
// player's host does) and a fatal error only goes to standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zr::host {

uint64_t threadId();
void delayMs(uint32_t ms);
// Starts a detached native thread named `name` (at most 15 characters are
// kept) with `stackSize` bytes of stack, or with the system's default stack
// when that size is refused; on failure returns false with the reason.
bool startThread(const char* name, size_t stackSize, int (*fn)(void*), void* arg, std::string& error);

std::vector<uint8_t> readAsset(const std::string& name);
void fatalMessageBox(const char* title, const char* message);

// Tools without a window (the headless runner, tests) turn the box off.
void setFatalMessageBoxEnabled(bool enabled);

// The host's own asset reader and error box; a null member keeps the
// default. Installed once, before the first VM starts.
struct Services {
    std::vector<uint8_t> (*readAsset)(const std::string& name) = nullptr;
    void (*fatalMessageBox)(const char* title, const char* message) = nullptr;
};
void install(const Services& services);

// Reads a whole regular file into `out`; false (and `out` empty) when
// nothing readable is there or it is no regular file (a directory of the
// same name is no asset).
bool readFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace zr::host
