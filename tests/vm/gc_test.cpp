// The collector: roots, conservative stack scanning, thresholds, accounting.

#include <gtest/gtest.h>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

// These file-scope statics carry what the natives saw back to the test, across the Java call.
Object* s_marked = nullptr;
bool s_survived = false;

void probeMark(VM&, Value* args, Value*) { s_marked = args[0].ref; }
// The collection runs while the calling Java frame is still live, and only afterwards records
// whether the marked object is still in the heap.
void probeCollect(VM& vm, Value*, Value*) {
    vm.gc();
    s_survived = vm.heap.contains(s_marked);
}

struct GcVM : TestVM {
    GcVM() {
        vm.natives["GcProbe.mark:(Ljava/lang/Object;)V"] = probeMark;
        vm.natives["GcProbe.collect:()V"] = probeCollect;
    }
    bool survives(const char* method) {
        // Both are reset on each run, so a fixture that never calls mark fails the EXPECT_NE below
        // instead of reusing an earlier result.
        s_marked = nullptr;
        s_survived = false;
        call("GcProbe", method);
        EXPECT_NE(s_marked, nullptr);
        return s_survived;
    }
};

}  // namespace

TEST(Collector, RootsSeenFromJava) {
    GcVM t;
    // The stack scan is conservative, so an object still in a live frame's slot is kept even after
    // its last use; an unreachable one is freed.
    EXPECT_TRUE(t.survives("deadLocal:()V"));   // conservative scan of the live frame
    EXPECT_TRUE(t.survives("staticField:()V"));
    EXPECT_TRUE(t.survives("interned:()V"));
    EXPECT_FALSE(t.survives("garbage:()V"));
}

TEST(Collector, FreesGarbageAndKeepsTheReachable) {
    TestVM t;
    VM& vm = t.vm;
    vm.gc();
    size_t before = vm.heap.count();
    Object* keep1 = vm.newStrUtf8("keep 1");
    std::vector<Object*> garbage;
    for (int i = 0; i < 100; i++) garbage.push_back(vm.newArray('B', 64 + i));
    Object* keep2 = vm.newStrUtf8("keep 2");
    Vec* v = static_cast<Vec*>(vm.newObject(vm.mustClass("java/util/Vector")));
    Object* viaVector = vm.newArray('I', 3);
    v->items.push_back(viaVector);
    vm.roots.push_back(keep1);
    vm.roots.push_back(keep2);
    vm.roots.push_back(v);
    vm.gc();
    // Four objects survive: keep1, keep2, the vector and the array reachable only through its
    // items. All 100 garbage arrays are gone, and every mark bit is cleared afterwards.
    EXPECT_EQ(vm.heap.count(), before + 4);
    for (Object* o : {keep1, keep2, static_cast<Object*>(v), viaVector}) EXPECT_TRUE(vm.heap.contains(o));
    for (Object* o : garbage) EXPECT_FALSE(vm.heap.contains(o));
    size_t n = 0;
    vm.heap.forEach([&](Object* o) {
        EXPECT_FALSE(o->marked);
        n++;
    });
    EXPECT_EQ(n, vm.heap.count());

    // Nothing to free: the same objects, accounting at the live total.
    vm.gc();
    EXPECT_EQ(vm.heap.count(), before + 4);
    uint64_t live = 0;
    vm.heap.forEach([&](Object* o) { live += objectBytes(o); });
    // After a collection, allocBytes equals the sum of objectBytes over the live objects.
    EXPECT_EQ(vm.allocBytes, live);

    // Freed cells are reused.
    Object* again = vm.newArray('B', 64);
    EXPECT_TRUE(vm.heap.contains(again));
}

TEST(Collector, LiveSetAnswersOnlyObjectStarts) {
    TestVM t;
    VM& vm = t.vm;
    Array* small = vm.newArray('I', 4);
    Array* big = vm.newArray('B', 100000);
    EXPECT_TRUE(vm.heap.contains(small));
    EXPECT_TRUE(vm.heap.contains(big));
    // contains answers true only for exact object starts. Interior addresses of small or large
    // arrays, null, an arbitrary value and a stack address all give false.
    EXPECT_FALSE(vm.heap.contains(reinterpret_cast<char*>(small) + 8));
    EXPECT_FALSE(vm.heap.contains(reinterpret_cast<char*>(big) + 16));
    EXPECT_FALSE(vm.heap.contains(nullptr));
    EXPECT_FALSE(vm.heap.contains(reinterpret_cast<void*>(0x12345)));
    EXPECT_FALSE(vm.heap.contains(&t));
}

TEST(Collector, ThresholdFollowsTheLiveHeap) {
    TestVM t;
    VM& vm = t.vm;
    Array* big = vm.newArray('B', 10 << 20);
    vm.roots.push_back(big);
    vm.gc();
    // The threshold is twice the live bytes but never below kInitialGcThreshold. With about 60 MiB
    // live after the second allocation it becomes about 120 MiB, hence the 120–121 MiB bounds.
    EXPECT_EQ(vm.gcThreshold, kInitialGcThreshold);  // 2 x ~10 MiB is below the floor
    Array* bigger = vm.newArray('B', 50 << 20);
    vm.roots.push_back(bigger);
    vm.gc();
    EXPECT_EQ(vm.gcThreshold, 2 * vm.allocBytes);
    EXPECT_GT(vm.gcThreshold, 120u << 20);
    EXPECT_LT(vm.gcThreshold, 121u << 20);

    // maybeGC runs only strictly above the threshold.
    vm.allocBytes = vm.gcThreshold;
    size_t n = vm.heap.count();
    vm.newArray('I', 1);
    vm.allocBytes = vm.gcThreshold;
    vm.maybeGC();
    EXPECT_EQ(vm.heap.count(), n + 1);
    vm.allocBytes = vm.gcThreshold + 1;
    vm.maybeGC();
    EXPECT_EQ(vm.heap.count(), n);
}

TEST(Collector, StackSlotsUpToSpAreRoots) {
    TestVM t;
    VM& vm = t.vm;
    Object* onStack = vm.newStrUtf8("on the stack");
    Object* aboveSp = vm.newStrUtf8("above sp");
    // Slot 3 lies below sp 5 and is kept; slot 10 lies above it and is freed.
    t.ctx->stack[3].ref = onStack;
    t.ctx->stack[10].ref = aboveSp;
    t.ctx->sp = 5;
    vm.gc();
    EXPECT_TRUE(vm.heap.contains(onStack));
    EXPECT_FALSE(vm.heap.contains(aboveSp));
    // The slots are cleared again so they cannot hold objects in later collections.
    t.ctx->sp = 0;
    t.ctx->stack[3].ref = t.ctx->stack[10].ref = nullptr;
}

TEST(Collector, SystemGcFromJava) {
    TestVM t;
    VM& vm = t.vm;
    vm.newArray('I', 100);
    size_t n = vm.heap.count();
    Method* gc = vm.findMethod(vm.mustClass("java/lang/System"), "gc:()V");
    ASSERT_NE(gc, nullptr);
    Value res;
    // System.gc takes no arguments, so a null argument pointer is passed; the unreferenced 100-int
    // array is freed, lowering the count.
    vm.invoke(gc, nullptr, &res);
    EXPECT_LT(vm.heap.count(), n);
}
