// Stop-the-world mark and sweep over the registered objects.
// Invariant: marks are clear between collections.
//
// Roots: VM::roots, the interned strings, every class's reference statics
// and Class object, and every thread's value stack up to its sp. Stacks are
// untyped, so a slot keeps an object alive when its 64 bits equal the
// address of a registered object (the live set answers that). Nothing else
// is a root: an object held only in a native's local variable dies at the
// next collection unless the native rooted it.

#include <algorithm>
#include <cstdio>

#include "vm/vm.h"

namespace zr {

void VM::gc() {
    std::vector<Object*> work;
    std::vector<Object*> scratch;
    auto mark = [&](Object* o) {
        if (o && !o->marked) {
            o->marked = true;
            work.push_back(o);
        }
    };

    for (Object* o : roots) mark(o);
    for (auto& [text, s] : g_interned) mark(s);
    for (auto& [name, c] : classes) {
        for (size_t i = 0; i < c->statics.size(); i++)
            if (c->staticRefMask[i]) mark(c->statics[i].ref);
        mark(c->classObj);
    }
    for (ThreadCtx* t : threads) {
        const Value* s = t->stack.data();
        for (uint64_t i = 0; i < t->sp; i++)
            if (heap.contains(s[i].ref)) mark(s[i].ref);
    }

    while (!work.empty()) {
        Object* o = work.back();
        work.pop_back();
        scratch.clear();
        traceObject(o, scratch);
        // Fields a loaded class declares on top of a library kind.
        if (o->kind != Kind::Instance && o->cls->instanceSlots) {
            const std::vector<uint8_t>& mask = o->cls->refMask;
            const Value* slots = slotsOf(o);
            for (size_t i = 0; i < mask.size(); i++)
                if (mask[i]) scratch.push_back(slots[i].ref);
        }
        for (Object* r : scratch) mark(r);
    }

    size_t freed = 0, live = 0;
    uint64_t liveBytes = 0;
    heap.sweep([](Object* o) { return o->marked; },
               [&](Object* o) {
                   o->marked = false;
                   liveBytes += objectBytes(o);
                   live++;
               },
               [&](Object* o) {
                   if (o->monitor) {
                       monitors[o->monitor] = MonitorRec{};
                       freeMonitors.push_back(o->monitor);
                   }
                   destroyObject(o);
                   freed++;
               });
    allocBytes = liveBytes;
    gcThreshold = std::max<uint64_t>(2 * liveBytes, kInitialGcThreshold);
    // Objects allocated until the next collection reuse these chunks.
    heap.releaseEmptyChunks(size_t(gcThreshold - liveBytes) / 2);
    if (verbose) fprintf(stderr, "[gc] freed=%zu live=%zu bytes=%zu\n", freed, live, size_t(liveBytes));
}

}  // namespace zr
