// Input latency: a fire key pushed into SDL's queue at a random point of
// the frame, timed to the game's keyPressed and to the end of the first
// present whose frame shows the press's effect (the screen's colour flips),
// through the frame loop the program runs (pollEvents, the game's frame,
// present, the pacer's wait), with the game's own thread idle and busy, at
// 15 and 30 frames a second. SDL's dummy video driver unless one is set.
//
//   zr_bench_latency [PRESSES]   (default 60 per scene)
//
// "frames" counts presents from the push to the one that shows the effect:
// 1 means the very next frame the player sees.

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "app/boot.h"
#include "midp/framebuffer.h"
#include "midp/graphics.h"
#include "midp/midp.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "vm/host.h"
#include "vm/log.h"
#include "vm/vm.h"

using namespace zr;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int64_t> s_pushedAt{0};   // ns of the pending press's push, 0 none
std::atomic<int64_t> s_pressedAt{0};  // ns when keyPressed ran
std::atomic<uint64_t> s_presents{0};

int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

void pressedNative(VM&, Value*, Value*) { s_pressedAt = nowNs(); }

void registerLatencyNatives(VM& vm) { vm.natives["LatencyCanvas.pressed:()V"] = pressedNative; }

struct Sample {
    double keyMs, shownMs;
    uint64_t frames;
};

double pct(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void pushFire() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        SDL_PushEvent(&e);
    }
}

// Plays frames until `presses` presses were shown, pushing each one from
// another thread at a random moment within the frame period after the
// previous one was shown.
std::vector<Sample> runScene(VM& vm, int fps, int presses) {
    settings().targetFps = fps;
    // Nothing of the previous scene's last push is left behind.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    s_pushedAt = 0;
    const auto period = std::chrono::microseconds(1000000 / fps);
    std::vector<Sample> samples;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> presentsAtPush{0};
    std::thread pusher([&] {
        std::mt19937 rng{uint32_t(fps)};
        std::uniform_int_distribution<int64_t> within(0, period.count() - 1);
        while (!stop) {
            if (s_pushedAt != 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(within(rng)) + period / 3);
            if (stop) break;
            presentsAtPush = s_presents.load();
            s_pressedAt = 0;
            s_pushedAt = nowNs();
            pushFire();
        }
    });

    uint32_t shownColour = g_screenBuffer[0];
    while (int(samples.size()) < presses && Platform::pollEvents(vm)) {
        runGameFrame(vm);
        Platform::present();
        s_presents++;
        const int64_t pushed = s_pushedAt;
        if (pushed != 0 && g_screenBuffer[0] != shownColour && s_pressedAt != 0) {
            const int64_t shown = nowNs();
            samples.push_back({double(s_pressedAt - pushed) / 1e6, double(shown - pushed) / 1e6,
                               s_presents - presentsAtPush});
            s_pushedAt = 0;
        }
        shownColour = g_screenBuffer[0];
        Platform::framePacerWait();
    }
    stop = true;
    pusher.join();
    return samples;
}

void report(const char* scene, int fps, const std::vector<Sample>& s) {
    std::vector<double> key, shown;
    uint64_t maxFrames = 0;
    int withinOne = 0;
    for (const Sample& x : s) {
        key.push_back(x.keyMs);
        shown.push_back(x.shownMs);
        maxFrames = std::max(maxFrames, x.frames);
        withinOne += x.frames <= 1;
    }
    printf("%-5s %2d fps | keyPressed p50 %6.2f p95 %6.2f max %6.2f ms | shown p50 %6.2f p95 %6.2f max %6.2f ms"
           " | next frame %3d%%, at most %llu frames\n",
           scene, fps, pct(key, 0.5), pct(key, 0.95), pct(key, 1), pct(shown, 0.5), pct(shown, 0.95), pct(shown, 1),
           int(100 * withinOne / int(s.size())), (unsigned long long)maxFrames);
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The player's settings are neither read nor changed.
    char home[] = "/tmp/zr_latency_XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("XDG_DATA_HOME", home, 1);
    host::setFatalMessageBoxEnabled(false);
    installHostServices();
    if (!Platform::init(2)) return 1;

    VM& vm = *new VM();
    vm.init(ZR_LATENCY_CLASSES, {registerClassLibrary, registerLatencyNatives});
    ThreadCtx* mainCtx = new ThreadCtx(vm.nextThreadId++);
    vm.threads.push_back(mainCtx);
    vm.mainCtx = mainCtx;
    vm.mainThreadId = host::threadId();
    tctx = mainCtx;
    vm.gilLock();
    GraphicsObj* screen = vm.alloc<GraphicsObj>(vm.mustClass("javax/microedition/lcdui/Graphics"), Kind::GraphicsObj);
    screen->resetClip();
    g_screenGraphics = screen;
    vm.roots.push_back(screen);
    g_display = vm.alloc<DisplayObj>(vm.mustClass("javax/microedition/lcdui/Display"), Kind::DisplayObj);
    vm.roots.push_back(g_display);
    ClassInfo* cls = vm.mustClass("LatencyCanvas");
    Value arg{}, res{};
    arg.i = 0;
    vm.invoke(vm.mustMethod(cls, "start:(Z)LLatencyCanvas;"), &arg, &res);
    g_display->current = res.ref;
    tctx = nullptr;
    vm.gilUnlock();

    printf("input latency, %d presses per scene (%s video driver)\n", presses, SDL_GetCurrentVideoDriver());
    for (bool busy : {false, true}) {
        {
            GilScope lock(vm);
            Value b{}, r{};
            b.i = busy ? 1 : 0;
            vm.invoke(vm.mustMethod(cls, "setBusy:(Z)V"), &b, &r);
        }
        for (int fps : {15, 30}) report(busy ? "busy" : "idle", fps, runScene(vm, fps, presses));
    }
    Platform::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
