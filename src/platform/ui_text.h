// The interface font: a TrueType font baked once into a 1024 x 1024 glyph
// atlas (code points 32..255 at 48 pixels), drawn scaled; the "font_osd"
// bitmap grid stands in when the font is missing or cannot be baked.
// Main thread only (it uses the renderer). Internal to src/platform and its
// tests; others draw through Platform::drawText/drawTextColored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace zr {

// One baked glyph, laid out like stb_truetype's stbtt_bakedchar: its box in
// the atlas, its offset from the pen on the baseline, and its advance, in
// atlas pixels (48-pixel font).
struct BakedGlyph {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance;
};

constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 224;  // 32..255

struct UiFontState {
    bool attempted = false;  // a bake was tried since start or the last release
    bool ready = false;      // the atlas is usable
    SDL_Texture* texture = nullptr;
    BakedGlyph glyphs[kGlyphCount] = {};
    float pixelHeight = 48.0f;
    int atlasWidth = 1024;
    int atlasHeight = 1024;
};

extern UiFontState s_uiFont;

// Destroys the atlas and forgets the attempt (platform shutdown).
void releaseTtfFont();

// The next code point of UTF-8 text at `i`, advancing `i`: one-, two- and
// three-byte sequences decode (continuation bytes unchecked); any other byte
// is the code point of its own value.
uint32_t nextCodePoint(const std::string& text, size_t& i);

}  // namespace zr
