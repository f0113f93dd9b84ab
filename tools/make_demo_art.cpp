// make_demo_art OUT_DIR
//
// Paints the demo MIDlet's images, pixel by pixel, and writes them as PNG
// files into OUT_DIR: the tile sheet, the hero's sprite sheet, the fire
// spark, the heart, the title and prompt lettering and the icon. The
// output is the same on every run (fixed noise seed).
//
// Colours that the demo's tests look for are fixed here and listed in
// demo/README.md: the hero's belt and the spark's core appear nowhere else.

#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The hero's sprite draws this colour last, after the outline, so all eight belt pixels keep it
// exactly.
constexpr uint32_t kBelt = 0xFFC21E7A;       // hero's belt: 8 pixels on row 10, columns 4..11
constexpr uint32_t kSparkCore = 0xFFFFF4C0;  // spark's opaque centre

constexpr uint32_t kOutline = 0xFF1A1A2A;
constexpr uint32_t kClear = 0x00000000;

// Pixels are stored row-major at index y * w + x. Reads outside the picture return kClear and
// writes outside it are dropped, so the drawing helpers may run past the edges.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;  // 0xAARRGGBB

    Picture(int w, int h, uint32_t fill = kClear) : w(w), h(h), px(size_t(w) * h, fill) {}
    uint32_t get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? kClear : px[size_t(y) * w + x]; }
    void set(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    }
    void rect(int x, int y, int rw, int rh, uint32_t c) {
        for (int j = y; j < y + rh; j++)
            for (int i = x; i < x + rw; i++) set(i, j, c);
    }
    // Dark outline around every opaque shape, in the transparent pixels only.
    void outline(uint32_t c) {
        // Reads come from a snapshot, so outline pixels just painted never count as opaque
        // neighbours. Without it the outline would creep across the transparent area in scan
        // order. Only fully opaque neighbours (alpha 255) trigger it, and any pixel with nonzero
        // alpha is left alone.
        Picture copy = *this;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                if (copy.get(x, y) >> 24) continue;
                if ((copy.get(x - 1, y) >> 24) == 255 || (copy.get(x + 1, y) >> 24) == 255 ||
                    (copy.get(x, y - 1) >> 24) == 255 || (copy.get(x, y + 1) >> 24) == 255)
                    set(x, y, c);
            }
    }
    // Reorders 0xAARRGGBB into the R, G, B, A bytes stb expects, with a row stride of w * 4; kBelt
    // becomes C2 1E 7A FF. Returns false when stbi_write_png reports 0.
    bool save(const std::string& path) const {
        std::vector<uint8_t> rgba(px.size() * 4);
        for (size_t i = 0; i < px.size(); i++) {
            rgba[4 * i] = uint8_t(px[i] >> 16);
            rgba[4 * i + 1] = uint8_t(px[i] >> 8);
            rgba[4 * i + 2] = uint8_t(px[i]);
            rgba[4 * i + 3] = uint8_t(px[i] >> 24);
        }
        return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
    }
};

// A linear congruential generator with a fixed start, giving the same sequence on every run. Each
// call advances the shared seed, so reordering or adding noise calls changes every tile drawn
// after it. The result is in 0..n-1.
uint32_t s_seed = 0x2545F491;
int noise(int n) {
    s_seed = s_seed * 1103515245u + 12345u;
    return int((s_seed >> 16) % uint32_t(n));
}

// ---- tiles: grass, flowers, tree, water, path, bush, wall, ash (16 x 16 each)

void grass(Picture& p, int ox) {
    p.rect(ox, 0, 16, 16, 0xFF4C9A3C);
    for (int i = 0; i < 14; i++) {
        // y is limited to 0..14 so the second tuft pixel at y + 1 stays inside the tile.
        const int x = ox + noise(16), y = noise(15);
        p.set(x, y, 0xFF3E8532);
        p.set(x, y + 1, noise(2) ? 0xFF63B04E : 0xFF3E8532);
    }
}

void flowers(Picture& p, int ox) {
    grass(p, ox);
    // Every spot sits at least one pixel from the tile edges, so the four petals stay in this
    // tile. Petal colour alternates with the spot's index.
    const int spots[][2] = {{3, 3}, {11, 5}, {6, 10}, {12, 12}, {2, 13}};
    for (int i = 0; i < 5; i++) {
        const int x = ox + spots[i][0], y = spots[i][1];
        const uint32_t petal = i % 2 ? 0xFFF5E14A : 0xFFE8505B;
        p.set(x - 1, y, petal), p.set(x + 1, y, petal), p.set(x, y - 1, petal), p.set(x, y + 1, petal);
        p.set(x, y, 0xFFFFF7D0);
    }
}

// Scans a box one pixel beyond the radius and paints a pixel when its centre (x + 0.5, y + 0.5)
// lies within r. For the canopy disc(ox + 8, 7, 7) that gives columns ox + 1..ox + 14 and rows
// 0..13.
void disc(Picture& p, double cx, double cy, double r, uint32_t c) {
    for (int y = int(cy - r - 1); y <= int(cy + r + 1); y++)
        for (int x = int(cx - r - 1); x <= int(cx + r + 1); x++)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) p.set(x, y, c);
}

void tree(Picture& p, int ox) {
    grass(p, ox);
    p.rect(ox + 6, 10, 4, 6, 0xFF6B4423);
    p.rect(ox + 7, 10, 1, 6, 0xFF7F5530);
    // The later, smaller discs paint over the earlier ones, leaving a dark rim, a mid layer and a
    // highlight.
    disc(p, ox + 8, 7, 7, 0xFF1F4D1E);
    disc(p, ox + 8, 6.5, 6, 0xFF2E6B2A);
    disc(p, ox + 6, 4.5, 2.5, 0xFF3F8A38);
    p.set(ox + 10, 8, 0xFF3F8A38), p.set(ox + 4, 9, 0xFF24582A);
}

void water(Picture& p, int ox) {
    p.rect(ox, 0, 16, 16, 0xFF2F6FC2);
    // Ripple rows start at y = 2, 7 and 12. Where (x + y) % 8 < 3, the pixel is lit one row lower
    // in alternate groups of three columns, so the lowest row used is 13.
    for (int y = 2; y < 16; y += 5)
        for (int x = 0; x < 16; x++)
            if ((x + y) % 8 < 3) p.set(ox + x, y + ((x / 3) % 2), 0xFF4A86D4);
}

void path(Picture& p, int ox) {
    p.rect(ox, 0, 16, 16, 0xFFC9A66B);
    for (int i = 0; i < 9; i++) p.set(ox + noise(16), noise(16), noise(2) ? 0xFFAE8B52 : 0xFFDDBE84);
}

void bush(Picture& p, int ox) {
    grass(p, ox);
    disc(p, ox + 8, 9, 6.5, 0xFF234F1C);
    disc(p, ox + 8, 8.5, 5.5, 0xFF3F7F2F);
    disc(p, ox + 6, 6.5, 2, 0xFF5C9C42);
    p.set(ox + 10, 10, 0xFFD13B3B), p.set(ox + 5, 11, 0xFFD13B3B), p.set(ox + 9, 6, 0xFFD13B3B);
}

void wall(Picture& p, int ox) {
    p.rect(ox, 0, 16, 16, 0xFF5E5E5E);
    // Four courses of four rows: a light top row, two mid rows, and a fourth row left base grey as
    // mortar. Odd courses shift by 4.
    for (int row = 0; row < 4; row++) {
        const int shift = row % 2 ? 4 : 0;
        // Bricks are 7 wide with a one-pixel gap. b = -1 covers the part-brick at the left of
        // shifted courses. The x check is in tile coordinates, so bricks never spill into the
        // neighbouring tiles of the wide sheet, which picture clipping alone would allow.
        for (int b = -1; b < 2; b++) {
            const int x0 = b * 8 + shift;
            for (int y = row * 4; y < row * 4 + 3; y++)
                for (int x = x0; x < x0 + 7; x++)
                    if (x >= 0 && x < 16) p.set(ox + x, y, (y == row * 4) ? 0xFFA3A3A3 : 0xFF8A8A8A);
        }
    }
}

void ash(Picture& p, int ox) {
    p.rect(ox, 0, 16, 16, 0xFF4A423A);
    // noise(3) is nonzero two times in three, so about a third of the specks are ember-coloured.
    for (int i = 0; i < 12; i++) p.set(ox + noise(16), noise(16), noise(3) ? 0xFF37312B : 0xFF8A4A2A);
    disc(p, ox + 8, 9, 3, 0xFF2B2622);
}

// ---- the hero: 4 directions (down, up, left, right) in columns, 2 walk frames in rows

void hero(Picture& p, int dir, int frame) {
    // Each frame is drawn into its own 16 x 16 picture, so the outline sees only this sprite. The
    // copy below includes the transparent pixels.
    const int ox = dir * 16, oy = frame * 16;
    Picture s(16, 16);
    const uint32_t hair = 0xFF6A3B1C, skin = 0xFFF2C191, tunic = 0xFF2F55B5, tunicDark = 0xFF233F8A;
    const uint32_t legs = 0xFF3A2A1A, boots = 0xFF24170E, eye = 0xFF101018;
    s.rect(5, 0, 6, 1, hair);
    s.rect(4, 1, 8, 2, hair);
    s.rect(4, 3, 8, 4, skin);
    switch (dir) {
    // Facing down, the top face row is repainted as a fringe. Facing up, the whole face becomes
    // hair. The side views keep one eye, with hair over the back half.
    case 0: s.set(6, 4, eye), s.set(9, 4, eye), s.rect(4, 3, 8, 1, hair); break;
    case 1: s.rect(4, 3, 8, 4, hair); break;
    case 2: s.set(5, 4, eye), s.rect(8, 3, 4, 3, hair); break;
    case 3: s.set(10, 4, eye), s.rect(4, 3, 4, 3, hair); break;
    }
    s.rect(4, 7, 8, 3, tunic);
    s.rect(4, 11, 8, 2, tunic);
    s.rect(4, 12, 8, 1, tunicDark);
    // Arms swing with the walk.
    const int armY = frame ? 9 : 8;
    // The hands sit at rows 9 and 10, swapping sides between frames. Row 10 between tunic and
    // skirt stays transparent until the outline fills it.
    s.rect(3, 7, 1, 2, tunicDark), s.set(3, armY + 1, skin);
    s.rect(12, 7, 1, 2, tunicDark), s.set(12, (frame ? 8 : 9) + 1, skin);
    // Frame 1 spreads the legs one pixel further apart (columns 4 and 10 instead of 5 and 9) for
    // the stride.
    const int l0 = frame ? 4 : 5, l1 = frame ? 10 : 9;
    s.rect(l0, 13, 2, 2, legs), s.rect(l1, 13, 2, 2, legs);
    s.rect(l0, 15, 2, 1, boots), s.rect(l1, 15, 2, 1, boots);
    s.outline(kOutline);
    // Last, over the outline that filled the gap between tunic and skirt.
    s.rect(4, 10, 8, 1, kBelt);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) p.set(ox + x, oy + y, s.get(x, y));
}

// ---- the fire spark: an opaque core in a glow that fades to transparent

Picture spark() {
    Picture p(24, 24);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++) {
            // The distance is measured to pixel corners around (12, 12). At d = 7.5, t = 0.5,
            // alpha = 58, green = 135 and blue = 50. Alpha never exceeds 230 outside the core.
            const double d = std::hypot(x - 12, y - 12);
            if (d < 3) {
                p.set(x, y, kSparkCore);
                continue;
            }
            if (d >= 12) continue;
            const double t = (d - 3) / 9;  // 0 at the core, 1 at the rim
            const int a = int(std::lround(230 * (1 - t) * (1 - t)));
            const int r = 255, g = int(std::lround(210 - 150 * t)), b = int(std::lround(90 - 80 * t));
            p.set(x, y, uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
        }
    return p;
}

Picture heart() {
    static const char* rows[] = {
        ".##...##.", "####.####", "#########", "#########", ".#######.", "..#####..", "...###...", "....#....",
    };
    Picture p(9, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 9; x++)
            if (rows[y][x] == '#') p.set(x, y, (y < 2 && (x == 1 || x == 6)) ? 0xFFFF9AA2 : 0xFFE02A3C);
    // Soft edge: half-transparent red around the shape.
    Picture copy = p;
    // Like outline(), this reads a snapshot, but any nonzero alpha counts as a neighbour. The edge
    // colour has alpha 0x80.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 9; x++)
            if (!(copy.get(x, y) >> 24) && ((copy.get(x - 1, y) >> 24) || (copy.get(x + 1, y) >> 24) ||
                                            (copy.get(x, y - 1) >> 24) || (copy.get(x, y + 1) >> 24)))
                p.set(x, y, 0x80A01020);
    return p;
}

// ---- lettering: a 5 x 7 pixel font, scaled, with outline and a soft shadow

const char* glyph(char c) {
    // Each glyph is 35 characters, 7 rows of 5, with '1' for ink. Any other character, space
    // included, returns nullptr and leaves an empty cell.
    switch (c) {
    case 'R': return "11110100011000111110101001001010001";
    case 'P': return "11110100011000111110100001000010000";
    case 'G': return "01110100011000010111100011000101111";
    case 'Q': return "01110100011000110001101011001001101";
    case 'U': return "10001100011000110001100011000101110";
    case 'E': return "11111100001000011110100001000011111";
    case 'S': return "01111100001000001110000010000111110";
    case 'T': return "11111001000010000100001000010000100";
    case '5': return "11111100001111000001000011000101110";
    default: return nullptr;  // space
    }
}

Picture lettering(const std::string& text, int scale, uint32_t ink, uint32_t outline) {
    const int pad = 3;
    // Each character takes 6 cells (5 plus a gap), minus the last gap, plus pad on both sides.
    // "PRESS 5" at scale 2 gives 7 * 12 - 2 + 6 = 88 by 20. The pad leaves room for the 2-pixel
    // shadow.
    Picture p(int(text.size()) * 6 * scale - scale + 2 * pad, 7 * scale + 2 * pad);
    // Shadow first, offset by two pixels, then the letters.
    for (int pass = 0; pass < 2; pass++) {
        // rect overwrites without blending, so ink replaces the shadow where they overlap. The
        // shadow's alpha 0x60 is not opaque, so it gets no outline. Outline pixels also never land
        // on the shadow, which is not transparent.
        const int off = pass == 0 ? 2 : 0;
        const uint32_t c = pass == 0 ? 0x60000000u : ink;
        for (size_t i = 0; i < text.size(); i++) {
            const char* g = glyph(text[i]);
            if (!g) continue;
            for (int gy = 0; gy < 7; gy++)
                for (int gx = 0; gx < 5; gx++)
                    if (g[gy * 5 + gx] == '1')
                        p.rect(pad + off + (int(i) * 6 + gx) * scale, pad + off + gy * scale, scale, scale, c);
        }
    }
    p.outline(outline);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_demo_art OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];

    // Tile n starts at x = n * 16. This drawing order also fixes which noise values each tile
    // gets.
    Picture tiles(8 * 16, 16);
    grass(tiles, 0);
    flowers(tiles, 16);
    tree(tiles, 32);
    water(tiles, 48);
    path(tiles, 64);
    bush(tiles, 80);
    wall(tiles, 96);
    ash(tiles, 112);

    Picture heroes(4 * 16, 2 * 16);
    for (int dir = 0; dir < 4; dir++)
        for (int frame = 0; frame < 2; frame++) hero(heroes, dir, frame);

    // The icon is the top-left cell of the hero sheet: facing down, frame 0.
    Picture icon(16, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) icon.set(x, y, heroes.get(x, y));

    struct Output {
        const char* name;
        Picture pic;
    };
    const Output outputs[] = {
        {"tiles.png", tiles},
        {"hero.png", heroes},
        {"spark.png", spark()},
        {"heart.png", heart()},
        {"title.png", lettering("RPG QUEST", 4, 0xFFF2C53D, 0xFF40200A)},
        {"prompt.png", lettering("PRESS 5", 2, 0xFFFFFFFF, 0xFF202040)},
        {"icon.png", icon},
    };
    // Stops at the first failed write; files already written stay. OUT_DIR is not created here.
    for (const Output& o : outputs) {
        if (!o.pic.save(out + "/" + o.name)) {
            fprintf(stderr, "make_demo_art: cannot write %s/%s\n", out.c_str(), o.name);
            return 1;
        }
    }
    return 0;
}
