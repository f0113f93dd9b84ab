// The game bridge on game-shaped fixtures (tests/java/game): the field
// accessors and their name aliases, the screen geometry written into the
// game after width changes, and the previous-potion step.

#include <iterator>

#include "midp/graphics.h"
#include "natives/game_access.h"
#include "platform/game_fixture.h"
#include "platform/host_fixture.h"
#include "platform/viewport.h"

using namespace zr;
using namespace zr::test;

namespace {

// Test fixture that is also the game VM. The GameVM base supplies `vm`, `tvm` and the `cls`,
// `stat`, `make` and `field` helpers these tests use to load fixture classes and to reach statics
// and instance fields by "name:descriptor".
class BridgeTest : public ::testing::Test, public GameVM {
protected:
    // The bridge writes to globals that outlive a test: the display, the screen graphics, the last
    // VM it saw and the screen width. Resetting them here keeps them from leaking into the next
    // test, and 240 is the width the geometry fixtures start from.
    void TearDown() override {
        g_display = nullptr;
        g_screenGraphics = nullptr;
        hostWindow().lastVm = nullptr;
        g_screenWidth = 240;
    }

    // Runs `f` with stdout captured and returns what it printed. The setters report each write as
    // "[Viewport] cls.field:desc (old -> new)", so the tests check writes through this text.
    std::string captured(const std::function<void()>& f) {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
};

// A name is tried as given first. If that misses, "var_int_" is taken off whole, or else "var_".
// For example, "var_int_a" misses, then "a" finds 11.
TEST_F(BridgeTest, StaticAccessorsTryTheNameThenItsShortForm) {
    cls("Aliases");
    stat("Aliases", "a:I").i = 11;
    stat("Aliases", "var_int_b:I").i = 22;
    stat("Aliases", "int_c:I").i = 33;
    stat("Aliases", "ci_o:I").i = 44;
    stat("Aliases", "flag:Z").i = 1;

    struct Case {
        const char* cls;
        const char* field;
        int value;  // -1: the default
    };
    const Case reads[] = {
        {"Aliases", "a", 11},
        {"Aliases", "var_int_a", 11},   // long name missing: the short one
        {"Aliases", "var_int_b", 22},
        {"Aliases", "b", -1},           // no expansion of short names
        {"Aliases", "var_int_c", -1},   // "var_int_" comes off whole: "c", not "int_c"
        {"Aliases", "var_ci_o", 44},    // else "var_": "ci_o"
        {"Aliases", "flag", -1},        // a boolean is no int
        {"Aliases", "s", -1},
        {"Aliases", "inst", -1},        // instance fields are not statics
        {"NoSuchClass", "a", -1},
        {"cm", "c", -1},                // on disk but not loaded: not loaded by the read
    };
    // Each read passes -1 as the default, so -1 in the table means that no name tried matched an
    // int static of a loaded class.
    for (const Case& c : reads) EXPECT_EQ(getVmStaticInt(vm, c.cls, c.field, -1), c.value) << c.cls << "." << c.field;
    // The read on "cm" must not have loaded the class as a side effect.
    EXPECT_EQ(vm.classes.count("cm"), 0u);

    // A write goes to the first match only, and says so.
    std::string out = captured([&] { setVmStaticInt(vm, "Aliases", "var_int_a", 5); });
    // The log names the field as the caller asked for it, even though the value landed on the
    // short field "a:I".
    EXPECT_EQ(out, "[Viewport] Aliases.var_int_a:I (11 -> 5)\n");
    EXPECT_EQ(stat("Aliases", "a:I").i, 5);
    // These three writes all miss: "var_int_c" becomes "c", which does not exist; "flag" is a
    // boolean; the class is absent. A miss writes nothing and prints nothing.
    out = captured([&] {
        setVmStaticInt(vm, "Aliases", "var_int_c", 9);
        setVmStaticInt(vm, "Aliases", "flag", 9);
        setVmStaticInt(vm, "NoSuchClass", "a", 9);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(stat("Aliases", "int_c:I").i, 33);
    EXPECT_EQ(stat("Aliases", "flag:Z").i, 1);

    struct BoolCase {
        const char* field;
        const char* key;  // the field that becomes true, or null for none
    };
    const BoolCase bools[] = {
        {"var_boolean_f", "var_boolean_f:Z"}, {"f", nullptr},
        {"var_boolean_g", nullptr},  // "g", not "boolean_g"
        {"boolean_g", "boolean_g:Z"},         {"var_boolean_k", "k:Z"},
        {"a", nullptr},  // an int
    };
    // Before each case the three boolean statics are cleared and the int "a" is set to 5. This
    // shows exactly which field the one call set, and that an int field is never touched.
    for (const BoolCase& c : bools) {
        for (const char* key : {"var_boolean_f:Z", "boolean_g:Z", "k:Z"}) stat("Aliases", key).i = 0;
        stat("Aliases", "a:I").i = 5;
        setVmStaticBool(vm, "Aliases", c.field);
        for (const char* key : {"var_boolean_f:Z", "boolean_g:Z", "k:Z"})
            EXPECT_EQ(stat("Aliases", key).i, c.key && std::string(c.key) == key ? 1 : 0) << c.field << " " << key;
        EXPECT_EQ(stat("Aliases", "a:I").i, 5);
    }

    // The object getter also needs the descriptor to match. The name rules are the same as for
    // ints, and an int field gives null even when asked with "I".
    Object* o = make("g");
    Str* s = vm.newStrUtf8("texto");
    stat("Aliases", "var_ci_o:Ljava/lang/Object;").ref = o;
    stat("Aliases", "s:Ljava/lang/String;").ref = s;
    EXPECT_EQ(getVmStaticObjectByDesc(vm, "Aliases", "var_ci_o", "Ljava/lang/Object;"), o);
    EXPECT_EQ(getVmStaticObjectByDesc(vm, "Aliases", "var_s", "Ljava/lang/String;"), s);
    EXPECT_EQ(getVmStaticObjectByDesc(vm, "Aliases", "var_ci_o", "Lci;"), nullptr);
    EXPECT_EQ(getVmStaticObjectByDesc(vm, "Aliases", "o", "Ljava/lang/Object;"), nullptr);
    EXPECT_EQ(getVmStaticObjectByDesc(vm, "Aliases", "a", "I"), nullptr);
    EXPECT_EQ(getVmStaticObjectByDesc(vm, "NoSuchClass", "a", "Ljava/lang/Object;"), nullptr);
}

// On an instance, the boolean setter looks through the subclass and then its superclass. Statics,
// missing names and non-boolean fields are left alone.
TEST_F(BridgeTest, InstanceBooleansWalkTheClassChain) {
    struct Case {
        const char* field;
        const char* key;  // the field that becomes true, or null for none
    };
    const Case cases[] = {
        {"i", "i:Z"},                          // only the superclass has "i"
        {"var_boolean_i", "var_boolean_i:Z"},  // the subclass's own long name comes first
        {"var_boolean_j", "var_boolean_j:Z"},  // found in the superclass
        {"var_boolean_m", "m:Z"},
        {"j", nullptr},
        {"k", nullptr},  // a static
        {"inst", nullptr},
    };
    // All the instance booleans a case might set. They are zeroed before each case so that exactly
    // one, or none, is expected to be 1.
    const char* const keys[] = {"i:Z", "var_boolean_i:Z", "var_boolean_j:Z", "m:Z"};
    Object* o = make("AliasesSub");
    for (const Case& c : cases) {
        for (const char* key : keys) field(o, key).i = 0;
        setVmInstanceBool(o, c.field);
        for (const char* key : keys)
            EXPECT_EQ(field(o, key).i, c.key && std::string(c.key) == key ? 1 : 0) << c.field << " " << key;
    }
    // The static "k:Z" stays 0, so instance lookups never fall through to statics.
    EXPECT_EQ(stat("Aliases", "k:Z").i, 0);
    // A null object and an array are both ignored without a crash. The array's first element stays
    // 0.
    setVmInstanceBool(nullptr, "i");
    Array* arr = vm.newArray('Z', 4);
    setVmInstanceBool(arr, "i");
    EXPECT_EQ(arr->data()[0], 0);
}

// With only "bw" loaded, the update writes width, height and their halves: 240, 320, 120 and 160.
// It loads no other class.
TEST_F(BridgeTest, BeforeTheHudClassOnlyLoadedClassesAreWritten) {
    cls("bw");
    const std::string out = captured([&] { updateJavaViewportVariables(vm); });
    EXPECT_EQ(out,
              "[Viewport] bw.g:I (0 -> 240)\n"
              "[Viewport] bw.h:I (0 -> 320)\n"
              "[Viewport] bw.i:I (0 -> 120)\n"
              "[Viewport] bw.j:I (0 -> 160)\n");
    // The update remembers the VM, so later width changes can run without one.
    EXPECT_EQ(hostWindow().lastVm, &vm);
    EXPECT_EQ(vm.classes.count("bd"), 0u);
}

// Every class the geometry goes to, loaded, with the HUD laid out for 240.
class GeometryTest : public BridgeTest {
protected:
    Object* canvas = nullptr;
    Object* menu = nullptr;
    Object* subMenu = nullptr;

    // Loads every class the geometry reaches. bd.c = 112 is the HUD centre for 240, since (240 -
    // 16) >> 1 = 112. The map origin starts at (10, 20).
    void SetUp() override {
        for (const char* c : {"com/pqm/lcdui/XDisplay", "bw", "bd", "u", "ck", "bv", "cm", "o", "g"}) cls(c);
        stat("bd", "c:I").i = 112;
        stat("u", "b:I").i = 10;
        stat("u", "d:I").i = 20;
        canvas = make("ShortCanvas");
        showDisplayable(canvas);
        menu = make("g");
        subMenu = make("gm");
    }

    // Clears every flag the update sets, so the next call has to set each one again.
    void clearFlags() {
        for (const char* key : {"a:Z", "b:Z", "c:Z", "q:Z"}) stat("bd", key).i = 0;
        for (Object* o : {canvas, menu, subMenu})
            for (const char* key : {"d:Z", "e:Z"}) field(o, key).i = 0;
        field(canvas, "f:Z").i = 0;
    }

    // Expected values for width `w`. Height stays 320. The panel origin is x = (w - 120) >> 1 and
    // y = (320 - 117) >> 1 = 101. For 568 that gives x = 224, and the HUD centre (w - 16) >> 1 is
    // 276.
    void expectGeometry(int w) {
        SCOPED_TRACE(w);
        const int x = (w - 120) >> 1, y = (320 - 117) >> 1;
        struct Expect {
            const char* cls;
            const char* key;
            int value;
        };
        const Expect expects[] = {
            {"com/pqm/lcdui/XDisplay", "width:I", w}, {"com/pqm/lcdui/XDisplay", "height2:I", 320},
            {"bw", "g:I", w},       {"bw", "h:I", 320},         {"bw", "i:I", w >> 1},    {"bw", "j:I", 160},
            {"bd", "a:I", w},       {"bd", "b:I", 294},         {"bd", "c:I", (w - 16) >> 1}, {"bd", "d:I", 147},
            {"bd", "a:Z", 1},       {"bd", "b:Z", 1},           {"bd", "c:Z", 1},         {"bd", "q:Z", 1},
            {"ck", "var_int_a:I", x}, {"ck", "var_int_b:I", y}, {"bv", "var_int_a:I", x}, {"cm", "c:I", x},
            {"o", "var_int_a:I", x},
        };
        for (const Expect& e : expects) EXPECT_EQ(stat(e.cls, e.key).i, e.value) << e.cls << "." << e.key;
        for (Object* o : {canvas, menu, subMenu}) {
            EXPECT_EQ(field(o, "d:Z").i, 1) << o->cls->name;
            EXPECT_EQ(field(o, "e:Z").i, 1) << o->cls->name;
        }
        EXPECT_EQ(field(canvas, "f:Z").i, 1);
    }
};

// The map origin moves by as much as the HUD centre: 276 - 112 = 164. So u.b goes from 10 to 174
// and u.d from 20 to 184. Going back to 240 subtracts the same 164.
TEST_F(GeometryTest, WidthChangesMoveTheHudAndTheMapOrigin) {
    // 240 -> 568: the HUD centre moves from 112 to 276 and the map origin
    // with it; both names of a pair land on the one short field.
    g_screenWidth = 240;
    std::string out = captured([&] { applyAspectWidth(568, &vm); });
    expectGeometry(568);
    EXPECT_EQ(stat("u", "b:I").i, 174);
    EXPECT_EQ(stat("u", "d:I").i, 184);
    // Each pair is written under both names. The second write is a no-op, since both names resolve
    // to the short field.
    EXPECT_NE(out.find("[Viewport] bd.a:I (0 -> 568)\n[Viewport] bd.var_int_a:I (568 -> 568)\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("[Viewport] bd.c:I (112 -> 276)\n"), std::string::npos);
    EXPECT_NE(out.find("[Viewport] u.b:I (10 -> 174)\n[Viewport] u.var_int_b:I (174 -> 174)\n"), std::string::npos);
    EXPECT_NE(out.find("[Viewport] ck.var_int_a:I (0 -> 224)\n"), std::string::npos);
    EXPECT_EQ(out.find("ck.a:I"), std::string::npos);  // ck has only the long names
    EXPECT_EQ(g_screenHeight, 320);

    // The same width again: no move, everything rewritten and flagged.
    clearFlags();
    applyAspectWidth(568, &vm);
    expectGeometry(568);
    EXPECT_EQ(stat("u", "b:I").i, 174);

    // And back: the origin returns.
    clearFlags();
    // With a null VM, the width change uses the VM the last update recorded.
    applyAspectWidth(240, nullptr);  // the last VM seen
    expectGeometry(240);
    EXPECT_EQ(stat("u", "b:I").i, 10);
    EXPECT_EQ(stat("u", "d:I").i, 20);
}

// A canvas whose flags use the long "var_boolean_" names gets them set, and "f" from its
// superclass. The screen clip is widened to the full 568 x 320 screen.
TEST_F(GeometryTest, LongFlagNamesAndTheScreenClip) {
    Object* longCanvas = make("LongCanvas");
    g_display->current = longCanvas;
    g_screenGraphics = newGraphics(vm, nullptr);
    vm.roots.push_back(g_screenGraphics);
    g_screenGraphics->setClip(5, 5, 10, 10);
    g_screenWidth = 568;
    updateJavaViewportVariables(vm);
    EXPECT_EQ(field(longCanvas, "f:Z").i, 1);  // from its superclass
    EXPECT_EQ(field(longCanvas, "var_boolean_d:Z").i, 1);
    EXPECT_EQ(field(longCanvas, "var_boolean_e:Z").i, 1);
    EXPECT_EQ(g_screenGraphics->clipX, 0);
    EXPECT_EQ(g_screenGraphics->clipY, 0);
    EXPECT_EQ(g_screenGraphics->clipW, 568);
    EXPECT_EQ(g_screenGraphics->clipH, 320);
}

// With no VM passed and none remembered, only the global width changes and no game field is
// written.
TEST_F(GeometryTest, NoVmAtHandWritesNothing) {
    hostWindow().lastVm = nullptr;
    applyAspectWidth(568, nullptr);
    EXPECT_EQ(g_screenWidth, 568);
    EXPECT_EQ(stat("bw", "g:I").i, 0);
}

// The quick-item holder in u.a with slots 24..26 filled as each case says.
class PotionTest : public BridgeTest {
protected:
    Object* canvas = nullptr;
    Object* holder = nullptr;

    // Clears ci's call log, puts the holder in u.a and loads bd, whose c:Z flag the step sets.
    void SetUp() override {
        canvas = make("ShortCanvas");
        showDisplayable(canvas);
        tvm.call("ci", "reset:()V");
        holder = make("ci");
        stat("u", "a:Lci;").ref = holder;
        cls("bd");
    }

    // The slot indices the step asked the holder to try, in order, read from ci.calls up to
    // callCount.
    std::vector<int> calls() {
        std::vector<int> out;
        const int n = stat("ci", "callCount:I").i;
        Array* arr = static_cast<Array*>(stat("ci", "calls:[I").ref);
        for (int i = 0; i < n; i++) out.push_back(arr->as<int32_t>()[i]);
        return out;
    }

    // Slots 24, 25 and 26 are the holder's positions 0, 1 and 2.
    void fill(int s24, int s25, int s26) {
        int32_t* c = static_cast<Array*>(stat("ci", "contents:[I").ref)->as<int32_t>();
        c[24] = s24;
        c[25] = s25;
        c[26] = s26;
    }
};

// From position c, the step tries c-1, c-2 and so on, wrapping from 0 to the last slot, and stops
// at the first filled one. An out-of-range c starts at the last slot. If every slot is empty, it
// tries all three and stores -1 as the item.
TEST_F(PotionTest, StepsBackToTheNextFilledSlot) {
    struct Case {
        const char* name;
        int slot;               // holder.c before
        int s24, s25, s26;      // slot contents, -1 empty
        std::vector<int> tried;
        int slotAfter, itemAfter;
    };
    const Case cases[] = {
        {"wraps from the first to the last", 0, 5, 6, 7, {26}, 2, 7},
        {"one back", 2, 5, 6, 7, {25}, 1, 6},
        {"skips empty slots", 2, 3, -1, 7, {25, 24}, 0, 3},
        {"all empty", 0, -1, -1, -1, {26, 25, 24}, 0, -1},
        {"from the middle round to itself", 1, -1, 6, -1, {24, 26, 25}, 1, 6},
        {"an index past the slots starts at the last", 9, -1, -1, 4, {26}, 2, 4},
        {"a negative index starts at the last", -1, -1, -1, 4, {26}, 2, 4},
    };
    // a:B starts at 99 so the item written can be told apart. bd.c:Z starts at 0 so the test can
    // see the step set it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvm.call("ci", "reset:()V");
        fill(c.s24, c.s25, c.s26);
        field(holder, "c:B").i = c.slot;
        field(holder, "a:B").i = 99;
        stat("bd", "c:Z").i = 0;
        cyclePotionPrev(vm);
        EXPECT_EQ(calls(), c.tried);
        EXPECT_EQ(field(holder, "c:B").i, c.slotAfter);
        EXPECT_EQ(field(holder, "a:B").i, c.itemAfter);
        EXPECT_EQ(stat("bd", "c:Z").i, 1);
    }
    // With a holder present, the step never falls back to a hash key press.
    EXPECT_EQ(stat("ShortCanvas", "hashPresses:I").i, 0);
}

// The holder is found under its long name too. With the lock released by the caller, the step
// takes the lock itself and hands it back before returning.
TEST_F(PotionTest, HolderUnderTheLongNameAndWithoutTheLock) {
    stat("u", "a:Lci;").ref = nullptr;
    stat("u", "var_ci_a:Lci;").ref = holder;
    fill(-1, 8, -1);
    field(holder, "c:B").i = 2;
    // The event loop calls it without the lock.
    tctx = nullptr;
    vm.gilUnlock();
    cyclePotionPrev(vm);
    EXPECT_FALSE(vm.isGilOwner());
    vm.gilLock();
    EXPECT_EQ(calls(), std::vector<int>{25});
    EXPECT_EQ(field(holder, "c:B").i, 1);
    EXPECT_EQ(field(holder, "a:B").i, 8);
}

// With no holder, the step presses and releases hash on the displayed canvas, once each.
TEST_F(PotionTest, WithoutAHolderTheGameGetsHash) {
    stat("u", "a:Lci;").ref = nullptr;
    cyclePotionPrev(vm);
    EXPECT_EQ(stat("ShortCanvas", "hashPresses:I").i, 1);
    EXPECT_EQ(stat("ShortCanvas", "hashReleases:I").i, 1);
    EXPECT_TRUE(calls().empty());

    // Nothing at all without a displayable on screen.
    g_display->current = nullptr;
    cyclePotionPrev(vm);
    stat("u", "a:Lci;").ref = holder;
    cyclePotionPrev(vm);
    EXPECT_EQ(stat("ShortCanvas", "hashPresses:I").i, 1);
    EXPECT_TRUE(calls().empty());
}

// When the game's call throws, the step stops after the first try. The slot, the item and bd.c:Z
// keep their old values, and the caller still holds the lock.
TEST_F(PotionTest, AGameExceptionStopsTheStep) {
    fill(5, 6, 7);
    field(holder, "c:B").i = 1;
    field(holder, "a:B").i = 42;
    stat("bd", "c:Z").i = 0;
    stat("ci", "fail:Z").i = 1;
    cyclePotionPrev(vm);
    EXPECT_EQ(calls(), std::vector<int>{24});
    EXPECT_EQ(field(holder, "c:B").i, 1);
    EXPECT_EQ(field(holder, "a:B").i, 42);
    EXPECT_EQ(stat("bd", "c:Z").i, 0);
    EXPECT_TRUE(vm.isGilOwner());
}

// The width switch on a running host: the screen texture follows the width
// and the game's geometry is written under the lock the switch takes.
class AspectHostTest : public HostTest {
protected:
    GameVM game;

    // The width switch sets g_display through the game, so it is cleared for the next test.
    void TearDown() override { g_display = nullptr; }
};

// aspectMode 1 starts at 240 and mode 2 switches to 568. A new width recreates the screen texture,
// clears the framebuffer and rewrites the game's geometry.
TEST_F(AspectHostTest, TextureFramebufferAndGameFollowTheWidth) {
    settings().aspectMode = 1;
    start();
    ASSERT_EQ(g_screenWidth, 240);
    VM& vm = game.vm;
    game.cls("bw");
    Platform::updateViewport(vm);
    EXPECT_EQ(hostWindow().lastVm, &vm);
    EXPECT_EQ(game.stat("bw", "g:I").i, 240);

    // The main loop's unlocked phase: the switch takes the lock itself.
    tctx = nullptr;
    vm.gilUnlock();
    fillFramebuffer(0xFF123456);
    Platform::setAspectMode(2, nullptr);
    EXPECT_FALSE(vm.isGilOwner());
    vm.gilLock();
    int tw = 0, th = 0;
    ASSERT_NE(hostWindow().screenTexture, nullptr);
    SDL_QueryTexture(hostWindow().screenTexture, nullptr, nullptr, &tw, &th);
    EXPECT_EQ(tw, 568);
    EXPECT_EQ(th, 320);
    EXPECT_EQ(g_screenBuffer[0], 0u);
    EXPECT_EQ(g_screenBuffer[kScreenBufferPixels - 1], 0u);
    EXPECT_EQ(game.stat("bw", "g:I").i, 568);
    EXPECT_EQ(game.stat("bw", "i:I").i, 284);

    // Same width with a texture: kept, framebuffer kept, game rewritten.
    SDL_Texture* before = hostWindow().screenTexture;
    fillFramebuffer(0xFF654321);
    game.stat("bw", "g:I").i = 0;
    applyAspectWidth(568, &vm);
    EXPECT_EQ(hostWindow().screenTexture, before);
    EXPECT_EQ(g_screenBuffer[100], 0xFF654321u);
    EXPECT_EQ(game.stat("bw", "g:I").i, 568);
}

}  // namespace
