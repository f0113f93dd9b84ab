// Display, Canvas, MIDlet and Connector natives, and the MIDP binding list.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "midp/midp_support.h"
#include "midp/framebuffer.h"

using namespace zr;
using namespace zr::test;
namespace fs = std::filesystem;

namespace {

// Natives are keyed by class path, method name and descriptor joined as "Class.name:(args)ret";
// callNative looks them up by these strings.
const char* const kGetDisplay =
    "javax/microedition/lcdui/Display.getDisplay:(Ljavax/microedition/midlet/MIDlet;)Ljavax/microedition/lcdui/Display;";
const char* const kSetCurrent = "javax/microedition/lcdui/Display.setCurrent:(Ljavax/microedition/lcdui/Displayable;)V";
const char* const kCallSerially = "javax/microedition/lcdui/Display.callSerially:(Ljava/lang/Runnable;)V";
const char* const kGameAction = "javax/microedition/lcdui/Canvas.getGameAction:(I)I";
const char* const kAppProperty = "javax/microedition/midlet/MIDlet.getAppProperty:(Ljava/lang/String;)Ljava/lang/String;";

// The frame loop's serial step: cleared first, then run.
void runSerial(VM& vm) {
    // Cleared before the call, so a callSerially made inside run() is kept for the next frame
    // instead of being wiped when run() returns.
    if (Object* r = g_serialRunnable) {
        g_serialRunnable = nullptr;
        Value res{};
        vm.invokeVirtual(r, "run:()V", nullptr, 0, &res);
    }
}

}  // namespace

TEST(MidpRegistry, BindsExactlyTheMidpKeys) {
    TestVM t;
    const std::set<std::string> expected = {
        "javax/microedition/lcdui/Display.getDisplay:(Ljavax/microedition/midlet/MIDlet;)Ljavax/microedition/lcdui/Display;",
        "javax/microedition/lcdui/Display.setCurrent:(Ljavax/microedition/lcdui/Displayable;)V",
        "javax/microedition/lcdui/Display.callSerially:(Ljava/lang/Runnable;)V",
        "javax/microedition/lcdui/Displayable.getWidth:()I",
        "javax/microedition/lcdui/Displayable.getHeight:()I",
        "javax/microedition/lcdui/Canvas.<init>:()V",
        "javax/microedition/lcdui/Canvas.setFullScreenMode:(Z)V",
        "javax/microedition/lcdui/Canvas.repaint:()V",
        "javax/microedition/lcdui/Canvas.repaint:(IIII)V",
        "javax/microedition/lcdui/Canvas.getGameAction:(I)I",
        "javax/microedition/lcdui/Canvas.keyReleased:(I)V",
        "javax/microedition/lcdui/Graphics.setColor:(I)V",
        "javax/microedition/lcdui/Graphics.setColor:(III)V",
        "javax/microedition/lcdui/Graphics.getColor:()I",
        "javax/microedition/lcdui/Graphics.setClip:(IIII)V",
        "javax/microedition/lcdui/Graphics.clipRect:(IIII)V",
        "javax/microedition/lcdui/Graphics.getClipX:()I",
        "javax/microedition/lcdui/Graphics.getClipY:()I",
        "javax/microedition/lcdui/Graphics.getClipWidth:()I",
        "javax/microedition/lcdui/Graphics.getClipHeight:()I",
        "javax/microedition/lcdui/Graphics.translate:(II)V",
        "javax/microedition/lcdui/Graphics.fillRect:(IIII)V",
        "javax/microedition/lcdui/Graphics.drawRect:(IIII)V",
        "javax/microedition/lcdui/Graphics.drawLine:(IIII)V",
        "javax/microedition/lcdui/Graphics.fillArc:(IIIIII)V",
        "javax/microedition/lcdui/Graphics.drawImage:(Ljavax/microedition/lcdui/Image;III)V",
        "javax/microedition/lcdui/Image.createImage:(Ljava/lang/String;)Ljavax/microedition/lcdui/Image;",
        "javax/microedition/lcdui/Image.createImage:([BII)Ljavax/microedition/lcdui/Image;",
        "javax/microedition/lcdui/Image.createImage:(II)Ljavax/microedition/lcdui/Image;",
        "javax/microedition/lcdui/Image.getGraphics:()Ljavax/microedition/lcdui/Graphics;",
        "javax/microedition/lcdui/Image.getWidth:()I",
        "javax/microedition/lcdui/Image.getHeight:()I",
        "javax/microedition/midlet/MIDlet.<init>:()V",
        "javax/microedition/midlet/MIDlet.getAppProperty:(Ljava/lang/String;)Ljava/lang/String;",
        "javax/microedition/midlet/MIDlet.notifyDestroyed:()V",
        "javax/microedition/midlet/MIDlet.platformRequest:(Ljava/lang/String;)Z",
        "javax/microedition/rms/RecordStore.openRecordStore:(Ljava/lang/String;Z)Ljavax/microedition/rms/RecordStore;",
        "javax/microedition/rms/RecordStore.addRecord:([BII)I",
        "javax/microedition/rms/RecordStore.setRecord:(I[BII)V",
        "javax/microedition/rms/RecordStore.getRecord:(I)[B",
        "javax/microedition/rms/RecordStore.getRecordSize:(I)I",
        "javax/microedition/rms/RecordStore.getNextRecordID:()I",
        "javax/microedition/rms/RecordStore.getNumRecords:()I",
        "javax/microedition/rms/RecordStore.closeRecordStore:()V",
        "javax/microedition/rms/RecordStore.deleteRecordStore:(Ljava/lang/String;)V",
        "javax/microedition/io/Connector.open:(Ljava/lang/String;)Ljavax/microedition/io/Connection;",
        "javax/microedition/media/Manager.createPlayer:(Ljava/io/InputStream;Ljava/lang/String;)Ljavax/microedition/media/Player;",
        "javax/microedition/media/Manager.createPlayer:(Ljava/lang/String;)Ljavax/microedition/media/Player;",
        "javax/microedition/media/Player.addPlayerListener:(Ljavax/microedition/media/PlayerListener;)V",
        "javax/microedition/media/Player.close:()V",
        "javax/microedition/media/Player.getState:()I",
        "javax/microedition/media/Player.prefetch:()V",
        "javax/microedition/media/Player.realize:()V",
        "javax/microedition/media/Player.setLoopCount:(I)V",
        "javax/microedition/media/Player.start:()V",
        "javax/microedition/media/Player.stop:()V",
        "javax/microedition/media/PlayerImpl.setMediaTime:(J)J",
        "javax/microedition/media/PlayerImpl.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;",
        "javax/microedition/media/Controllable.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;",
        "javax/microedition/media/control/VolumeControl.setLevel:(I)I",
        "javax/microedition/media/VolumeControlImpl.setLevel:(I)I",
        "javax/microedition/media/control/MIDIControl.shortMidiEvent:(III)V",
    };
    // Guards the literal list itself: a dropped or duplicated line changes its size before it is
    // compared with the registry.
    ASSERT_EQ(expected.size(), 62u);
    std::set<std::string> midp;
    // Only keys under javax/microedition/ are compared, so natives of other packages do not affect
    // the set; every registered native, of any package, must still have a function.
    for (const auto& [key, fn] : t.vm.natives) {
        if (key.rfind("javax/microedition/", 0) == 0) midp.insert(key);
        EXPECT_NE(fn, nullptr) << key;
    }
    // Set equality fails both on a missing binding and on an extra one.
    EXPECT_EQ(midp, expected);
    // Shared functions: one for both getControl keys and both setLevel keys.
    EXPECT_EQ(t.vm.natives.at("javax/microedition/media/PlayerImpl.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;"),
              t.vm.natives.at("javax/microedition/media/Controllable.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;"));
    // The same function pointer is registered under both keys, so a change to one behaves
    // identically for the other.
    EXPECT_EQ(t.vm.natives.at("javax/microedition/media/control/VolumeControl.setLevel:(I)I"),
              t.vm.natives.at("javax/microedition/media/VolumeControlImpl.setLevel:(I)I"));
}

// Connections and platform requests are refused the way the game expects:
// a catchable exception and a false, never a fatal missing method.
TEST(MidpRegistry, ConnectionsAndPlatformRequestsAreRefused) {
    TestVM t;
    VM& vm = t.vm;
    Str* name = vm.newStrUtf8("http://example.invalid/");
    vm.roots.push_back(name);
    EXPECT_EQ(thrownBy(vm, [&] { callNative(vm, "javax/microedition/io/Connector.open:(Ljava/lang/String;)Ljavax/microedition/io/Connection;", {R(name)}); }),
              "java.io.IOException: Connector.open nao suportado");
    // The receiver is null and the result is the int 0, a Java false. The exception text above is
    // compared exactly, its wording included, so it must change together with the native.
    EXPECT_EQ(callNative(vm, "javax/microedition/midlet/MIDlet.platformRequest:(Ljava/lang/String;)Z", {R(nullptr), R(name)}).i, 0);
}

TEST(Canvas, GameActionTable) {
    TestVM t;
    // Every code from -10 to 130; unlisted codes give 0.
    const std::map<int, int> actions = {{-1, 1}, {50, 1}, {-2, 6}, {56, 6}, {-3, 2}, {52, 2}, {-4, 5}, {54, 5}, {-5, 8}, {53, 8}};
    for (int code = -10; code <= 130; code++) {
        SCOPED_TRACE(code);
        auto it = actions.find(code);
        EXPECT_EQ(callNative(t.vm, kGameAction, {R(nullptr), I(code)}).i, it == actions.end() ? 0 : it->second);
    }
    // Codes well outside the swept range also give 0.
    EXPECT_EQ(callNative(t.vm, kGameAction, {R(nullptr), I(-101)}).i, 0);
    EXPECT_EQ(callNative(t.vm, kGameAction, {R(nullptr), I(-999)}).i, 0);
}

TEST(Display, SetCurrentBeforeGetDisplayHasNoEffect) {
    // The "midp" fixture directory supplies ProbeCanvas, ProbeMIDlet and SerialProbe.
    TestVM t(fixtureDir("midp"));
    VM& vm = t.vm;
    Object* canvas = vm.newObject(vm.mustClass("ProbeCanvas"));
    vm.roots.push_back(canvas);
    // Before any getDisplay, setCurrent with a null receiver is ignored and does not create a
    // display.
    callNative(vm, kSetCurrent, {R(nullptr), R(canvas)});
    EXPECT_EQ(g_display, nullptr);
    EXPECT_FALSE(displayableCurrent());

    // The first getDisplay creates the display and stores it in g_display; its MIDlet argument is
    // null here, and a second call returns the same object.
    Object* d = callNative(vm, kGetDisplay, {R(nullptr)}).ref;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, g_display);
    EXPECT_EQ(d->kind, Kind::DisplayObj);
    EXPECT_EQ(g_display->current, nullptr);
    EXPECT_EQ(callNative(vm, kGetDisplay, {R(nullptr)}).ref, d);  // one display

    callNative(vm, kSetCurrent, {R(d), R(canvas)});
    EXPECT_EQ(g_display->current, canvas);
    // A null displayable clears the current one, and displayableCurrent then reports false.
    callNative(vm, kSetCurrent, {R(d), R(nullptr)});
    EXPECT_FALSE(displayableCurrent());

    // The display is rooted and keeps its current displayable alive.
    callNative(vm, kSetCurrent, {R(d), R(canvas)});
    // The canvas's own root is removed, so only the display's reference can keep it alive through
    // the collection.
    vm.roots.erase(std::find(vm.roots.begin(), vm.roots.end(), canvas));
    vm.gc();
    EXPECT_TRUE(vm.heap.contains(d));
    EXPECT_TRUE(vm.heap.contains(canvas));
}

TEST(Display, OnlyTheLastSerialCallOfAFrameRuns) {
    TestVM t(fixtureDir("midp"));
    VM& vm = t.vm;
    Object* d = callNative(vm, kGetDisplay, {R(nullptr)}).ref;
    // queueTwo calls callSerially twice before any frame runs; the second replaces the first in
    // g_serialRunnable, as ranFirst 0 and ranSecond 1 show below.
    t.call("SerialProbe", "queueTwo:(Ljavax/microedition/lcdui/Display;)V", {R(d)});
    // The pending callback is referenced from nowhere else; a collection
    // before the frame must not free it.
    vm.gc();
    ASSERT_NE(g_serialRunnable, nullptr);
    EXPECT_TRUE(vm.heap.contains(g_serialRunnable));
    runSerial(vm);
    EXPECT_EQ(g_serialRunnable, nullptr);
    // With nothing pending, the serial step must do nothing.
    runSerial(vm);  // nothing left for the next frame
    EXPECT_EQ(t.call("SerialProbe", "ranFirst:()I").i, 0);
    EXPECT_EQ(t.call("SerialProbe", "ranSecond:()I").i, 1);
}

TEST(Display, MidletPaintsTheCurrentCanvasOnTheScreen) {
    TestVM t(fixtureDir("midp"));
    VM& vm = t.vm;
    // A null target makes the Graphics draw into g_screenBuffer at the current screen size.
    GraphicsObj* screen = newGraphics(vm, nullptr);
    vm.roots.push_back(screen);
    Object* midlet = vm.newObject(vm.mustClass("ProbeMIDlet"));
    vm.roots.push_back(midlet);
    Value self = R(midlet), res{};
    vm.invoke(vm.mustMethod(midlet->cls, "<init>:()V"), &self, &res);
    // ProbeMIDlet's startApp gets the display and makes a ProbeCanvas current, which the lines
    // below read back.
    vm.invoke(vm.mustMethod(midlet->cls, "startApp:()V"), &self, &res);
    ASSERT_TRUE(displayableCurrent());
    Object* canvas = g_display->current;
    EXPECT_EQ(canvas->cls->name, "ProbeCanvas");

    // Zeroed so a pixel the paint leaves untouched reads as 0, distinct from both expected
    // colours.
    std::fill(g_screenBuffer, g_screenBuffer + kScreenBufferPixels, 0u);
    screen->resetClip();
    Value arg = R(screen);
    vm.invokeVirtual(canvas, "paint:(Ljavax/microedition/lcdui/Graphics;)V", &arg, 1, &res);
    // The samples are the outer corners and the pixels one step inside them, at the screen's
    // current size rather than a fixed one.
    const int w = g_screenWidth, h = g_screenHeight;
    EXPECT_EQ(g_screenBuffer[0], 0xFFFF0000u);
    EXPECT_EQ(g_screenBuffer[(h - 1) * w + w - 1], 0xFFFF0000u);
    EXPECT_EQ(g_screenBuffer[w + 1], 0xFF0000FFu);
    EXPECT_EQ(g_screenBuffer[(h - 2) * w + w - 2], 0xFF0000FFu);

    // Keys: the canvas's own keyPressed, and the base class's keyReleased.
    Value key = I(53);
    vm.invokeVirtual(canvas, "keyPressed:(I)V", &key, 1, &res);
    vm.invokeVirtual(canvas, "keyReleased:(I)V", &key, 1, &res);
    // Looked up as "name:descriptor". 8 is getGameAction's result for 53 in the table test, so the
    // canvas's keyPressed stored it and the base keyReleased left it in place.
    FieldInfo* f = vm.findField(canvas->cls, "lastAction:I");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(slotsOf(canvas)[f->slot].i, 8);
}

TEST(Display, ScreenSize) {
    TestVM t;
    // g_screenWidth is a global shared by all tests; a failing EXPECT does not return, so the
    // restore at the end still runs.
    const int saved = g_screenWidth;
    g_screenWidth = 568;
    EXPECT_EQ(callNative(t.vm, "javax/microedition/lcdui/Displayable.getWidth:()I", {R(nullptr)}).i, 568);
    g_screenWidth = 240;
    EXPECT_EQ(callNative(t.vm, "javax/microedition/lcdui/Displayable.getWidth:()I", {R(nullptr)}).i, 240);
    // The height stays 320 whichever width is set.
    EXPECT_EQ(callNative(t.vm, "javax/microedition/lcdui/Displayable.getHeight:()I", {R(nullptr)}).i, 320);
    g_screenWidth = saved;
}

TEST(Midlet, AppPropertiesFromACrLfManifest) {
    // The process id keeps test processes running at the same time from sharing one manifest.
    fs::path dir = fs::temp_directory_path() / ("zr_manifest_" + std::to_string(getpid()));
    fs::create_directories(dir / "META-INF");
    // CRLF line endings and an unterminated last line; binary mode writes the \r\n pairs as given.
    std::ofstream(dir / "META-INF/MANIFEST.MF", std::ios::binary)
        << "Manifest-Version: 1.0\r\n"
           "MIDlet-Name: Sample Quest\r\n"
           "MIDlet-Version: 1.2.3\r\n"
           "Nospace:value\r\n"
           "Empty: \r\n"
           "Last-Line: no newline";
    {
        // TestVM is given the directory holding META-INF/MANIFEST.MF.
        TestVM t(dir.string());
        VM& vm = t.vm;
        auto prop = [&](const char* name) -> std::string {
            Str* n = vm.newStrUtf8(name);
            vm.roots.push_back(n);
            Object* v = callNative(vm, kAppProperty, {R(nullptr), R(n)}).ref;
            // The "=" prefix tells an empty value ("=") apart from a missing one ("null").
            return v ? "=" + getStrUtf8(v) : "null";
        };
        EXPECT_EQ(prop("MIDlet-Name"), "=Sample Quest");
        EXPECT_EQ(prop("MIDlet-Version"), "=1.2.3");
        // "Empty: " yields an empty string, not null: the space after the colon and the trailing
        // \r are both dropped.
        EXPECT_EQ(prop("Empty"), "=");
        EXPECT_EQ(prop("Last-Line"), "=no newline");
        // A colon with no space after it does not make a property, so the lookup gives null.
        EXPECT_EQ(prop("Nospace"), "null");
        EXPECT_EQ(prop("MIDlet-Vendor"), "null");
        // A null name raises NullPointerException rather than returning null.
        EXPECT_EQ(thrownBy(vm, [&] { callNative(vm, kAppProperty, {R(nullptr), R(nullptr)}); }),
                  "java.lang.NullPointerException");
    }
    // Removed only after the scope, so the VM reading from the directory has been destroyed first.
    fs::remove_all(dir);
}

TEST(MidletDeathTest, NotifyDestroyedExitsAtOnceWithZero) {
    // EXPECT_EXIT runs the call in a child process; it passes on exit code 0 whatever the process
    // prints.
    TestVM t;
    EXPECT_EXIT(callNative(t.vm, "javax/microedition/midlet/MIDlet.notifyDestroyed:()V", {R(nullptr)}),
                ::testing::ExitedWithCode(0), "");
}
