// The frame pacer: holds the main loop at 15 or 30 frames a second. The
// dummy and software paths have no vsync, and even with vsync the game's
// speed is tied to its frame count, so the pacer always has the last word.

#include <SDL.h>

#include "platform/host_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace zr {

void Platform::framePacerWait() {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t target = uint64_t((1.0 / double(settings().targetFps)) * double(freq));
    const uint64_t now = SDL_GetPerformanceCounter();
    if (hostWindow().frameStartCounter != 0 && now - hostWindow().frameStartCounter < target) {
        const double remainingMs = double(hostWindow().frameStartCounter + target - now) / double(freq) * 1000.0;
        // Sleep to about 1.5 ms before the deadline (SDL_Delay may oversleep
        // by a millisecond), then yield until it.
        if (remainingMs > 2) SDL_Delay(Uint32(remainingMs - 1.5));
        while (SDL_GetPerformanceCounter() - hostWindow().frameStartCounter < target) SDL_Delay(0);
    }
    // The next frame is measured from the end of this wait.
    hostWindow().frameStartCounter = SDL_GetPerformanceCounter();
}

}  // namespace zr
