// The collector: roots, conservative stack scanning, thresholds, accounting.

#include <gtest/gtest.h>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

Object* s_marked = nullptr;
bool s_survived = false;

void probeMark(VM&, Value* args, Value*) { s_marked = args[0].ref; }
void probeCollect(VM& vm, Value*, Value*) {
    vm.gc();
    s_survived = vm.liveSet.contains(s_marked);
}

struct GcVM : TestVM {
    GcVM() {
        vm.natives["GcProbe.mark:(Ljava/lang/Object;)V"] = probeMark;
        vm.natives["GcProbe.collect:()V"] = probeCollect;
    }
    bool survives(const char* method) {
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
    EXPECT_TRUE(t.survives("deadLocal:()V"));   // conservative scan of the live frame
    EXPECT_TRUE(t.survives("staticField:()V"));
    EXPECT_TRUE(t.survives("interned:()V"));
    EXPECT_FALSE(t.survives("garbage:()V"));
}

TEST(Collector, FreesGarbageAndKeepsOrder) {
    TestVM t;
    VM& vm = t.vm;
    vm.gc();
    size_t before = vm.objects.size();
    Object* keep1 = vm.newStrUtf8("keep 1");
    for (int i = 0; i < 100; i++) vm.newArray('B', 64);
    Object* keep2 = vm.newStrUtf8("keep 2");
    Vec* v = static_cast<Vec*>(vm.newObject(vm.mustClass("java/util/Vector")));
    Object* viaVector = vm.newArray('I', 3);
    v->items.push_back(viaVector);
    vm.roots.push_back(keep1);
    vm.roots.push_back(keep2);
    vm.roots.push_back(v);
    vm.gc();
    ASSERT_EQ(vm.objects.size(), before + 4);
    EXPECT_EQ(vm.objects[before], keep1);
    EXPECT_EQ(vm.objects[before + 1], keep2);
    EXPECT_EQ(vm.objects[before + 2], v);
    EXPECT_EQ(vm.objects[before + 3], viaVector);
    EXPECT_EQ(vm.liveSet.size(), vm.objects.size());
    for (Object* o : vm.objects) EXPECT_FALSE(o->marked);

    // Nothing to free: the same objects, accounting at the live total.
    std::vector<Object*> same = vm.objects;
    vm.gc();
    EXPECT_EQ(vm.objects, same);
    uint64_t live = 0;
    for (Object* o : vm.objects) live += o->bytes();
    EXPECT_EQ(vm.allocBytes, live);
}

TEST(Collector, ThresholdFollowsTheLiveHeap) {
    TestVM t;
    VM& vm = t.vm;
    Array* big = vm.newArray('B', 10 << 20);
    vm.roots.push_back(big);
    vm.gc();
    EXPECT_EQ(vm.gcThreshold, 0x6000000u);  // 2 x ~10 MiB is below the floor
    Array* bigger = vm.newArray('B', 50 << 20);
    vm.roots.push_back(bigger);
    vm.gc();
    EXPECT_EQ(vm.gcThreshold, 2 * vm.allocBytes);
    EXPECT_GT(vm.gcThreshold, 120u << 20);
    EXPECT_LT(vm.gcThreshold, 121u << 20);

    // maybeGC runs only strictly above the threshold.
    vm.allocBytes = vm.gcThreshold;
    size_t n = vm.objects.size();
    vm.newArray('I', 1);
    vm.allocBytes = vm.gcThreshold;
    vm.maybeGC();
    EXPECT_EQ(vm.objects.size(), n + 1);
    vm.allocBytes = vm.gcThreshold + 1;
    vm.maybeGC();
    EXPECT_EQ(vm.objects.size(), n);
}

TEST(Collector, StackSlotsUpToSpAreRoots) {
    TestVM t;
    VM& vm = t.vm;
    Object* onStack = vm.newStrUtf8("on the stack");
    Object* aboveSp = vm.newStrUtf8("above sp");
    t.ctx->stack[3].ref = onStack;
    t.ctx->stack[10].ref = aboveSp;
    t.ctx->sp = 5;
    vm.gc();
    EXPECT_TRUE(vm.liveSet.contains(onStack));
    EXPECT_FALSE(vm.liveSet.contains(aboveSp));
    t.ctx->sp = 0;
    t.ctx->stack[3].ref = t.ctx->stack[10].ref = nullptr;
}

TEST(Collector, SystemGcFromJava) {
    TestVM t;
    VM& vm = t.vm;
    vm.newArray('I', 100);
    size_t n = vm.objects.size();
    Method* gc = vm.findMethod(vm.mustClass("java/lang/System"), "gc:()V");
    ASSERT_NE(gc, nullptr);
    Value res;
    vm.invoke(gc, nullptr, &res);
    EXPECT_LT(vm.objects.size(), n);
}
