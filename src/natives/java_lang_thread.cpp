// java/lang/Thread and Object.wait/notify/notifyAll.

#include "midp/midp.h"
#include "natives/natives.h"
#include "vm/log.h"

namespace zr {

// Only checks the receiver for null; a thread built without a Runnable keeps a null target, which
// Thread_run treats as nothing to do.
static void Thread_init(VM& vm, Value* args, Value*) { nonNull(vm, args[0].ref); }

static void Thread_init_runnable(VM& vm, Value* args, Value*) {
    boot_log("[Native] java/lang/Thread.<init> (ThreadObj=%p, runnable=%p)\n", static_cast<void*>(args[0].ref),
             static_cast<void*>(args[1].ref));
    // The Runnable is stored as given, null included; Thread_run tests it later.
    nonNull<ThreadObj>(vm, args[0].ref)->target = args[1].ref;
}

static void Thread_start(VM& vm, Value* args, Value*) {
    boot_log("[Native] java/lang/Thread.start (ThreadObj=%p)\n", static_cast<void*>(args[0].ref));
    vm.startThread(nonNull<ThreadObj>(vm, args[0].ref));
}

static void Thread_run(VM& vm, Value* args, Value*) {
    ThreadObj* t = nonNull<ThreadObj>(vm, args[0].ref);
    if (!t->target) return;
    Value res;
    res.ref = nullptr;
    // Dispatches run()V on the stored Runnable by virtual lookup with no arguments; the result
    // slot is cleared beforehand and then ignored.
    vm.invokeVirtual(t->target, "run:()V", nullptr, 0, &res);
}

static void Thread_sleep(VM& vm, Value* args, Value*) {
    // Example: sleep(50) while a displayable is current becomes sleepMs(0), a bare yield;
    // sleep(0), sleep(81), or any sleep with nothing on screen waits the full time.
    int64_t ms = args[0].j;
    // The frame loop paces the game while it is on screen: short sleeps of
    // its threads only give the lock away.
    if (ms >= 1 && ms <= 80 && displayableCurrent()) vm.sleepMs(0);
    else vm.sleepMs(ms);
}

static void Thread_yield(VM& vm, Value*, Value*) { vm.sleepMs(0); }

// args[1].j is the timeout in milliseconds, passed through unchanged.
static void Object_wait(VM& vm, Value* args, Value*) { vm.waitOn(nonNull(vm, args[0].ref), args[1].j); }

// Serves both notify and notifyAll (see the table below), so every thread waiting on the object is
// woken, not just one.
static void Object_notify(VM& vm, Value* args, Value*) { vm.notifyAllOf(nonNull(vm, args[0].ref)); }

static const NativeEntry kThreadNatives[] = {
    {"java/lang/Object.wait:(J)V", Object_wait},
    {"java/lang/Object.notify:()V", Object_notify},
    {"java/lang/Object.notifyAll:()V", Object_notify},
    {"java/lang/Thread.<init>:()V", Thread_init},
    {"java/lang/Thread.<init>:(Ljava/lang/Runnable;)V", Thread_init_runnable},
    {"java/lang/Thread.run:()V", Thread_run},
    {"java/lang/Thread.start:()V", Thread_start},
    {"java/lang/Thread.sleep:(J)V", Thread_sleep},
    {"java/lang/Thread.yield:()V", Thread_yield},
};

void registerJavaLangThread(VM& vm) { registerTable(vm, kThreadNatives); }

}  // namespace zr
