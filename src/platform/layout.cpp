// Geometry of the touch overlay, computed afresh for every frame and every
// touch from the output size, and the hit test that turns a touch point
// into a key code.
//
// All lengths are output pixels. Proportions are single-precision products
// truncated toward zero, so the layout is identical wherever it is computed
// (drawing and hit testing must agree to the pixel).

#include <algorithm>
#include <cmath>

#include "midp/framebuffer.h"
#include "midp/keys.h"
#include "platform/host_internal.h"

namespace zr {

namespace {

// Truncated single-precision product.
inline int mul(float k, float v) { return int(k * v); }

constexpr float kMenuAspect = 0.41666666f;  // height / width of the rectangular keys

TouchButtonDef round(int code, int x, int y, int r, SDL_Texture* tex) {
    return TouchButtonDef{code, x, y, r, 2 * r, 2 * r, tex};
}

TouchButtonDef rect(int code, int x, int y, int w, int h, SDL_Texture* tex) {
    return TouchButtonDef{code, x, y, 0, w, h, tex};
}

SDL_Texture* eyeTexture() {
    const HostTextures& tex = hostTextures();
    return hostInput().touchOverlayEnabled ? tex.btnEyeOpen : tex.btnEyeClosed;
}

// The five number keys around key 5 (1, 3, 7, 9 and, in portrait, 0).
void addKeypad(GamepadLayout& l, int x5, int y5, int r5, bool withZero) {
    const HostTextures& tex = hostTextures();
    const float t = float(r5);
    const int u = mul(0.74f, t);
    l.buttons.push_back(round(kKeyNum5, x5, y5, r5, tex.btn5));
    l.buttons.push_back(round(kKeyNum1, x5 - mul(1.95f, t), y5 - mul(0.95f, t), u, tex.btn1));
    l.buttons.push_back(round(kKeyNum3, x5 - mul(0.2f, t), y5 - mul(2.1f, t), u, tex.btn3));
    const int y7 = y5 + mul(1.15f, t);
    l.buttons.push_back(round(kKeyNum7, x5 - mul(1.85f, t), y7, u, tex.btn7));
    const int x9 = x5 + mul(1.35f, t);
    l.buttons.push_back(round(kKeyNum9, x9, y5 - mul(1.65f, t), u, tex.btn9));
    if (withZero) l.buttons.push_back(round(kKeyNum0, x9, y7, u, tex.btnRskRound ? tex.btnRskRound : tex.btnRsk));
}

// The game at the top, the controls below it.
void portraitLayout(GamepadLayout& l, int outW, int outH) {
    const HostTextures& tex = hostTextures();
    const float W = float(outW), H = float(outH);
    const float s = std::min(H / 320.0f, W / float(g_screenWidth));
    const int gw = int(float(g_screenWidth) * s);
    l.gameRect = {(outW - gw) / 2, std::max(0, mul(0.015f, H)), gw, int(320.0f * s)};

    const int r0 = mul(0.05f, W);
    const int toggleY = outH - mul(0.07f, W);
    l.buttons.push_back(round(kKeyOverlayToggle, mul(0.08f, W), toggleY, r0, eyeTexture()));
    if (!hostInput().touchOverlayEnabled) return;

    const int y5 = outH - mul(0.31f, W);
    l.dpadX = mul(0.22f, W);
    l.dpadY = y5;
    l.dpadRadius = mul(0.175f, W);

    addKeypad(l, mul(0.74f, W), y5, mul(0.11f, W), true);

    const int mw = mul(0.21f, W);
    const int mh = mul(kMenuAspect, float(mw));
    const int my = l.dpadY - l.dpadRadius - mh / 2 - mul(0.035f, W);
    l.buttons.push_back(rect(kKeySoftRight, mul(0.14f, W), my, mw, mh, tex.btnMenu));
    l.buttons.push_back(rect(kKeyStar, mul(0.38f, W), my, mw, mh, tex.btnMap));

    const int d = mul(0.055f, W);
    l.buttons.push_back(round(kKeyPreviousPotion, outW / 2 - mul(1.25f, float(d)), toggleY, d, tex.btnPrev));
    l.buttons.push_back(round(kKeyPound, outW / 2 + mul(1.25f, float(d)), toggleY, d, tex.btnNext));
}

// The game in the middle, the controls in the side zones.
void landscapeLayout(GamepadLayout& l, int outW, int outH) {
    const HostTextures& tex = hostTextures();
    const float W = float(outW), H = float(outH);
    const int gw = std::min(outW, g_screenWidth == 568 ? mul(1.775f, H) : mul(0.75f, H));
    const int left0 = (outW - gw) / 2;
    int left = left0;
    int xr = left + gw;
    int rw = outW - xr;
    // Zones too narrow for thumbs overlap the game instead.
    if (left < mul(0.2f, W)) left = mul(0.26f, W);
    if (rw < mul(0.2f, W)) {
        rw = mul(0.26f, W);
        xr = outW - mul(0.26f, W);
    }
    l.gameRect = {left0, 0, gw, outH};

    const float L = float(left);
    const int r0 = mul(0.055f, H);
    l.buttons.push_back(round(kKeyOverlayToggle, mul(0.16f, L), outH - mul(0.09f, H), r0, eyeTexture()));
    if (!hostInput().touchOverlayEnabled) return;

    const int cx = left / 2, cy = mul(0.65f, H);
    l.dpadX = cx;
    l.dpadY = cy;
    l.dpadRadius = std::min(mul(0.35f, L), mul(0.25f, H));

    const int a = mul(0.48f, L);
    const int yb = mul(0.14f, H);
    l.buttons.push_back(rect(kKeySoftRight, cx, yb, std::min(a, 240), a < 240 ? mul(kMenuAspect, float(a)) : 100, tex.btnMenu));

    const int c = mul(0.075f, H);
    const int py = mul(0.33f, H);
    l.buttons.push_back(round(kKeyPreviousPotion, cx - mul(1.35f, float(c)), py, c, tex.btnPrev));
    l.buttons.push_back(round(kKeyPound, cx + mul(1.35f, float(c)), py, c, tex.btnNext));

    const float G = float(rw);
    int hb = mul(0.38f, G), hh = 0;
    if (hb < 200) {
        hh = mul(kMenuAspect, float(hb));
    } else {
        hb = 200;
        hh = 83;
    }
    l.buttons.push_back(rect(kKeyStar, xr + mul(0.28f, G), yb, hb, hh, tex.btnMap));
    l.buttons.push_back(rect(kKeyNum0, xr + mul(0.72f, G), yb, hb, hh, tex.btnRsk));

    addKeypad(l, xr + mul(0.5f, G), cy, std::min(mul(0.17f, G), mul(0.13f, H)), false);
}

}  // namespace

GamepadLayout calculateLayout(int outW, int outH) {
    GamepadLayout l;
    l.portrait = outW < outH;
    if (l.portrait) portraitLayout(l, outW, outH);
    else landscapeLayout(l, outW, outH);
    return l;
}

int hitTestTouch(float x, float y, const GamepadLayout& layout) {
    if (layout.dpadRadius > 0) {
        const float r = float(layout.dpadRadius);
        const float dx = x - float(layout.dpadX), dy = y - float(layout.dpadY);
        const float d = std::sqrt(dx * dx + dy * dy);
        // The dead centre and the far rim belong to no direction.
        if (d >= 0.08f * r && d <= 1.25f * r) {
            if (std::fabs(dx) > std::fabs(dy)) return dx < 0 ? kKeyLeft : kKeyRight;
            return dy < 0 ? kKeyUp : kKeyDown;
        }
    }
    float best = 1.0f;
    int code = 0;
    for (const TouchButtonDef& b : layout.buttons) {
        const float dx = std::fabs(x - float(b.x)), dy = std::fabs(y - float(b.y));
        float score = 2.0f;
        if (b.radius > 0) {
            const float reach = 1.3f * float(b.radius);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d <= reach) score = d / reach;
        } else {
            const float rx = 0.7f * float(b.w), ry = 0.7f * float(b.h);
            if (dx <= rx && dy <= ry) score = std::max(dx / rx, dy / ry);
        }
        if (score < best) {
            best = score;
            code = b.keyCode;
        }
    }
    return code;
}

}  // namespace zr
