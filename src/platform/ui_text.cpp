// Interface text: the TrueType atlas and the bitmap fallback, drawing and
// measuring (the host's dialogs lay themselves out by getTextWidth, so the
// measure must follow the drawing exactly).

#include "platform/ui_text.h"

#include <SDL.h>
#include <stb/stb_truetype.h>

#include <cmath>
#include <vector>

#include "platform/host_internal.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "vm/log.h"

namespace zr {

static_assert(sizeof(BakedGlyph) == sizeof(stbtt_bakedchar), "BakedGlyph mirrors stbtt_bakedchar");

UiFontState s_uiFont;

// Space advance in atlas pixels: the space is never drawn, only measured.
constexpr float kSpaceAdvance = 14.0f;

namespace {

uint32_t be32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// Offset of the first face, or -1 when the file's table directory does not
// fit in it. stb_truetype trusts every offset it reads, so a truncated or
// foreign file is turned away here instead of being read past its end.
int firstFaceOffset(const std::vector<uint8_t>& d) {
    if (d.size() < 12) return -1;
    size_t face = 0;
    if (d[0] == 't' && d[1] == 't' && d[2] == 'c' && d[3] == 'f') {
        if (d.size() < 16) return -1;
        face = be32(d, 12);
        if (face > d.size() || d.size() - face < 12) return -1;
    }
    const size_t tables = size_t(d[face + 4]) << 8 | d[face + 5];
    if (d.size() - face - 12 < tables * 16) return -1;
    for (size_t t = 0; t < tables; t++) {
        const size_t rec = face + 12 + t * 16;
        const uint64_t end = uint64_t(be32(d, rec + 8)) + be32(d, rec + 12);
        if (end > d.size()) return -1;
    }
    return int(face);
}

}  // namespace

bool initTtfFont(SDL_Renderer* renderer) {
    if (s_uiFont.attempted || !renderer) return s_uiFont.ready;
    s_uiFont.attempted = true;

    std::vector<uint8_t> font = Platform::readAsset("fonts/ui_font.ttf");
    if (font.empty()) font = Platform::readAsset("assets/fonts/ui_font.ttf");
    if (font.empty()) {
        boot_log("[Platform] ui_font.ttf nao encontrado, usando fonte bitmap OSD como fallback.\n");
        return false;
    }

    const int w = s_uiFont.atlasWidth, h = s_uiFont.atlasHeight;
    std::vector<uint8_t> coverage(size_t(w) * h);
    const int offset = firstFaceOffset(font);
    // A font stb_truetype cannot open counts as a failed bake (it reports -1).
    const int res = offset < 0 ? -1
                               : stbtt_BakeFontBitmap(font.data(), offset, s_uiFont.pixelHeight, coverage.data(), w, h,
                                                      kFirstGlyph, kGlyphCount,
                                                      reinterpret_cast<stbtt_bakedchar*>(s_uiFont.glyphs));
    if (res < 1) {
        boot_log("[Platform] stbtt_BakeFontBitmap falhou (res=%d).\n", res);
        return false;
    }

    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); i++) {
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = coverage[i];
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!tex) return false;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    s_uiFont.texture = tex;
    s_uiFont.ready = true;
    boot_log("[Platform] Fonte TrueType UI (Inter SemiBold) inicializada com sucesso!\n");
    return true;
}

void releaseTtfFont() {
    if (s_uiFont.texture) SDL_DestroyTexture(s_uiFont.texture);
    s_uiFont.texture = nullptr;
    s_uiFont.attempted = false;
    s_uiFont.ready = false;
}

uint32_t nextCodePoint(const std::string& text, size_t& i) {
    const size_t n = text.size();
    const uint8_t c = uint8_t(text[i]);
    if (c >= 0x80) {
        if ((c & 0xE0) == 0xC0 && i + 1 < n) {
            const uint32_t cp = uint32_t(c & 0x1F) << 6 | (uint8_t(text[i + 1]) & 0x3F);
            i += 2;
            return cp;
        }
        if ((c & 0xF0) == 0xE0 && i + 2 < n) {
            const uint32_t cp =
                uint32_t(c & 0x0F) << 12 | uint32_t(uint8_t(text[i + 1]) & 0x3F) << 6 | (uint8_t(text[i + 2]) & 0x3F);
            i += 3;
            return cp;
        }
    }
    i += 1;
    return c;
}

static SDL_Renderer* targetRenderer(SDL_Renderer* renderer) { return renderer ? renderer : hostWindow().renderer; }

void Platform::drawTextColored(SDL_Renderer* renderer, const std::string& text, int x, int y, int size, uint8_t r,
                               uint8_t g, uint8_t b, uint8_t a) {
    SDL_Renderer* rr = targetRenderer(renderer);
    if (!rr || text.empty()) return;
    if (!initTtfFont(rr)) {
        drawText(rr, text, x, y, int(float(size) * 0.6f), size, a, 0);
        return;
    }
    const float scale = float(size) / s_uiFont.pixelHeight;
    float pen = float(x);
    const float baseline = float(y) + float(size) * 0.82f;
    SDL_SetTextureColorMod(s_uiFont.texture, r, g, b);
    SDL_SetTextureAlphaMod(s_uiFont.texture, a);
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        if (cp == 32) {
            pen += kSpaceAdvance * scale;
            continue;
        }
        if (cp < 33 || cp > 255) continue;
        const BakedGlyph& gl = s_uiFont.glyphs[cp - kFirstGlyph];
        const SDL_Rect src{gl.x0, gl.y0, gl.x1 - gl.x0, gl.y1 - gl.y0};
        const SDL_Rect dst{int(std::lround(scale * gl.xoff + pen)), int(std::lround(scale * gl.yoff + baseline)),
                           int(std::lround(float(src.w) * scale)), int(std::lround(float(src.h) * scale))};
        SDL_RenderCopy(rr, s_uiFont.texture, &src, &dst);
        pen += scale * gl.xadvance;
    }
}

void Platform::drawText(SDL_Renderer* renderer, const std::string& text, int x, int y, int charW, int charH,
                        uint8_t alpha, int advance) {
    SDL_Renderer* rr = targetRenderer(renderer);
    if (!rr || text.empty()) return;
    if (initTtfFont(rr)) {
        drawTextColored(rr, text, x, y, charH > 0 ? charH : charW, 255, 255, 255, alpha);
        return;
    }
    // The grid font belongs to the host's renderer; before the first frame
    // has loaded it, text drawn there loads it.
    HostTextures& tex = hostTextures();
    if (!tex.fontOsd && !tex.artLoaded && rr == hostWindow().renderer) tex.fontOsd = loadRgbaTexture("font_osd");
    SDL_Texture* font = tex.fontOsd;
    if (!font) return;
    int tw = 0, th = 0;
    int cw = 22, ch = 36;
    if (SDL_QueryTexture(font, nullptr, nullptr, &tw, &th) == 0 && tw >= 16 && th >= 6) {
        cw = tw / 16;
        ch = th / 6;
    }
    SDL_SetTextureColorMod(font, 255, 255, 255);
    SDL_SetTextureAlphaMod(font, alpha);
    const int step = advance > 0 ? advance : charW;
    for (size_t i = 0; i < text.size(); i++) {
        const int c = uint8_t(text[i]);
        int col = 0, row = 0;  // the space's cell for anything outside the grid
        if (c >= 32 && c <= 126) {
            col = c & 15;
            row = (c - 32) >> 4;
        }
        const SDL_Rect src{col * cw, row * ch, cw, ch};
        const SDL_Rect dst{x + int(i) * step, y, charW, charH};
        SDL_RenderCopy(rr, font, &src, &dst);
    }
}

int Platform::getTextWidth(const std::string& text, int size, int advance) {
    if (text.empty()) return 0;
    if (!s_uiFont.ready && hostWindow().renderer) initTtfFont(hostWindow().renderer);
    if (s_uiFont.ready) {
        // Summed in atlas pixels and scaled once: a width that comes out
        // whole stays whole, where a rounded per-glyph scale would land just
        // past it and the ceiling would add a pixel.
        double advance = 0;
        for (size_t i = 0; i < text.size();) {
            const uint32_t cp = nextCodePoint(text, i);
            if (cp == 32) advance += kSpaceAdvance;
            else if (cp >= 33 && cp <= 255) advance += s_uiFont.glyphs[cp - kFirstGlyph].xadvance;
        }
        return int(std::ceil(advance * size / s_uiFont.pixelHeight));
    }
    const int step = advance >= 1 ? advance : size;
    return size + int(text.size() - 1) * step;
}

}  // namespace zr
