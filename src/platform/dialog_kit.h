// What every host dialog draws with, in renderer output pixels: colours,
// the rectangles clicks are tested against, filled and framed boxes, text
// (plain, centred, wrapped, shrunk to fit) and the one scale rule.
//
// Invariants:
// - The measure follows the drawing: textWidth is what text() draws, with
//   the TrueType font or, without it, the bitmap cells drawTextColored uses
//   (0.6 x size wide). A measuring pass uses the same renderer and so the
//   same font as the drawing pass, and draws nothing.
// - Sizes scale by an exact fraction: min(width, height) / 720, never below
//   612 / 720 (0.85), and a scaled size is floor(v * fraction). A float
//   scale would land a pixel short on exact products (840 / 720 x 18).
// - A hit rectangle holds its edges: x..x+w and y..y+h are inside.
// Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

struct Colour {
    uint8_t r, g, b, a = 255;
};

struct HitRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool shown = false;  // drawn in the last frame: only then can it be hit
    bool contains(int px, int py) const { return shown && px >= x && px <= x + w && py >= y && py <= y + h; }
};

inline HitRect hitRect(int x, int y, int w, int h) { return {x, y, w, h, true}; }
inline HitRect hitRect(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h, true}; }

struct DialogScale {
    int num = 612, den = 720;
    static DialogScale forOutput(int width, int height);
    int operator()(int v) const { return int(int64_t(v) * num / den); }
    float factor() const { return float(num) / float(den); }
};

// floor(v * percent / 100), for proportions of the output.
inline int percentOf(int v, int percent) { return int(int64_t(v) * percent / 100); }

// Every text a dialog draws with a box it must stay inside; recorded only
// while s_dialogTextLog points somewhere (tests check the layout).
struct DialogText {
    std::string text;
    int x, y, size;
    SDL_Rect box;
};
extern std::vector<DialogText>* s_dialogTextLog;

// One pass over a dialog. A null renderer or a measuring pass draws nothing.
struct DialogCanvas {
    SDL_Renderer* renderer = nullptr;
    bool measuring = false;

    void fill(const SDL_Rect& r, Colour c) const;
    void frame(const SDL_Rect& r, Colour c) const;
    void box(const SDL_Rect& r, Colour fillColour, Colour border) const {
        fill(r, fillColour);
        frame(r, border);
    }
    int textWidth(const std::string& t, int size) const;
    void text(const std::string& t, int x, int y, int size, Colour c) const;
    // The same, recorded with the box it must stay inside.
    void text(const std::string& t, int x, int y, int size, Colour c, const SDL_Rect& box) const;
    // Centred between left and left + width.
    void centred(const std::string& t, int left, int width, int y, int size, Colour c) const;
    // Lines of `t` that each fit `width` at `size`: broken at spaces and
    // '\n'; a word wider than the whole width is broken between code points.
    std::vector<std::string> wrap(const std::string& t, int size, int width) const;
    // The largest size from `size` down to `least` at which `t` fits `width`.
    int fittingSize(const std::string& t, int size, int least, int width) const;

private:
    bool drawing() const { return renderer && !measuring; }
};

}  // namespace zr
