// Java threads, the global lock and monitors.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <thread>

#include "midp/midp.h"
#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

TEST(Threads, MonitorEnteredTwiceNeedsTwoExits) {
    TestVM t;
    EXPECT_EQ(TestVM::str(t.call("Threads", "nestedMonitor:()Ljava/lang/String;")), "inner;outer;w;");
}

TEST(Threads, SecondStartIsRefused) {
    TestVM t;
    EXPECT_EQ(TestVM::str(t.call("Threads", "startTwice:()Ljava/lang/String;")), "second start refused");
    t.joinThreads();
}

TEST(Threads, UncaughtExceptionEndsOnlyItsThread) {
    TestVM t;
    testing::internal::CaptureStdout();
    int r = t.call("Threads", "uncaught:()I").i;
    t.joinThreads();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, 7);
    EXPECT_NE(out.find("] Exceção Java não tratada: java.lang.IllegalStateException: from thread\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("[Thread] Thread secundária encerrada.\n"), std::string::npos);
    EXPECT_EQ(t.vm.threads.size(), 1u);
    EXPECT_EQ(t.vm.runningThreads, 0u);
}

TEST(Threads, TimedWaitReturnsOwningTheMonitorAgain) {
    TestVM t;
    ClassInfo* c = t.vm.mustClass("Threads");
    t.vm.initClass(c);
    Object* lock = c->statics[t.vm.findField(c, "lock")->slot].ref;
    auto start = std::chrono::steady_clock::now();
    // The fixture returns from inside both synchronized blocks; the monitor
    // count right after wait is checked through a direct call too.
    EXPECT_EQ(t.call("Threads", "timedWait:()I").i, 1);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 95);
    EXPECT_EQ(t.vm.monitorCount(lock), 0u);

    t.vm.monitorEnter(lock);
    t.vm.monitorEnter(lock);
    t.vm.waitOn(lock, 20);
    EXPECT_EQ(t.vm.monitorOwner(lock), t.ctx->id);
    EXPECT_EQ(t.vm.monitorCount(lock), 2u);
    t.vm.monitorExit(lock);
    t.vm.monitorExit(lock);
    EXPECT_EQ(t.vm.monitorOwner(lock), 0u);
}

TEST(Threads, NotifyBeforeWaitIsNotSeen) {
    TestVM t;
    Object* o = t.vm.newStrUtf8("monitor");
    t.vm.roots.push_back(o);
    t.vm.notifyAllOf(o);
    EXPECT_EQ(g_notifySeq[o], 1u);
    auto start = std::chrono::steady_clock::now();
    t.vm.waitOn(o, 30);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 25);
}

TEST(Threads, ShortSleepsYieldWhileADisplayableIsCurrent) {
    TestVM t;
    auto timed = [&](int ms) {
        auto start = std::chrono::steady_clock::now();
        t.call("Threads", "sleepFor:(I)I", {I(ms)});
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    EXPECT_GE(timed(40), 38);  // no displayable: a real sleep

    DisplayObj* d = t.vm.alloc<DisplayObj>(t.vm.mustClass("javax/microedition/lcdui/Display"), Kind::DisplayObj);
    d->current = t.vm.newStrUtf8("a displayable");
    g_display = d;
    t.vm.roots.push_back(d);
    EXPECT_LT(timed(80), 40);   // becomes a yield
    EXPECT_GE(timed(120), 115);  // beyond 80 ms it sleeps
    g_display = nullptr;
}

TEST(Threads, GilOwnership) {
    TestVM t;
    EXPECT_TRUE(t.vm.isGilOwner());
    EXPECT_EQ(tctx, t.ctx);
    t.vm.sleepMs(0);
    EXPECT_TRUE(t.vm.isGilOwner());
    EXPECT_EQ(tctx, t.ctx);
}

// A thread that gives the lock up and asks for it again at once (a yield)
// queues behind a thread that was already waiting.
TEST(Threads, YieldingHandsTheLockToAWaiter) {
    TestVM t;
    std::string order;
    std::thread waiter([&] {
        t.vm.gilLock();
        order += 'W';
        t.vm.gilUnlock();
    });
    while (!t.vm.gil.hasWaiters()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t.vm.sleepMs(0);
    order += 'M';
    t.vm.sleepMs(0);  // let the waiter finish before joining with the lock held
    waiter.join();
    EXPECT_EQ(order, "WM");
}

// A started thread's object is a root while the thread runs, and only then.
TEST(Threads, RunningThreadObjectSurvivesCollections) {
    TestVM t;
    t.call("Threads", "startParked:()V");
    Object* thread = t.vm.roots.back();
    ASSERT_EQ(thread->kind, Kind::ThreadObj);
    Object* target = static_cast<ThreadObj*>(thread)->target;
    t.vm.sleepMs(10);  // let it start
    t.vm.gc();
    EXPECT_TRUE(t.vm.heap.contains(thread));
    EXPECT_TRUE(t.vm.heap.contains(target));
    t.call("Threads", "release:()V");
    t.joinThreads();
    EXPECT_EQ(std::count(t.vm.roots.begin(), t.vm.roots.end(), thread), 0);
    t.vm.gc();
    EXPECT_FALSE(t.vm.heap.contains(thread));
}

// A thread that meets a class another thread is initialising waits for it;
// an initialiser that failed runs again at the next use.
TEST(Threads, ClassInitialisationFailedOnAnotherThreadRunsAgain) {
    TestVM t;
    EXPECT_EQ(t.call("InitThreads", "readWhileAnotherFails:()I").i, 1025);
    t.joinThreads();
    EXPECT_EQ(t.vm.mustClass("InitThreads$Flaky")->initState, 2u);
}

// A wait by a thread that did not hold the monitor leaves it free.
TEST(Threads, WaitWithoutTheMonitorLeavesItFree) {
    TestVM t;
    Object* o = t.vm.newStrUtf8("monitor");
    t.vm.roots.push_back(o);
    t.vm.waitOn(o, 5);
    EXPECT_EQ(t.vm.monitorOwner(o), 0u);
    EXPECT_EQ(t.vm.monitorCount(o), 0u);
}

TEST(Threads, WaitDeadlineAtTheLimits) {
    const uint64_t now = 1'800'000'000'000;  // a wall clock in 2027
    struct Case {
        int64_t timeout;
        uint64_t deadline;
    } cases[] = {
        {0, 0},
        {-1, 0},
        {INT64_MIN, 0},
        {1, now + 1},
        {100, now + 100},
        {int64_t(1) << 39, now + (uint64_t(1) << 39)},
        {int64_t(1) << 40, 0},  // decades away: waits like wait(0)
        {INT64_MAX - 1, 0},
        {INT64_MAX, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(waitDeadlineMs(now, c.timeout), c.deadline) << c.timeout;
    EXPECT_EQ(waitDeadlineMs(UINT64_MAX - 10, INT64_MAX), 0u);
}

// A wait with a timeout near Long.MAX_VALUE sleeps until notified instead
// of returning at once in a loop.
TEST(Threads, HugeTimedWaitSleepsUntilNotified) {
    TestVM t;
    Object* o = t.vm.newStrUtf8("monitor");
    t.vm.roots.push_back(o);
    std::thread notifier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        t.vm.gilLock();
        t.vm.notifyAllOf(o);
        t.vm.gilUnlock();
    });
    const std::clock_t cpu0 = std::clock();
    t.vm.monitorEnter(o);
    t.vm.waitOn(o, INT64_MAX);
    t.vm.monitorExit(o);
    const double cpuMs = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC;
    t.vm.sleepMs(0);
    notifier.join();
    EXPECT_LT(cpuMs, 60.0);  // a spinning wait burns the whole 150 ms
}
