// What the virtual machine needs from its host: thread identity, sleeping,
// thread creation, the asset reader and the fatal-error box. The SDL host
// implements it; nothing else of the platform is visible to the VM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zr::host {

uint64_t threadId();
void delayMs(uint32_t ms);
// Starts a detached native thread; on failure returns false with the reason.
bool startThread(const char* name, size_t stackSize, int (*fn)(void*), void* arg, std::string& error);
std::vector<uint8_t> readAsset(const std::string& name);
void fatalMessageBox(const char* title, const char* message);

// Tools without a window (the headless runner, tests) turn the box off.
void setFatalMessageBoxEnabled(bool enabled);

}  // namespace zr::host
