// Drawing of the eleven-row options screen, its cursor and the title
// screen. Texts go through the game's own text routine (`bk`), so host rows
// look like the game's: game texts come from its text table `as.a`, host
// texts are handed over as UTF-8 byte arrays.

#include <string>

#include "midp/framebuffer.h"
#include "midp/graphics.h"
#include "natives/game_access.h"
#include "natives/game_hooks.h"

namespace zr {

namespace {

constexpr uint32_t kLabelColor = 0xD7AB92;
constexpr uint32_t kSelectedColor = 0xFFFFFF;
constexpr uint32_t kIdleColor = 0x7F7F7F;
constexpr int kRowPitch = 18;

constexpr const char* kTextKey = "a:(Ljavax/microedition/lcdui/Graphics;II[BI)V";
constexpr const char* kValueKey = "a:(Ljavax/microedition/lcdui/Graphics;II[BII)V";
constexpr const char* kScreenGraphicsKey = "a:Ljavax/microedition/lcdui/Graphics;";

GraphicsObj* asGraphics(Object* o) {
    return o && o->kind == Kind::GraphicsObj ? static_cast<GraphicsObj*>(o) : nullptr;
}
ImageObj* asImage(Object* o) { return o && o->kind == Kind::ImageObj ? static_cast<ImageObj*>(o) : nullptr; }

int staticIntOr(VM& vm, ClassInfo* cls, const char* key, int def) {
    Value* v = gameStatic(vm, cls, key);
    return v ? v->i : def;
}

Array* utf8Bytes(VM& vm, const std::string& s) {
    Array* a = vm.newArray('B', int32_t(s.size()));
    for (size_t i = 0; i < s.size(); i++) a->data()[i] = uint8_t(s[i]);
    return a;
}

// The game's text routines and text table, looked up once per drawing.
class GameText {
public:
    GameText(VM& vm, GraphicsObj* g) : vm_(vm), g_(g) {
        bk_ = gameClass(vm, "bk");
        // Initialised now, before any host text array exists: its
        // initialiser could collect, and such an array has no root yet.
        if (bk_ && bk_->initState != kClassInitialised) vm.initClass(bk_);
        ClassInfo* e = gameClass(vm, "e");
        Value* t = gameStatic(vm, "as", "a:Le;");
        // The text routine reads the table's own fields: only a real table.
        if (e && t && vm.isInstance(t->ref, e)) {
            table_ = t->ref;
            textOf_ = vm.findMethod(e, "a:(I)[B");
        }
    }

    // Text number n of the game's table, or null.
    Object* text(int n) {
        if (!table_ || !textOf_ || textOf_->isStatic) return nullptr;
        Value a[4] = {};
        a[0].ref = table_;
        a[1].i = n;
        Value r{};
        vm_.invoke(textOf_, a, &r);
        return r.ref;
    }

    void label(int x, int y, Object* bytes) {
        if (bytes) callStatic(vm_, bk_, kTextKey, {refValue(g_), intValue(x), intValue(y), refValue(bytes), intValue(0)});
    }
    void value(int x, int y, Object* bytes) {
        if (bytes)
            callStatic(vm_, bk_, kValueKey,
                       {refValue(g_), intValue(x), intValue(y), refValue(bytes), intValue(0), intValue(1)});
    }
    // A host text; the array is made only when the routine exists, and is
    // reachable from the callee's frame from the moment it is called.
    void hostLabel(int x, int y, const std::string& s) {
        if (has(kTextKey)) label(x, y, utf8Bytes(vm_, s));
    }
    void hostValue(int x, int y, const std::string& s) {
        if (has(kValueKey)) value(x, y, utf8Bytes(vm_, s));
    }

private:
    bool has(const char* key) const { return bk_ && vm_.findMethod(bk_, key); }

    VM& vm_;
    GraphicsObj* g_;
    ClassInfo* bk_ = nullptr;
    Object* table_ = nullptr;
    Method* textOf_ = nullptr;
};

std::string aspectName(int mode) {
    if (mode == 0) return "Auto";
    if (mode == 1) return "3:4";
    return "16:9";
}

}  // namespace

// l.a(int, int): the options screen, drawn with the game's screen Graphics.
void l_draw_native(VM& vm, Value* args, Value*) {
    Object* self = args[0].ref;
    if (!isPlainInstance(self)) return;
    ClassInfo* bw = gameClass(vm, "bw");
    Value* gSlot = gameStatic(vm, bw, kScreenGraphicsKey);
    GraphicsObj* g = gSlot ? asGraphics(gSlot->ref) : nullptr;
    if (!g) return;

    int32_t sel = 0;
    if (ClassInfo* menu = gameClass(vm, "g")) {
        if (Value* rows = gameField(vm, self, menu, "i:B")) rows->i = kOptionRows;
        if (Value* v = gameField(vm, self, menu, "h:B")) sel = v->i;
    }
    const int cx = staticIntOr(vm, bw, "i:I", g_screenWidth / 2);
    const int cy = staticIntOr(vm, bw, "j:I", g_screenHeight / 2);
    auto rowColor = [sel](int row) { return row == sel ? kSelectedColor : kIdleColor; };

    GameText text(vm, g);
    Value* ownPanel = gameField(vm, self, "a:Z");
    if (ownPanel && ownPanel->i) {
        // The clip stays: the frame loop resets the screen's before each paint.
        g->setClip(cx - 95, cy - 108, 190, 224);
        g->setColor(0x6A5B44);
        g->fillRect(cx - 95, cy - 108, 190, 224);
        g->setColor(0x000000);
        g->fillRect(cx - 95, cy - 108, 190, 11);
        g->fillRect(cx - 75, cy - 94, 150, 206);
        Value* corner = gameStatic(vm, "as", "t:Ljavax/microedition/lcdui/Image;");
        if (ImageObj* img = corner ? asImage(corner->ref) : nullptr) {
            g->drawImage(img, cx - 93, cy - 106, kAnchorLeft | kAnchorTop);
            g->drawImage(img, cx + 86, cy - 106, kAnchorLeft | kAnchorTop);
            g->drawImage(img, cx - 93, cy + 107, kAnchorLeft | kAnchorTop);
            g->drawImage(img, cx + 86, cy + 107, kAnchorLeft | kAnchorTop);
        }
        g->setColor(0xFFFFFF);
        text.value(cx, cy - 107, text.text(2));
    } else {
        callVirtual(vm, self, "a:(Ljavax/microedition/lcdui/Graphics;)V", {refValue(g)});
        g->setColor(0xDCC364);
        text.label(cx - 20, cy - 98, text.text(2));
    }

    g->setColor(kLabelColor);
    for (int k = 0; k < 5; k++) text.label(cx - 67, cy - 88 + kRowPitch * k, text.text(26 + k));

    // The game's five values, through its own switch and gauge routines.
    ClassInfo* cj = gameClass(vm, "cj");
    if (Value* level = gameStatic(vm, cj, "b:B"))
        callVirtual(vm, self, "e:(Ljavax/microedition/lcdui/Graphics;III)V",
                    {refValue(g), intValue(cx + 30), intValue(cy - 88), intValue(level->i)});
    struct Flag {
        int row;
        int dy;
        const char* key;
    };
    for (const Flag& f : {Flag{1, -70, "b:Z"}, Flag{2, -52, "c:Z"}, Flag{4, -16, "d:Z"}}) {
        Value* v = gameStatic(vm, cj, f.key);
        if (!v) continue;
        g->setColor(rowColor(f.row));
        callVirtual(vm, self, "b:(Ljavax/microedition/lcdui/Graphics;IIZ)V",
                    {refValue(g), intValue(cx + 49), intValue(cy + f.dy), intValue(v->i ? 1 : 0)});
    }
    if (Value* v = gameStatic(vm, cj, "a:B")) {
        g->setColor(rowColor(3));
        text.value(cx + 49, cy - 34, text.text(v->i + 32));
    }

    const bool pt = gameHost().portuguese();
    struct HostRow {
        int row;
        int dy;
        std::string label;
        std::string value;
    };
    const HostRow rows[] = {
        {kRowLanguage, 2, pt ? "Idioma" : "Language", gameHost().languageName()},
        {kRowFps, 20, "FPS", gameHost().targetFps() == 15 ? "15" : "30"},
        {kRowAspect, 38, pt ? "Tela" : "Aspect", aspectName(gameHost().aspectMode())},
        {kRowCloud, 56, pt ? "Nuvem" : "Cloud", "Google"},
        {kRowUpdate, 74, pt ? "Atualizar" : "Update", pt ? "Checar" : "Check"},
        {kRowCheats, 92, "Cheats", pt ? "Abrir" : "Open"},
    };
    for (const HostRow& r : rows) {
        g->setColor(kLabelColor);
        text.hostLabel(cx - 67, cy + r.dy, r.label);
        g->setColor(rowColor(r.row));
        text.hostValue(cx + 49, cy + r.dy, r.value);
    }
}

// l.b(int, int): the cursor on the selected row of the eleven.
void l_cursor_native(VM& vm, Value* args, Value*) {
    Object* self = args[0].ref;
    if (!isPlainInstance(self)) return;
    ClassInfo* bw = gameClass(vm, "bw");
    const int x = staticIntOr(vm, bw, "i:I", g_screenWidth / 2);
    const int y = staticIntOr(vm, bw, "j:I", g_screenHeight / 2);
    Value* gSlot = gameStatic(vm, bw, kScreenGraphicsKey);
    if (!gSlot || !gSlot->ref) return;
    int offset = 0;
    if (ClassInfo* menu = gameClass(vm, "g"))
        if (Value* v = gameField(vm, self, menu, "h:B")) offset = v->i * kRowPitch;
    callVirtual(vm, self, "b:(Ljavax/microedition/lcdui/Graphics;IIIIZ)V",
                {refValue(gSlot->ref), intValue(x + 25), intValue(y - 84 + offset), intValue(46),
                 intValue(int32_t(kLabelColor)), intValue(0)});
}

// bw.a(Graphics): the title screen, laid out on the host's screen size, with
// the game's and the host's version lines.
void bw_a_native(VM& vm, Value* args, Value*) {
    GraphicsObj* g = asGraphics(args[1].ref);
    if (!g) return;
    ClassInfo* bw = gameClass(vm, "bw");
    const int w = staticIntOr(vm, bw, "g:I", g_screenWidth);
    const int h = staticIntOr(vm, bw, "h:I", g_screenHeight);
    const int cx = staticIntOr(vm, bw, "i:I", w / 2);
    const int cy = staticIntOr(vm, bw, "j:I", h / 2);
    g->setColor(0x000000);
    g->fillRect(0, 0, w, h);

    Value* picsSlot = gameStatic(vm, "as", "o:[Ljavax/microedition/lcdui/Image;");
    Object* picsObj = picsSlot ? picsSlot->ref : nullptr;
    Array* pics = picsObj && picsObj->kind == Kind::Array && static_cast<Array*>(picsObj)->elemType == 'L'
                      ? static_cast<Array*>(picsObj)
                      : nullptr;
    auto pic = [pics](int i) -> ImageObj* {
        return pics && i < pics->length ? asImage(pics->refs()[i]) : nullptr;
    };

    if (ImageObj* logo = pic(1)) g->drawImage(logo, cx, cy + 3, kAnchorHCenter | kAnchorBottom);
    GameText text(vm, g);
    g->setColor(0xFFFFFF);
    text.hostValue(cx, cy + 5, "V.1.0.2");
    g->setColor(0x80C0FF);
    text.hostValue(cx, cy + 18, "v0.2.18");
    if (ImageObj* corner = pic(2)) g->drawImage(corner, 5, 5, kAnchorLeft | kAnchorTop);
    if (ImageObj* bottom = pic(0)) g->drawImage(bottom, cx, h - 26, kAnchorHCenter | kAnchorTop);
}

}  // namespace zr
