// The on-screen message box: a framed panel near the top of the output with
// the message in the "font_osd" grid font, wrapped to the output's width
// and fading out over its last half second.

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/host_internal.h"

namespace zr {

// Splits on '\n' only: "a\n" gives ["a"] because the loop ends once start reaches the end, "\nb"
// gives ["", "b"], and empty text still gives one empty line, so the box always has at least one
// row.
static std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    if (text.empty()) lines.emplace_back();
    return lines;
}

// Breaks a line into pieces of at most `mc` characters, at the last space
// that fits when there is one.
static void wrapLine(const std::string& line, size_t mc, std::vector<std::string>& out) {
    size_t p = 0;
    while (line.size() - p > mc) {
        // Finds the last space at or before p + mc, so a space exactly mc characters in still ends
        // a full piece: mc 5, "hello world" gives "hello" and then "world". A space at p itself
        // would make an empty piece, so that case is hard-cut at mc characters instead.
        const size_t sp = line.rfind(' ', p + mc);
        if (sp != std::string::npos && sp > p) {
            out.push_back(line.substr(p, sp - p));
            p = sp + 1;
        } else {
            out.push_back(line.substr(p, mc));
            p += mc;
        }
    }
    out.push_back(line.substr(p));
}

OsdLayout layoutOsd(const std::string& text, int outW, int outH, int cw, int ch) {
    OsdLayout l;
    // Scale against a 720-pixel short side, never below 1. For example, 1080x1920 gives u 1.5 and
    // a 51-pixel line.
    float u = float(std::min(outW, outH)) / 720.0f;
    int baseLine = 34;
    if (u <= 1) u = 1;
    else baseLine = int(std::lround(34.0f * u));
    l.scale = u;

    const float cellRatio = float(cw) / float(ch);
    // Glyph width keeps the font cell's aspect at the base line height. With the 22x36 default
    // cell and a 51-pixel line, the width is round(31.2), which is 31.
    const float gw = std::max(1.0f, std::round(cellRatio * float(baseLine)));
    const float aw = 0.9f * float(outW) - 48.0f;
    // Characters per line, with a floor of 18. For example, a 1080-wide output gives aw 924 and mc
    // int(924 / 31), which is 29.
    const int mc = std::max(18, int(aw / gw));

    for (const std::string& line : splitLines(text)) wrapLine(line, size_t(mc), l.lines);

    size_t longest = 0;
    for (const std::string& line : l.lines) longest = std::max(longest, line.size());
    const float f = float(longest);
    // The 18-character floor can leave the longest line wider than the usable width. In that case
    // the glyphs shrink to fit it, and the line height follows at the same cell aspect. The 15 and
    // 26 pixel minimums can still overflow.
    if (f > 0 && aw < gw * f) {
        l.lineHeight = std::max(26, int((aw / f) / cellRatio));
        l.glyphWidth = std::max(15, int(aw / f));
    } else {
        l.lineHeight = baseLine;
        l.glyphWidth = int(gw);
    }

    const int n = int(l.lines.size());
    const int tw = int(longest) * l.glyphWidth;
    l.box.w = tw + 2 * int(22.0f * u);
    // Lines are separated by 6u gaps and padded by 12u top and bottom, the same stride drawOsd
    // uses to place each row.
    l.box.h = n * l.lineHeight + int(6.0f * u) * (n - 1) + 2 * int(12.0f * u);
    l.box.x = (outW - l.box.w) / 2;
    l.box.y = outW < outH ? std::max(56, int(0.065f * float(outH))) : std::max(28, int(0.045f * float(outH)));
    return l;
}

static void fill(const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue, int alpha) {
    SDL_SetRenderDrawColor(hostWindow().renderer, red, green, blue, Uint8(alpha));
    SDL_RenderFillRect(hostWindow().renderer, &r);
}

static void frame(const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue, int alpha) {
    SDL_SetRenderDrawColor(hostWindow().renderer, red, green, blue, Uint8(alpha));
    SDL_RenderDrawRect(hostWindow().renderer, &r);
}

int osdAlpha() {
    const HostWindow& win = hostWindow();
    if (win.osdMessage.empty()) return 0;
    const int rem = int(win.osdExpireTime - hostTicks());
    if (rem <= 0) return 0;
    // The last 499 ms fade linearly: 250 ms left gives alpha 127, and earlier the message is fully
    // opaque.
    return rem <= 499 ? rem * 255 / 500 : 255;
}

void drawOsd(int outW, int outH) {
    const HostWindow& win = hostWindow();
    const HostTextures& tex = hostTextures();
    const int a = osdAlpha();
    if (a <= 0) return;

    int cw = 22, ch = 36;
    if (tex.fontOsd) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex.fontOsd, nullptr, nullptr, &tw, &th);
        if (tw >= 1 && th >= 1) {
            // The font image is a grid of 16 columns by 6 rows. An image narrower than 16 pixels
            // or shorter than 6 gives a zero cell and falls back to the default.
            cw = tw / 16;
            ch = th / 6;
        }
        // A font image smaller than its grid has no usable cells.
        if (cw < 1 || ch < 1) {
            cw = 22;
            ch = 36;
        }
    }

    const OsdLayout l = layoutOsd(win.osdMessage, outW, outH, cw, ch);
    const float u = l.scale;
    const SDL_Rect& box = l.box;

    SDL_SetRenderDrawBlendMode(win.renderer, SDL_BLENDMODE_BLEND);
    const int d = std::max(3, int(4.0f * u));
    // The drop shadow is drawn first, offset by at least 3 pixels, so the panel covers all of it
    // but its right and bottom edges.
    fill({box.x + d, box.y + d, box.w, box.h}, 0, 0, 0, a * 160 / 255);
    fill(box, 14, 18, 26, a * 235 / 255);
    frame(box, 0, 210, 255, a * 220 / 255);
    if (u >= 1.3f) frame({box.x + 1, box.y + 1, box.w - 2, box.h - 2}, 0, 180, 230, a * 160 / 255);

    // Without a font the framed box still shows, only empty.
    if (!tex.fontOsd) return;
    SDL_SetTextureAlphaMod(tex.fontOsd, Uint8(a));
    const int padY = int(12.0f * u), gap = int(6.0f * u);
    for (size_t i = 0; i < l.lines.size(); i++) {
        const std::string& line = l.lines[i];
        const int y = box.y + padY + int(i) * (l.lineHeight + gap);
        const int x0 = box.x + (box.w - l.glyphWidth * int(line.size())) / 2;
        for (size_t j = 0; j < line.size(); j++) {
            const int code = static_cast<unsigned char>(line[j]);
            SDL_Rect src{0, 0, cw, ch};
            // Codes 32 to 126 map row by row from the first cell. Any other byte keeps src at cell
            // (0,0), which is the cell of code 32.
            if (code >= 32 && code <= 126) {
                src.x = (code % 16) * cw;
                src.y = ((code - 32) / 16) * ch;
            }
            const SDL_Rect dst{x0 + l.glyphWidth * int(j), y, l.glyphWidth, l.lineHeight};
            SDL_RenderCopy(win.renderer, tex.fontOsd, &src, &dst);
        }
    }
}

}  // namespace zr
