// The frame pacer: holds the main loop at 15 or 30 frames a second. The
// dummy and software paths have no vsync, and even with vsync the game's
// speed is tied to its frame count, so the pacer always has the last word.

#include <SDL.h>
#include <time.h>

#include <algorithm>

#include "platform/host_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace zr {

void Platform::framePacerWait() {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t target = uint64_t((1.0 / double(settings().targetFps)) * double(freq));
    const uint64_t now = SDL_GetPerformanceCounter();
    if (hostWindow().frameStartCounter != 0 && now - hostWindow().frameStartCounter < target) {
        // Slept in nanoseconds to a fifth of a millisecond before the
        // deadline (the kernel's timer wakes within about that), then
        // yielded until it: as punctual as yielding all of the last
        // milliseconds, without spending them on the processor.
        const uint64_t wake = target - std::min(target, freq / 5000);
        for (uint64_t t = now; t - hostWindow().frameStartCounter < wake; t = SDL_GetPerformanceCounter()) {
            const uint64_t ns = uint64_t(double(hostWindow().frameStartCounter + wake - t) / double(freq) * 1e9);
            const timespec ts{time_t(ns / 1000000000u), long(ns % 1000000000u)};
            nanosleep(&ts, nullptr);
        }
        while (SDL_GetPerformanceCounter() - hostWindow().frameStartCounter < target) SDL_Delay(0);
    }
    // The next frame is measured from the end of this wait.
    hostWindow().frameStartCounter = SDL_GetPerformanceCounter();
}

}  // namespace zr
