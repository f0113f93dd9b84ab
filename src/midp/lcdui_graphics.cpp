// javax.microedition.lcdui.Graphics: colour, clip, translation and the
// drawing natives. The routines themselves live in graphics.cpp.

#include "midp/graphics.h"
#include "midp/midp.h"
#include "natives/natives.h"

namespace zr {

// args[0] is the Graphics the Java call was made on; args[1] onward are the parameters in the
// order of the signature.
static GraphicsObj* self(VM& vm, Value* args) { return nonNull<GraphicsObj>(vm, args[0].ref); }

// GraphicsObj::setColor forces the alpha to opaque, so the game's top byte is dropped: 0x80FF0000
// is stored as 0xFFFF0000.
static void Graphics_setColor(VM& vm, Value* args, Value*) { self(vm, args)->setColor(uint32_t(args[1].i)); }

// Each component keeps only its low 8 bits rather than being clamped: red 300 (0x12C) becomes
// 0x2C. Alpha is forced opaque, as in the one-argument form.
static void Graphics_setColor_rgb(VM& vm, Value* args, Value*) {
    GraphicsObj* g = self(vm, args);
    g->color = 0xFF000000u | (uint32_t(args[1].i) & 0xFF) << 16 | (uint32_t(args[2].i) & 0xFF) << 8 |
               (uint32_t(args[3].i) & 0xFF);
}

// Drops the stored opaque alpha, so the game sees 0xRRGGBB: a stored 0xFF102030 is returned as
// 0x102030.
static void Graphics_getColor(VM& vm, Value* args, Value* result) {
    result->i = int32_t(self(vm, args)->color & 0xFFFFFF);
}

// GraphicsObj::setClip adds the current translation to x and y and stores the sizes as given,
// negative ones included.
static void Graphics_setClip(VM& vm, Value* args, Value*) {
    self(vm, args)->setClip(args[1].i, args[2].i, args[3].i, args[4].i);
}

// The new clip is the intersection with the old one, so it can only shrink or stay the same.
static void Graphics_clipRect(VM& vm, Value* args, Value*) {
    self(vm, args)->clipRect(args[1].i, args[2].i, args[3].i, args[4].i);
}

// The clip is kept in target coordinates, so the translation is taken back off. Unsigned
// arithmetic wraps like Java int subtraction: clipX 10 with translateX 30 gives -20.
static void Graphics_getClipX(VM& vm, Value* args, Value* result) {
    GraphicsObj* g = self(vm, args);
    result->i = int32_t(uint32_t(g->clipX) - uint32_t(g->translateX));
}

static void Graphics_getClipY(VM& vm, Value* args, Value* result) {
    GraphicsObj* g = self(vm, args);
    result->i = int32_t(uint32_t(g->clipY) - uint32_t(g->translateY));
}

// Returned as stored, so a negative width given to setClip comes back unchanged.
static void Graphics_getClipWidth(VM& vm, Value* args, Value* result) { result->i = self(vm, args)->clipW; }

static void Graphics_getClipHeight(VM& vm, Value* args, Value* result) { result->i = self(vm, args)->clipH; }

// Translations add up with Java int wrap-around rather than replacing each other.
static void Graphics_translate(VM& vm, Value* args, Value*) { self(vm, args)->translate(args[1].i, args[2].i); }

static void Graphics_fillRect(VM& vm, Value* args, Value*) {
    self(vm, args)->fillRect(args[1].i, args[2].i, args[3].i, args[4].i);
}

static void Graphics_drawRect(VM& vm, Value* args, Value*) {
    self(vm, args)->drawRect(args[1].i, args[2].i, args[3].i, args[4].i);
}

static void Graphics_drawLine(VM& vm, Value* args, Value*) {
    self(vm, args)->drawLine(args[1].i, args[2].i, args[3].i, args[4].i);
}

// The two angles are passed on, but fillArc ignores them and fills the bounding box.
static void Graphics_fillArc(VM& vm, Value* args, Value*) {
    self(vm, args)->fillArc(args[1].i, args[2].i, args[3].i, args[4].i, args[5].i, args[6].i);
}

// Any object that is not an image is also skipped silently, like null.
static void Graphics_drawImage(VM& vm, Value* args, Value*) {
    GraphicsObj* g = self(vm, args);
    Object* img = args[1].ref;
    // A null image draws nothing and raises nothing.
    if (!img || img->kind != Kind::ImageObj) return;
    g->drawImage(static_cast<ImageObj*>(img), args[2].i, args[3].i, args[4].i);
}

// Each key is class/method:descriptor; registerTable binds every entry to its native in the VM.
static const NativeEntry kGraphicsNatives[] = {
    {"javax/microedition/lcdui/Graphics.setColor:(I)V", Graphics_setColor},
    {"javax/microedition/lcdui/Graphics.setColor:(III)V", Graphics_setColor_rgb},
    {"javax/microedition/lcdui/Graphics.getColor:()I", Graphics_getColor},
    {"javax/microedition/lcdui/Graphics.setClip:(IIII)V", Graphics_setClip},
    {"javax/microedition/lcdui/Graphics.clipRect:(IIII)V", Graphics_clipRect},
    {"javax/microedition/lcdui/Graphics.getClipX:()I", Graphics_getClipX},
    {"javax/microedition/lcdui/Graphics.getClipY:()I", Graphics_getClipY},
    {"javax/microedition/lcdui/Graphics.getClipWidth:()I", Graphics_getClipWidth},
    {"javax/microedition/lcdui/Graphics.getClipHeight:()I", Graphics_getClipHeight},
    {"javax/microedition/lcdui/Graphics.translate:(II)V", Graphics_translate},
    {"javax/microedition/lcdui/Graphics.fillRect:(IIII)V", Graphics_fillRect},
    {"javax/microedition/lcdui/Graphics.drawRect:(IIII)V", Graphics_drawRect},
    {"javax/microedition/lcdui/Graphics.drawLine:(IIII)V", Graphics_drawLine},
    {"javax/microedition/lcdui/Graphics.fillArc:(IIIIII)V", Graphics_fillArc},
    {"javax/microedition/lcdui/Graphics.drawImage:(Ljavax/microedition/lcdui/Image;III)V", Graphics_drawImage},
};

void registerLcduiGraphics(VM& vm) { registerTable(vm, kGraphicsNatives); }

}  // namespace zr
