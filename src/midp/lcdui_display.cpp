// javax.microedition.lcdui.Display, Displayable and Canvas: the one display,
// its current displayable, serial callbacks, the screen size and the game
// actions. Painting and key delivery are driven by the frame loop and the
// input layer, so repaint requests and the canvas defaults do nothing.

#include "midp/midp.h"
#include "natives/natives.h"
#include "midp/framebuffer.h"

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
enum GameAction : int32_t { kUp = 1, kLeft = 2, kRight = 5, kDown = 6, kFire = 8 };

int32_t gameActionOf(int32_t keyCode) {
    switch (keyCode) {
    case -1: case '2': return kUp;
    case -2: case '8': return kDown;
    case -3: case '4': return kLeft;
    case -4: case '6': return kRight;
    case -5: case '5': return kFire;
    default: return 0;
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
