// Frame composition: the game image scaled into the window, the bezel side
// panels, the touch overlay, the OSD box and the open dialogs, plus the
// ".rgba" host images they are drawn from.

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "midp/framebuffer.h"
#include "midp/keys.h"
#include "platform/host_features.h"
#include "platform/host_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace zr {

HostTextures& hostTextures() {
    static HostTextures t;
    return t;
}

// The overlay textures with their asset names; shutdown destroys them in
// this order, after which come the bezels and the OSD font.
static const struct {
    SDL_Texture* HostTextures::*tex;
    const char* name;
} kOverlayTextures[] = {
    {&HostTextures::dpadBase, "dpad_base"},
    {&HostTextures::dpadArrowActive, "dpad_arrow_active"},
    {&HostTextures::btn5, "btn_5"},
    {&HostTextures::btn1, "btn_1"},
    {&HostTextures::btn3, "btn_3"},
    {&HostTextures::btn7, "btn_7"},
    {&HostTextures::btn9, "btn_9"},
    {&HostTextures::btnMenu, "btn_menu"},
    {&HostTextures::btnMap, "btn_map"},
    {&HostTextures::btnRsk, "btn_rsk"},
    {&HostTextures::btnRskRound, "btn_rsk_round"},
    {&HostTextures::btnPrev, "btn_prev"},
    {&HostTextures::btnNext, "btn_next"},
    {&HostTextures::btnEyeOpen, "btn_eye_open"},
    {&HostTextures::btnEyeClosed, "btn_eye_closed"},
    {&HostTextures::btnGlow, "btn_glow"},
};

// ---- ".rgba" images

const uint8_t* decodeRgba(const std::vector<uint8_t>& bytes, int& w, int& h) {
    if (bytes.size() < 8) return nullptr;
    auto le32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    const uint32_t uw = le32(0), uh = le32(4);
    // Sizes beyond any texture would overflow an int pitch.
    if (uw == 0 || uh == 0 || uw > 16384 || uh > 16384) return nullptr;
    if (bytes.size() - 8 < uint64_t(uw) * uh * 4) return nullptr;
    w = int(uw);
    h = int(uh);
    return bytes.data() + 8;
}

SDL_Texture* loadRgbaTexture(const std::string& name) {
    if (!hostWindow().renderer) return nullptr;
    std::vector<uint8_t> bytes = Platform::readAsset("ui/" + name + ".rgba");
    int w = 0, h = 0;
    const uint8_t* pixels = decodeRgba(bytes, w, h);
    if (!pixels) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(hostWindow().renderer, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void loadBezelAndFontTextures() {
    HostTextures& tex = hostTextures();
    if (!tex.fontOsd) tex.fontOsd = loadRgbaTexture("font_osd");
    if (settings().bezelMode == 0 && !tex.bezelVeltor) tex.bezelVeltor = loadRgbaTexture("bezel_veltor");
    if (settings().bezelMode == 1 && !tex.bezelSlate) tex.bezelSlate = loadRgbaTexture("bezel_slate");
}

static void destroy(SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}

void destroyHostTextures() {
    HostTextures& tex = hostTextures();
    for (const auto& entry : kOverlayTextures) destroy(tex.*entry.tex);
    destroy(tex.bezelVeltor);
    destroy(tex.bezelSlate);
    destroy(tex.fontOsd);
}

// ---- composition

static void uploadFramebuffer() {
    HostWindow& win = hostWindow();
    void* pixels = nullptr;
    int pitch = 0;
    const size_t rowBytes = size_t(g_screenWidth) * 4;
    if (SDL_LockTexture(win.screenTexture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < 320; y++)
            memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * pitch, g_screenBuffer + size_t(y) * g_screenWidth,
                   rowBytes);
        SDL_UnlockTexture(win.screenTexture);
    } else {
        SDL_UpdateTexture(win.screenTexture, nullptr, g_screenBuffer, int(rowBytes));
    }
}

static SDL_Texture* bezelTexture() {
    if (settings().bezelMode == 0) return hostTextures().bezelVeltor;
    if (settings().bezelMode == 1) return hostTextures().bezelSlate;
    return nullptr;
}

// The artwork is 1920 x 1080 and its outer 555-pixel strips are the side
// panels, stretched over whatever the game leaves on either side.
static void drawBezel(const SDL_Rect& game, int outW, int outH) {
    SDL_Texture* art = bezelTexture();
    if (g_screenWidth != 240 || game.x <= 0 || !art) return;
    const SDL_Rect srcLeft{0, 0, 555, 1080}, srcRight{1365, 0, 555, 1080};
    const SDL_Rect dstLeft{0, 0, game.x, outH};
    const SDL_Rect dstRight{game.x + game.w, 0, outW - (game.x + game.w), outH};
    SDL_SetTextureAlphaMod(art, 255);
    SDL_RenderCopy(hostWindow().renderer, art, &srcLeft, &dstLeft);
    SDL_RenderCopy(hostWindow().renderer, art, &srcRight, &dstRight);
}

static bool fingerHolds(int code) {
    for (const ActiveFinger& f : hostInput().activeFingers)
        if (f.keyCode == code) return true;
    return false;
}

static void drawOverlay(const GamepadLayout& layout) {
    HostWindow& win = hostWindow();
    const HostTextures& tex = hostTextures();
    const int rd = layout.dpadRadius;
    if (tex.dpadBase && rd > 0) {
        SDL_SetTextureAlphaMod(tex.dpadBase, hostInput().touchHeldDirection != 0 ? 230 : 155);
        const SDL_Rect dst{layout.dpadX - rd, layout.dpadY - rd, 2 * rd, 2 * rd};
        SDL_RenderCopy(win.renderer, tex.dpadBase, nullptr, &dst);
    }
    if (hostInput().touchHeldDirection != 0 && tex.dpadArrowActive) {
        SDL_SetTextureAlphaMod(tex.dpadArrowActive, 255);
        const int o = int(0.58f * float(rd));
        int x = layout.dpadX, y = layout.dpadY;
        double angle = 0;  // the arrow artwork points up
        switch (hostInput().touchHeldDirection) {
        case -1: y -= o; break;
        case -2: y += o; angle = 180; break;
        case -3: x -= o; angle = 270; break;
        case -4: x += o; angle = 90; break;
        default: break;
        }
        const int a = int(0.4f * float(rd));
        const SDL_Rect dst{x - a / 2, y - a / 2, a, a};
        SDL_RenderCopyEx(win.renderer, tex.dpadArrowActive, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
    for (const TouchButtonDef& b : layout.buttons) {
        if (!b.texture) continue;
        const bool held = fingerHolds(b.keyCode);
        SDL_SetTextureAlphaMod(b.texture, held ? 255 : (b.keyCode == kKeyOverlayToggle ? 150 : 155));
        const SDL_Rect dst{b.x - b.w / 2, b.y - b.h / 2, b.w, b.h};
        SDL_RenderCopy(win.renderer, b.texture, nullptr, &dst);
        if (held && tex.btnGlow) {
            SDL_SetTextureAlphaMod(tex.btnGlow, 220);
            const int g = int(float(std::max(b.w, b.h)) * 1.35f);
            const SDL_Rect glow{b.x - g / 2, b.y - g / 2, g, g};
            SDL_RenderCopy(win.renderer, tex.btnGlow, nullptr, &glow);
        }
    }
}

void Platform::present() {
    HostWindow& win = hostWindow();
    if (!win.renderer || !win.screenTexture) return;

    // In automatic mode the window's proportions pick the width, so turning
    // a window from landscape to portrait switches the game by itself.
    if (settings().aspectMode == 0) {
        const int wanted = wantedScreenWidth();
        if (wanted != g_screenWidth) applyAspectWidth(wanted, win.lastVm);
        if (!win.screenTexture) return;
    }

    uploadFramebuffer();

    int outW = 0, outH = 0;
    if (!getOutputSize(outW, outH)) return;

    HostTextures& tex = hostTextures();
    if (!tex.gamepadLoaded) {
        for (const auto& entry : kOverlayTextures)
            if (!(tex.*entry.tex)) tex.*entry.tex = loadRgbaTexture(entry.name);
        loadBezelAndFontTextures();
        tex.gamepadLoaded = true;
    }

    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);

    const float s = std::min(float(outH) / 320.0f, float(outW) / float(g_screenWidth));
    SDL_Rect game;
    game.w = int(float(g_screenWidth) * s);
    game.h = int(320.0f * s);
    game.x = (outW - game.w) / 2;
    game.y = (outH - game.h) / 2;
    const GamepadLayout layout = calculateLayout(outW, outH);
    if (layout.portrait) game = layout.gameRect;

    drawBezel(game, outW, outH);
    SDL_RenderCopy(win.renderer, win.screenTexture, nullptr, &game);
    if (hostInput().touchOverlayEnabled) drawOverlay(layout);
    if (!win.osdMessage.empty() && hostTicks() < win.osdExpireTime) drawOsd(outW, outH);
    for (const ModalDialogHooks& d : s_modalDialogs)
        if (d.isActive && d.isActive() && d.drawModal) d.drawModal(win.renderer, outW, outH);

    SDL_RenderPresent(win.renderer);
}

}  // namespace zr
