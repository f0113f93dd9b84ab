// Frame composition: the game image scaled into the window, the bezel side
// panels, the touch overlay, the OSD box and the open dialogs, plus the
// ".rgba" host images they are drawn from.

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>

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

constexpr int kBezelStrip = 555;  // width of a bezel's side panel in its artwork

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

// Only the outer strips of a bezel picture are ever drawn (see drawBezel):
// its texture holds just those two, side by side, 42 % less than the whole.
static SDL_Texture* loadBezelStrips(const std::string& name) {
    if (!hostWindow().renderer) return nullptr;
    const std::vector<uint8_t> bytes = Platform::readAsset("ui/" + name + ".rgba");
    int w = 0, h = 0;
    const uint8_t* pixels = decodeRgba(bytes, w, h);
    if (!pixels || w < 2 * kBezelStrip) return nullptr;
    const size_t stripBytes = size_t(kBezelStrip) * 4;
    std::vector<uint8_t> strips(2 * stripBytes * size_t(h));
    for (int y = 0; y < h; y++) {
        const uint8_t* row = pixels + size_t(y) * size_t(w) * 4;
        uint8_t* out = strips.data() + 2 * stripBytes * size_t(y);
        memcpy(out, row, stripBytes);
        memcpy(out + stripBytes, row + size_t(w - kBezelStrip) * 4, stripBytes);
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(strips.data(), 2 * kBezelStrip, h, 32,
                                                        int(2 * stripBytes), SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(hostWindow().renderer, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void loadBezelAndFontTextures() {
    HostTextures& tex = hostTextures();
    if (!tex.fontOsd) tex.fontOsd = loadRgbaTexture("font_osd");
    if (settings().bezelMode == 0 && !tex.bezelVeltor) tex.bezelVeltor = loadBezelStrips("bezel_veltor");
    if (settings().bezelMode == 1 && !tex.bezelSlate) tex.bezelSlate = loadBezelStrips("bezel_slate");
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

// Takes what the game drew since the last frame into the shown copy, under
// the global lock as the game draws under it, and returns the rows that
// really changed as [y0, y1): a repaint of the same pixels is no change.
static void takeFramebuffer(int& y0, int& y1) {
    HostWindow& win = hostWindow();
    const int w = g_screenWidth;
    const size_t pixels = size_t(w) * 320;
    y0 = y1 = 0;
    std::optional<GilScope> lock;
    if (win.lastVm) lock.emplace(*win.lastVm);
    ScreenDamage d = g_screenDamage;
    g_screenDamage = {};
    if (win.shownFrame.size() != pixels) {
        // A new texture holds nothing: all of it is due.
        win.shownFrame.assign(g_screenBuffer, g_screenBuffer + pixels);
        y1 = 320;
    } else {
        d.x1 = std::min(d.x1, w);
        d.y1 = std::min(d.y1, 320);
        const size_t n = d.x1 > d.x0 ? size_t(d.x1 - d.x0) : 0;
        for (int y = d.y0; n > 0 && y < d.y1; y++) {
            uint32_t* shown = win.shownFrame.data() + size_t(y) * w + d.x0;
            const uint32_t* drawn = g_screenBuffer + size_t(y) * w + d.x0;
            if (memcmp(shown, drawn, n * 4) == 0) continue;
            memcpy(shown, drawn, n * 4);
            if (y1 == 0) y0 = y;
            y1 = y + 1;
        }
    }
}

static bool uploadFramebuffer() {
    HostWindow& win = hostWindow();
    int y0 = 0, y1 = 0;
    takeFramebuffer(y0, y1);
    if (y1 <= y0) return false;
    const SDL_Rect rows{0, y0, g_screenWidth, y1 - y0};
    SDL_UpdateTexture(win.screenTexture, &rows, win.shownFrame.data() + size_t(y0) * g_screenWidth,
                      g_screenWidth * 4);
    win.uploads++;
    return true;
}

static SDL_Texture* bezelTexture() {
    if (settings().bezelMode == 0) return hostTextures().bezelVeltor;
    if (settings().bezelMode == 1) return hostTextures().bezelSlate;
    return nullptr;
}

// The artwork is 1920 x 1080 and its outer 555-pixel strips are the side
// panels, stretched over whatever the game leaves on either side; the
// texture holds only the two strips (loadBezelStrips).
static void drawBezel(const SDL_Rect& game, int outW, int outH) {
    SDL_Texture* art = bezelTexture();
    if (g_screenWidth != 240 || game.x <= 0 || !art) return;
    int artH = 0;
    SDL_QueryTexture(art, nullptr, nullptr, nullptr, &artH);
    const SDL_Rect srcLeft{0, 0, kBezelStrip, artH}, srcRight{kBezelStrip, 0, kBezelStrip, artH};
    const SDL_Rect dstLeft{0, 0, game.x, outH};
    const SDL_Rect dstRight{game.x + game.w, 0, outW - (game.x + game.w), outH};
    SDL_SetTextureAlphaMod(art, 255);
    SDL_RenderCopy(hostWindow().renderer, art, &srcLeft, &dstLeft);
    SDL_RenderCopy(hostWindow().renderer, art, &srcRight, &dstRight);
}

SDL_Rect gameDestination(int outW, int outH, const GamepadLayout& layout) {
    const float s = std::min(float(outH) / 320.0f, float(outW) / float(g_screenWidth));
    SDL_Rect fit;
    fit.w = int(float(g_screenWidth) * s);
    fit.h = int(320.0f * s);
    fit.x = (outW - fit.w) / 2;
    fit.y = (outH - fit.h) / 2;
    if (layout.portrait) fit = layout.gameRect;
    if (settings().scaleFilter != kScaleInteger) return fit;
    // Every game pixel the same whole number of output pixels; an output
    // smaller than the frame itself keeps the fitted (shrunk) picture.
    const int k = std::min(fit.w / g_screenWidth, fit.h / 320);
    if (k < 1) return fit;
    const int w = k * g_screenWidth, h = k * 320;
    // In portrait the controls own the space below: the game keeps its top.
    return {fit.x + (fit.w - w) / 2, layout.portrait ? fit.y : fit.y + (fit.h - h) / 2, w, h};
}

static void applyScaleFilter() {
    SDL_Texture* t = hostWindow().screenTexture;
    const SDL_ScaleMode wanted = settings().scaleFilter == kScaleLinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_ScaleMode current = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(t, &current) != 0 || current != wanted) SDL_SetTextureScaleMode(t, wanted);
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

// Everything besides the game's frame that decides what the window shows.
// A frame whose scene equals the last presented one, with an unchanged game
// frame and no window event, is not drawn at all.
struct Scene {
    int outW = 0, outH = 0, screenWidth = 0;
    int bezelMode = 0, scaleFilter = 0;
    bool overlay = false;
    int heldDirection = 0;
    std::vector<int> fingerKeys;
    std::string osdMessage;
    int osdAlpha = 0;
    bool dialog = false;  // one is open: drawn at every frame
    bool operator==(const Scene&) const = default;
};

static Scene currentScene(int outW, int outH) {
    Scene s;
    s.outW = outW;
    s.outH = outH;
    s.screenWidth = g_screenWidth;
    s.bezelMode = settings().bezelMode;
    s.scaleFilter = settings().scaleFilter;
    s.overlay = hostInput().touchOverlayEnabled;
    s.heldDirection = hostInput().touchHeldDirection;
    for (const ActiveFinger& f : hostInput().activeFingers) s.fingerKeys.push_back(f.keyCode);
    s.osdAlpha = osdAlpha();
    if (s.osdAlpha > 0) s.osdMessage = hostWindow().osdMessage;
    // Dialogs draw themselves and may change at any frame: while one is
    // open every frame is drawn.
    s.dialog = activeDialog() != nullptr;
    return s;
}

static Scene s_lastScene;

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

    const bool frameChanged = uploadFramebuffer();

    int outW = 0, outH = 0;
    if (!getOutputSize(outW, outH)) return;

    Scene scene = currentScene(outW, outH);
    if (!frameChanged && !win.redrawRequested && !scene.dialog && scene == s_lastScene) return;
    win.redrawRequested = false;
    s_lastScene = std::move(scene);

    // Each picture is loaded when its layer is first shown: the overlay's
    // only once a player turns it on.
    HostTextures& tex = hostTextures();
    if (!tex.artLoaded) {
        loadBezelAndFontTextures();
        tex.artLoaded = true;
    }
    if (!tex.gamepadLoaded && hostInput().touchOverlayEnabled) {
        for (const auto& entry : kOverlayTextures)
            if (!(tex.*entry.tex)) tex.*entry.tex = loadRgbaTexture(entry.name);
        tex.gamepadLoaded = true;
    }

    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);

    const GamepadLayout layout = calculateLayout(outW, outH);
    const SDL_Rect game = gameDestination(outW, outH, layout);

    applyScaleFilter();
    drawBezel(game, outW, outH);
    SDL_RenderCopy(win.renderer, win.screenTexture, nullptr, &game);
    if (hostInput().touchOverlayEnabled) drawOverlay(layout);
    if (osdAlpha() > 0) drawOsd(outW, outH);
    for (const ModalDialogHooks& d : s_modalDialogs)
        if (d.isActive && d.isActive() && d.drawModal) d.drawModal(win.renderer, outW, outH);

    SDL_RenderPresent(win.renderer);
    win.presents++;
}

}  // namespace zr
