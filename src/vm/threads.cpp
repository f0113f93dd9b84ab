// The global interpreter lock, monitors and Java threads.
//
// One thread at a time runs Java code or touches VM state: the holder of the
// global lock. A thread gives the lock up only when it waits (sleep, yield,
// Object.wait, monitor contention) or, for the main thread, between frames.
// `tctx` is cleared while a thread waits without the lock and restored when
// it has the lock back.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "vm/host.h"
#include "vm/log.h"
#include "vm/vm.h"

namespace zr {

std::unordered_map<Object*, uint32_t> g_notifySeq;

void Gil::lock() {
    std::unique_lock<std::mutex> lk(m_);
    if (!held_ && waiters_ == 0) {
        held_ = true;
        return;
    }
    // Queue behind every thread already waiting: a holder that releases and
    // asks again at once gets the lock back only after them.
    const uint64_t my = ticket_++;
    waiters_++;
    cv_.wait(lk, [&] { return !held_ && serving_ == my; });
    serving_++;
    waiters_--;
    held_ = true;
}

void Gil::unlock() {
    // Notified before the mutex is released: a thread that takes the lock
    // next may end the VM (a test tearing it down after its threads ended),
    // and nothing here may touch the lock after that thread can.
    std::lock_guard<std::mutex> lk(m_);
    held_ = false;
    if (waiters_ > 0) cv_.notify_all();
}

bool Gil::hasWaiters() const {
    std::lock_guard<std::mutex> lk(m_);
    return waiters_ > 0;
}

void VM::gilLock() {
    gil.lock();
    uint64_t me = host::threadId();
    gilOwner = me;
    if (me == mainThreadId && mainCtx) tctx = mainCtx;
}

void VM::gilUnlock() {
    gilOwner = 0;
    gil.unlock();
}

bool VM::isGilOwner() const { return gilOwner == host::threadId(); }

GilScope::GilScope(VM& vm) : vm_(vm), took_(!vm.isGilOwner()) {
    if (took_) vm_.gilLock();
}

GilScope::~GilScope() {
    if (!took_) return;
    tctx = nullptr;
    vm_.gilUnlock();
}

void VM::sleepMs(int64_t ms) {
    ThreadCtx* saved = tctx;
    tctx = nullptr;
    gilOwner = 0;
    gil.unlock();
    host::delayMs(ms > 0 ? uint32_t(std::min<int64_t>(ms, UINT32_MAX)) : 0);
    gil.lock();
    gilOwner = host::threadId();
    tctx = saved;
}

// Threads that wait for a monitor or a notification block here, with the
// global lock released, until something they may be waiting for changes: a
// monitor is freed or an object is notified. They then take the lock back
// and look again. Same outcome as polling every millisecond, without the
// wake-ups.
namespace {
std::mutex s_waitMutex;
std::condition_variable s_waitCv;
uint64_t s_waitGeneration = 0;  // bumped at every change, under s_waitMutex
}  // namespace

// Threads inside blockUntilChange. Each registers while it still holds the
// global lock, so a holder of that lock that reads 0 knows nobody is waiting
// for what it is about to change: a blocked thread could only have looked
// before the change and registered after it under the same lock, which
// cannot happen. Released without that lock, hence atomic.
std::atomic<uint32_t> g_blockedThreads{0};

static void signalChange() {
    std::lock_guard<std::mutex> lk(s_waitMutex);
    s_waitGeneration++;
    if (g_blockedThreads.load(std::memory_order_relaxed)) s_waitCv.notify_all();
}

uint64_t waitDeadlineMs(uint64_t now, int64_t timeoutMs) {
    // Beyond this a deadline means nothing to a game (and its distance in
    // nanoseconds would overflow the clock arithmetic): wait as with 0.
    constexpr int64_t kForeverMs = int64_t(1) << 40;  // about 35 years
    if (timeoutMs <= 0 || timeoutMs >= kForeverMs) return 0;
    return now + uint64_t(timeoutMs);
}

// Called with the global lock held; returns with it held again. `deadlineMs`
// (wall clock, 0 = none) bounds the wait.
static void blockUntilChange(VM& vm, uint64_t deadlineMs) {
    uint64_t seen;
    {
        std::lock_guard<std::mutex> lk(s_waitMutex);
        seen = s_waitGeneration;
        g_blockedThreads++;
    }
    ThreadCtx* saved = tctx;
    tctx = nullptr;
    vm.gilOwner = 0;
    vm.gil.unlock();
    {
        std::unique_lock<std::mutex> lk(s_waitMutex);
        auto changed = [&] { return s_waitGeneration != seen; };
        if (deadlineMs == 0) {
            s_waitCv.wait(lk, changed);
        } else {
            uint64_t now = nowMs();
            if (now < deadlineMs) s_waitCv.wait_for(lk, std::chrono::milliseconds(int64_t(deadlineMs - now)), changed);
        }
        g_blockedThreads--;
    }
    vm.gil.lock();
    vm.gilOwner = host::threadId();
    tctx = saved;
}

void VM::awaitChange() { blockUntilChange(*this, 0); }

void VM::announceChange() { signalChange(); }

void VM::monitorEnter(Object* obj) {
    if (!obj) npe();
    uint32_t me = tctx ? tctx->id : 0;
    while (monitorOwner(obj) != 0 && monitorOwner(obj) != me) blockUntilChange(*this, 0);
    MonitorRec& m = obj->monitor ? monitors[obj->monitor] : monitorOf(obj);
    m.owner = me;
    m.count++;
}

// Called with the global lock held, like every monitor operation; the
// wake-up is skipped when no thread is blocked (see g_blockedThreads).
void VM::monitorExit(Object* obj) {
    if (!obj) npe();
    if (!obj->monitor) return;
    MonitorRec& m = monitors[obj->monitor];
    if (m.count > 0 && --m.count == 0) {
        m.owner = 0;
        if (g_blockedThreads.load(std::memory_order_relaxed)) signalChange();
    }
}

void VM::waitOn(Object* obj, int64_t timeoutMs) {
    if (!obj) npe();
    const uint32_t seen = g_notifySeq[obj];
    MonitorRec& m = monitorOf(obj);
    const uint32_t count = m.count;
    m.owner = 0;
    m.count = 0;
    signalChange();  // the monitor is free for others now
    const uint64_t deadline = waitDeadlineMs(nowMs(), timeoutMs);
    while (g_notifySeq[obj] == seen && (deadline == 0 || nowMs() < deadline)) blockUntilChange(*this, deadline);
    // Back with the depth the caller held. A caller that did not hold the
    // monitor does not get it: nothing of its would ever release it.
    if (count == 0) return;
    monitorEnter(obj);
    monitors[obj->monitor].count = count;
}

void VM::notifyAllOf(Object* obj) {
    if (!obj) npe();
    g_notifySeq[obj]++;
    signalChange();
}

namespace {

struct ThreadStart {
    VM* vm;
    ThreadObj* t;
};

int javaThreadRunner(void* p) {
    ThreadStart start = *static_cast<ThreadStart*>(p);
    delete static_cast<ThreadStart*>(p);
    VM& vm = *start.vm;
    ThreadObj* t = start.t;

    boot_log("[Thread] Iniciando execução de thread secundária J2ME...\n");
    vm.gil.lock();
    vm.gilOwner = host::threadId();
    {
        ThreadCtx ctx(vm.nextThreadId++);
        tctx = &ctx;
        vm.threads.push_back(&ctx);
        boot_log("[Thread %u] GIL obtida, executando runnable: %s\n", ctx.id,
                 t->target ? t->target->cls->name.c_str() : "null");
        try {
            Method* run = vm.findMethod(t->cls, "run:()V");
            if (!run) vm.fatal("invokeVirtual: " + t->cls->name + ".run:()V");
            Value args[1];
            args[0].ref = t;
            Value res{};
            vm.invoke(run, args, &res);
            boot_log("[Thread %u] Execução de run() finalizada normalmente.\n", ctx.id);
        } catch (JavaThrow& e) {
            boot_log("[Thread %u] Exceção Java não tratada: %s\n", ctx.id, describeThrowable(vm, e.obj).c_str());
        } catch (std::exception& e) {
            boot_log("[Thread %u] std::exception em thread: %s\n", ctx.id, e.what());
        } catch (...) {
            boot_log("[Thread %u] Exceção desconhecida em thread!\n", ctx.id);
        }
        std::erase(vm.threads, &ctx);
        auto it = std::find(vm.roots.begin(), vm.roots.end(), static_cast<Object*>(t));
        if (it != vm.roots.end()) vm.roots.erase(it);
        vm.runningThreads--;
        tctx = nullptr;
        vm.gilOwner = 0;
        vm.gil.unlock();
    }
    boot_log("[Thread] Thread secundária encerrada.\n");
    return 0;
}

}  // namespace

void VM::startThread(ThreadObj* t) {
    if (t->started) throwNew("java/lang/IllegalStateException", "");
    t->started = true;
    roots.push_back(t);
    boot_log("[startThread] Criando thread nativa SDL para runnable=%p (%s)...\n", static_cast<void*>(t->target),
             t->target ? t->target->cls->name.c_str() : "none");
    auto* start = new ThreadStart{this, t};
    std::string err;
    runningThreads++;
    if (!host::startThread("ZR_JavaThread", 0x200000, javaThreadRunner, start, err)) {
        runningThreads--;
        delete start;
        boot_log("[startThread] ERRO FATAL ao criar thread SDL: %s\n", err.c_str());
        fatal("Falha ao criar thread: " + err);
    }
    boot_log("[startThread] Thread SDL criada e desanexada com sucesso!\n");
}

}  // namespace zr
