// javax.microedition.lcdui.Display, Displayable and Canvas: the one display,
// its current displayable, serial callbacks, the screen size and the game
// actions. Painting and key delivery are driven by the frame loop and the
// input layer, so repaint requests and the canvas defaults do nothing.

#include "midp/framebuffer.h"
#include "midp/keys.h"
#include "midp/midp.h"
#include "natives/natives.h"

namespace zr {

static void Display_getDisplay(VM& vm, Value*, Value* result) {
    if (!g_display) {
        g_display = vm.alloc<DisplayObj>(vm.mustClass("javax/microedition/lcdui/Display"), Kind::DisplayObj);
        vm.roots.push_back(g_display);
    }
    result->ref = g_display;
}

static void Display_setCurrent(VM&, Value* args, Value*) {
    if (g_display) g_display->current = args[1].ref;
}

static void Display_callSerially(VM&, Value* args, Value*) {
    // One slot: a second call before the next frame replaces the first.
    g_serialRunnable = args[1].ref;
}

static void Displayable_getWidth(VM&, Value*, Value* result) { result->i = g_screenWidth; }

static void Displayable_getHeight(VM&, Value*, Value* result) { result->i = g_screenHeight; }

// Canvas.<init>, setFullScreenMode, both repaints and the default
// keyReleased: the canvas is always full screen and repainted every frame.
static void Canvas_nothing(VM&, Value*, Value*) {}

// MIDP game actions.

int32_t gameActionOf(int32_t keyCode) {
    switch (keyCode) {
    case kKeyUp: case kKeyNum2: return kActionUp;
    case kKeyDown: case kKeyNum8: return kActionDown;
    case kKeyLeft: case kKeyNum4: return kActionLeft;
    case kKeyRight: case kKeyNum6: return kActionRight;
    case kKeyFire: case kKeyNum5: return kActionFire;
    default: return kActionNone;
    }
}

static void Canvas_getGameAction(VM&, Value* args, Value* result) { result->i = gameActionOf(args[1].i); }

static const NativeEntry kDisplayNatives[] = {
    {"javax/microedition/lcdui/Display.getDisplay:(Ljavax/microedition/midlet/MIDlet;)Ljavax/microedition/lcdui/Display;",
     Display_getDisplay},
    {"javax/microedition/lcdui/Display.setCurrent:(Ljavax/microedition/lcdui/Displayable;)V", Display_setCurrent},
    {"javax/microedition/lcdui/Display.callSerially:(Ljava/lang/Runnable;)V", Display_callSerially},
    {"javax/microedition/lcdui/Displayable.getWidth:()I", Displayable_getWidth},
    {"javax/microedition/lcdui/Displayable.getHeight:()I", Displayable_getHeight},
    {"javax/microedition/lcdui/Canvas.<init>:()V", Canvas_nothing},
    {"javax/microedition/lcdui/Canvas.setFullScreenMode:(Z)V", Canvas_nothing},
    {"javax/microedition/lcdui/Canvas.repaint:()V", Canvas_nothing},
    {"javax/microedition/lcdui/Canvas.repaint:(IIII)V", Canvas_nothing},
    {"javax/microedition/lcdui/Canvas.getGameAction:(I)I", Canvas_getGameAction},
    {"javax/microedition/lcdui/Canvas.keyReleased:(I)V", Canvas_nothing},
};

void registerLcduiDisplay(VM& vm) { registerTable(vm, kDisplayNatives); }

}  // namespace zr
