// The VM's view of the host (vm/host.h), on SDL.

#include <SDL.h>

#include "platform/platform.h"
#include "vm/host.h"

namespace zr::host {

static bool s_fatalBox = true;

uint64_t threadId() { return SDL_ThreadID(); }

void delayMs(uint32_t ms) { SDL_Delay(ms); }

bool startThread(const char* name, size_t stackSize, int (*fn)(void*), void* arg, std::string& error) {
    SDL_Thread* t = SDL_CreateThreadWithStackSize(fn, name, stackSize, arg);
    if (!t) t = SDL_CreateThread(fn, name, arg);
    if (!t) {
        error = SDL_GetError();
        return false;
    }
    SDL_DetachThread(t);
    return true;
}

std::vector<uint8_t> readAsset(const std::string& name) { return Platform::readAsset(name); }

void fatalMessageBox(const char* title, const char* message) {
    if (s_fatalBox) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr);
}

void setFatalMessageBoxEnabled(bool enabled) { s_fatalBox = enabled; }

}  // namespace zr::host
