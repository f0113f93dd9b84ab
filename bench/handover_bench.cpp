// The main thread's wait for the global lock while a game thread runs.
//
// A Java thread works and calls Thread.sleep(10) in a loop while a
// displayable is current (so each sleep is a yield). The main thread plays
// frames the way the frame loop does: take the lock, hold it for the paint,
// release it, then present and pace without it. Printed: how long each
// frame waited to get the lock (percentiles), and how much work the Java
// thread got done meanwhile.
//
//   zr_bench_handover [FRAMES]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "midp/midp.h"
#include "vm/host.h"
#include "vm/log.h"
#include "vm/vm.h"

int main(int argc, char** argv) {
    using namespace zr;
    using Clock = std::chrono::steady_clock;
    const int frames = argc > 1 ? atoi(argv[1]) : 300;
    host::setFatalMessageBoxEnabled(false);
    bootLogToStderr(true);

    VM& vm = *new VM();
    vm.init(ZR_HANDOVER_CLASSES, {registerClassLibrary});
    ThreadCtx* ctx = new ThreadCtx(vm.nextThreadId++);
    vm.threads.push_back(ctx);
    vm.mainCtx = ctx;
    vm.mainThreadId = host::threadId();
    vm.gilLock();

    DisplayObj* display = vm.alloc<DisplayObj>(vm.mustClass("javax/microedition/lcdui/Display"), Kind::DisplayObj);
    display->current = vm.newStrUtf8("a displayable");
    vm.roots.push_back(display);
    g_display = display;
    Value res{};
    vm.invoke(vm.mustMethod(vm.mustClass("HandOverLoad"), "start:()V"), nullptr, &res);
    ClassInfo* load = vm.mustClass("HandOverLoad");
    Value* sink = &load->statics[vm.findField(load, "sink:I")->slot];

    tctx = nullptr;
    vm.gilUnlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::vector<double> waits;
    waits.reserve(size_t(frames));
    int workBefore = 0;
    for (int f = 0; f < frames; f++) {
        auto t0 = Clock::now();
        vm.gilLock();
        auto t1 = Clock::now();
        waits.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (f == 0) workBefore = sink->i;
        // The paint: about 2 ms of work under the lock.
        while (Clock::now() - t1 < std::chrono::milliseconds(2)) {
        }
        tctx = nullptr;
        vm.gilUnlock();
        // Present and pace at 30 frames per second without the lock.
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(33333));
    }
    vm.gilLock();
    bool progressed = sink->i != workBefore;

    std::sort(waits.begin(), waits.end());
    auto pct = [&](double p) { return waits[std::min(waits.size() - 1, size_t(p * double(waits.size())))]; };
    printf("frames %d: lock wait p50 %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms; game thread %s\n", frames,
           pct(0.50), pct(0.90), pct(0.99), waits.back(), progressed ? "progressed" : "STARVED");
    return 0;
}
