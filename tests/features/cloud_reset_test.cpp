// The reset of the running game after a restore, on classes shaped like the
// game's: which calls happen in which order on the title screen and in a
// match, what is written, and that the game's exceptions and missing
// classes end it quietly with the dialog closed.

#include <gtest/gtest.h>

#include "features/cloud_internal.h"
#include "support/test_vm.h"
#include "vm/object.h"

namespace zr {
namespace {

class CloudResetTest : public ::testing::Test {
protected:
    test::TestVM tvm{test::fixtureDir("cloudreset")};
    VM& vm = tvm.vm;

    void SetUp() override {
        for (const char* name : {"Trace", "com/pqm/io/XFile", "ak", "bd", "b", "g", "u", "ck", "bg"})
            vm.initClass(vm.mustClass(name));
        cloudSession().modalActive = true;
        cloudSession().activeVm = nullptr;
    }
    void TearDown() override {
        cloudSession().modalActive = false;
        cloudSession().pendingVmReload = false;
        cloudSession().activeVm = nullptr;
    }

    Value& stat(const std::string& cls, const std::string& key) {
        FieldInfo* f = vm.findField(vm.mustClass(cls), key);
        EXPECT_TRUE(f && f->isStatic) << cls << "." << key;
        return f->owner->statics[f->slot];
    }
    Value& field(Object* o, const std::string& key) {
        FieldInfo* f = vm.findField(o->cls, key);
        EXPECT_TRUE(f && !f->isStatic) << key;
        return slotsOf(o)[f->slot];
    }
    Object* make(const std::string& cls) {
        Object* o = vm.newObject(vm.mustClass(cls));
        vm.roots.push_back(o);
        return o;
    }
    int trace() { return stat("Trace", "seq:I").i; }

    // A title screen object, the HUD and a store cache with one entry.
    Object* titleScene() {
        Object* title = make("bg");
        stat("bg", "inst:Lbg;").ref = title;
        field(title, "b:Lg;").ref = make("g");
        Object* hud = make("bd");
        stat("bd", "a:Lbd;").ref = hud;
        stat("bd", "q:Z").i = 1;
        Object* cache = vm.newObject(vm.mustClass("java/util/Hashtable"));
        vm.roots.push_back(cache);
        EXPECT_EQ(cache->kind, Kind::Hash);
        static_cast<Hash*>(cache)->put(vm.newStrUtf8("XF48409"), vm.newStrUtf8("old"));
        stat("com/pqm/io/XFile", "store:Ljava/util/Hashtable;").ref = cache;
        return title;
    }
};

TEST_F(CloudResetTest, OutsideAMatchGoesBackToTheTitle) {
    Object* title = titleScene();
    Object* menu = make("ck");
    stat("ck", "a:Lck;").ref = menu;
    stat("ck", "lastZ:I").i = 7;

    cloudSession().pendingVmReload = true;
    CloudSave::update(&vm);  // the way the main loop runs it

    EXPECT_FALSE(cloudSession().pendingVmReload);
    // c, the menu's a(false), bg.a(), bg.a()Lbg;, ak.b(1), ak.a()
    EXPECT_EQ(trace(), 0x167823);
    EXPECT_EQ(stat("ck", "lastZ:I").i, 0);
    EXPECT_EQ(stat("ck", "a:Lck;").ref, nullptr);
    EXPECT_EQ(stat("ak", "lastB:I").i, 1);
    EXPECT_TRUE(static_cast<Hash*>(stat("com/pqm/io/XFile", "store:Ljava/util/Hashtable;").ref)->size() == 0);
    EXPECT_EQ(stat("bd", "q:Z").i, 0);
    EXPECT_EQ(field(stat("bd", "a:Lbd;").ref, "g:Z").i, 1);
    EXPECT_EQ(field(title, "b:Lg;").ref, nullptr);
    EXPECT_EQ(field(title, "l:B").i, 3);
    EXPECT_FALSE(CloudSave::isModalActive());
}

TEST_F(CloudResetTest, InAMatchRestartsIt) {
    struct Case {
        const char* name;
        int mode;
        bool player;
        bool world;
        int phaseBefore, phaseAfter;
        int trace;
    };
    const Case cases[] = {
        // Mode 3 is a match: the world is told k() and a(1), the phase drops.
        {"mode 3 with the world", 3, false, true, 5, 0, 0x145},
        {"a low phase stays", 3, false, true, 2, 2, 0x145},
        // A player object also means a match.
        {"player with the world", 0, true, true, 4, 0, 0x145},
        // In a match without the world object nothing more happens.
        {"match without the world", 3, false, false, 4, 4, 0x1},
        // No match: the world hears k(), then the title path runs.
        {"no match with the world", 0, false, true, 4, 4, 0x147823},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        titleScene();
        stat("Trace", "seq:I").i = 0;
        stat("u", "a:I").i = c.mode;
        stat("u", "a:Lb;").ref = c.player ? make("b") : nullptr;
        stat("u", "a:Lu;").ref = c.world ? make("u") : nullptr;
        stat("u", "c:B").i = c.phaseBefore;
        stat("u", "lastArg:I").i = 0;
        cloudSession().modalActive = true;

        resetGameAfterRestore(vm);
        EXPECT_EQ(trace(), c.trace);
        EXPECT_EQ(stat("u", "c:B").i, c.phaseAfter);
        if (c.trace == 0x145) {
            EXPECT_EQ(stat("u", "lastArg:I").i, 1);
        }
        EXPECT_FALSE(CloudSave::isModalActive());
    }
}

TEST_F(CloudResetTest, AGameExceptionStopsTheResetQuietly) {
    titleScene();
    stat("ak", "boom:Z").i = 1;
    resetGameAfterRestore(vm);
    EXPECT_EQ(trace(), 0x1);  // nothing after the throwing call
    EXPECT_EQ(tvm.ctx->pending, nullptr);
    EXPECT_FALSE(CloudSave::isModalActive());
}

TEST_F(CloudResetTest, NothingLoadedIsNothingToDo) {
    test::TestVM empty{test::fixtureDir("vm")};
    resetGameAfterRestore(empty.vm);
    EXPECT_FALSE(CloudSave::isModalActive());
    EXPECT_EQ(trace(), 0);
}

}  // namespace
}  // namespace zr
