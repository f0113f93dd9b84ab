// Generates the host's ".rgba" pictures (touch overlay keys, D-pad, OSD
// font grid, the two bezel artworks, the window icon) at build time.
//
//   make_host_art OUT_DIR FONT_FILE
//
// writes OUT_DIR/<name>.rgba for every picture. Everything is drawn
// procedurally with signed distance functions (one analytic anti-aliasing
// rule for every edge), the text with stb_truetype from the interface font.
// The ".rgba" layout: width and height as little-endian uint32, then the
// rows top to bottom, 4 bytes per pixel in the order R, G, B, A.

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// ---- colours and images (straight alpha, floats 0..1)

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba rgb(int hex, float a = 1) {
    return {float((hex >> 16) & 255) / 255, float((hex >> 8) & 255) / 255, float(hex & 255) / 255, a};
}

Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, c.a * a}; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Image {
    int w, h;
    std::vector<Rgba> px;
    Image(int width, int height) : w(width), h(height), px(size_t(width) * height) {}
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }

    // Source-over compositing of `c` with extra coverage `k`.
    void blend(int x, int y, Rgba c, float k) {
        const float sa = c.a * clamp01(k);
        if (sa <= 0) return;
        Rgba& d = at(x, y);
        const float oa = sa + d.a * (1 - sa);
        if (oa <= 0) return;
        d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
        d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
        d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
        d.a = oa;
    }

    // Paints every pixel whose centre is inside the shape `sdf` (negative
    // inside, in pixels) with the colour `paint` gives for that point.
    void fill(const std::function<float(float, float)>& sdf, const std::function<Rgba(float, float)>& paint) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float k = clamp01(0.5f - sdf(fx, fy));
                if (k > 0) blend(x, y, paint(fx, fy), k);
            }
    }
    void fill(const std::function<float(float, float)>& sdf, Rgba c) {
        fill(sdf, [c](float, float) { return c; });
    }
    // A glow: colour with alpha falling off outside the shape over `radius`.
    void glow(const std::function<float(float, float)>& sdf, Rgba c, float radius) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const float d = sdf(x + 0.5f, y + 0.5f);
                if (d > radius) continue;
                const float t = d <= 0 ? 1 : 1 - d / radius;
                blend(x, y, c, t * t);
            }
    }

    bool save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        const uint8_t header[8] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24),
                                   uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
        out.write(reinterpret_cast<const char*>(header), 8);
        std::vector<uint8_t> row(size_t(w) * 4);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                const Rgba& c = px[size_t(y) * w + x];
                row[size_t(x) * 4 + 0] = uint8_t(std::lround(clamp01(c.r) * 255));
                row[size_t(x) * 4 + 1] = uint8_t(std::lround(clamp01(c.g) * 255));
                row[size_t(x) * 4 + 2] = uint8_t(std::lround(clamp01(c.b) * 255));
                row[size_t(x) * 4 + 3] = uint8_t(std::lround(clamp01(c.a) * 255));
            }
            out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
        }
        return bool(out);
    }
};

// ---- signed distance functions (pixels; negative inside)

using Sdf = std::function<float(float, float)>;

Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf ring(float cx, float cy, float r, float halfWidth) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

Sdf roundRect(float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

float segmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - dx * t, py - dy * t);
}

// A stroke along a polyline with round caps.
Sdf stroke(std::vector<std::pair<float, float>> pts, float halfWidth) {
    return [=](float x, float y) {
        float d = 1e9f;
        for (size_t i = 1; i < pts.size(); i++)
            d = std::min(d, segmentDistance(x, y, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second));
        return d - halfWidth;
    };
}

// A convex polygon given clockwise in screen coordinates (y down).
Sdf polygon(std::vector<std::pair<float, float>> pts) {
    return [=](float x, float y) {
        float outside = -1e9f, edge = 1e9f;
        bool inside = true;
        for (size_t i = 0; i < pts.size(); i++) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % pts.size()];
            const float ex = b.first - a.first, ey = b.second - a.second;
            const float len = std::hypot(ex, ey);
            // Outward normal of a clockwise polygon in y-down coordinates.
            const float side = ((x - a.first) * ey - (y - a.second) * ex) / len;
            outside = std::max(outside, side);
            if (side > 0) inside = false;
            edge = std::min(edge, segmentDistance(x, y, a.first, a.second, b.first, b.second));
        }
        return inside ? outside : edge;
    };
}

Sdf unite(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

// ---- the interface font

struct Font {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    bool ok = false;

    explicit Font(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
        ok = !data.empty() && stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    }

    float advance(int cp, float scale) const {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, cp, &adv, &lsb);
        return float(adv) * scale;
    }

    // Draws a code point with its pen at (penX, baseline); `scaleX` may be
    // narrower than `scale` to condense a glyph.
    void glyph(Image& img, int cp, float penX, float baseline, float scale, Rgba c, float scaleX = 0) const {
        if (scaleX <= 0) scaleX = scale;
        int x0, y0, x1, y1;
        const float subX = penX - std::floor(penX), subY = baseline - std::floor(baseline);
        stbtt_GetCodepointBitmapBoxSubpixel(&info, cp, scaleX, scale, subX, subY, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        if (gw <= 0 || gh <= 0) return;
        std::vector<uint8_t> bmp(size_t(gw) * gh);
        stbtt_MakeCodepointBitmapSubpixel(&info, bmp.data(), gw, gh, gw, scaleX, scale, subX, subY, cp);
        const int ox = int(std::floor(penX)) + x0, oy = int(std::floor(baseline)) + y0;
        for (int y = 0; y < gh; y++)
            for (int x = 0; x < gw; x++) {
                const int px = ox + x, py = oy + y;
                if (px < 0 || py < 0 || px >= img.w || py >= img.h) continue;
                img.blend(px, py, c, bmp[size_t(y) * gw + x] / 255.0f);
            }
    }

    // Text centred on (cx, cy), cap height `capPx` pixels.
    void label(Image& img, const std::string& text, float cx, float cy, float capPx, Rgba c) const {
        const float scale = capPx / capHeightUnits();
        float width = 0;
        for (char ch : text) width += advance(static_cast<unsigned char>(ch), scale);
        float pen = cx - width / 2;
        const float baseline = cy + capPx / 2;
        for (char ch : text) {
            glyph(img, static_cast<unsigned char>(ch), pen, baseline, scale, c);
            pen += advance(static_cast<unsigned char>(ch), scale);
        }
    }

    float capHeightUnits() const {
        int x0, y0, x1, y1;
        if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) && y1 > 0) return float(y1);
        int ascent, descent, gap;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        return float(ascent) * 0.7f;
    }
};

// ---- palette

const Rgba kInk = rgb(0x0E121A);      // panel ink, as the OSD box
const Rgba kSteel = rgb(0x2A3344);
const Rgba kCyan = rgb(0x00D2FF);     // the host's accent
const Rgba kEmber = rgb(0xFF7A1A);
const Rgba kGold = rgb(0xF2C14E);
const Rgba kWhite = rgb(0xFFFFFF);

// A round key: dark glassy body, accent ring, label or icon on top.
Image roundKey(int size, Rgba accent, Rgba bodyTop, Rgba bodyBottom) {
    Image img(size, size);
    const float c = size / 2.0f, r = size / 2.0f - 3;
    img.fill(circle(c, c + 2, r), rgb(0x000000, 0.45f));  // drop shadow
    img.fill(circle(c, c, r), [&](float, float y) { return mix(bodyTop, bodyBottom, clamp01(y / size)); });
    // Upper sheen.
    img.fill(subtract(circle(c, c, r - size * 0.06f), circle(c, c + size * 0.22f, r)), rgb(0xFFFFFF, 0.10f));
    img.fill(ring(c, c, r - size * 0.035f, size * 0.022f), accent);
    return img;
}

Image numberKey(const Font& font, int size, const std::string& label, Rgba accent, Rgba top, Rgba bottom) {
    Image img = roundKey(size, accent, top, bottom);
    font.label(img, label, size / 2.0f + 1, size / 2.0f + 2, size * 0.34f, rgb(0x000000, 0.5f));
    font.label(img, label, size / 2.0f, size / 2.0f, size * 0.34f, kWhite);
    return img;
}

// A rectangular key of the overlay's 12:5 proportion.
Image wideKey(int w, int h, Rgba accent) {
    Image img(w, h);
    const float r = h * 0.32f;
    img.fill(roundRect(3, 5, w - 3, h - 1, r), rgb(0x000000, 0.45f));
    img.fill(roundRect(3, 3, w - 3, h - 3, r), [&](float, float y) { return mix(kSteel, kInk, clamp01(y / h)); });
    img.fill(subtract(roundRect(3, 3, w - 3, h - 3, r), roundRect(3, 3 + h * 0.45f, w - 3, h * 1.6f, r)),
             rgb(0xFFFFFF, 0.08f));
    img.fill(subtract(roundRect(4, 4, w - 4, h - 4, r), roundRect(8, 8, w - 8, h - 8, r - 4)), accent);
    return img;
}

Image menuKey() {
    Image img = wideKey(240, 100, kCyan);
    for (int i = -1; i <= 1; i++) {
        const float y = 50 + i * 17.0f;
        img.fill(stroke({{88, y}, {152, y}}, 5), kWhite);
    }
    return img;
}

Image mapKey() {
    Image img = wideKey(240, 100, kGold);
    // A map folded in three, with a marker.
    const std::vector<std::pair<float, float>> outline = {{84, 30}, {104, 24}, {136, 32}, {156, 26},
                                                         {156, 70}, {136, 76}, {104, 68}, {84, 74}, {84, 30}};
    img.fill(polygon({{84, 30}, {104, 24}, {104, 68}, {84, 74}}), rgb(0xFFFFFF, 0.18f));
    img.fill(polygon({{136, 32}, {156, 26}, {156, 70}, {136, 76}}), rgb(0xFFFFFF, 0.18f));
    img.fill(stroke(outline, 3.2f), kWhite);
    img.fill(stroke({{104, 24}, {104, 68}}, 2.2f), kWhite);
    img.fill(stroke({{136, 32}, {136, 76}}, 2.2f), kWhite);
    img.fill(circle(121, 44, 8), kEmber);
    img.fill(polygon({{113, 47}, {129, 47}, {121, 60}}), kEmber);
    img.fill(circle(121, 44, 3.2f), kInk);
    return img;
}

Image rskKey(const Font& font) {
    Image img = wideKey(240, 100, kCyan);
    font.label(img, "0", 120, 51, 36, kWhite);
    return img;
}

// A small potion flask, centred on (cx, cy), about `s` pixels high.
void flask(Image& img, float cx, float cy, float s, Rgba liquid) {
    const Sdf body = circle(cx, cy + s * 0.14f, s * 0.30f);
    const Sdf neck = roundRect(cx - s * 0.10f, cy - s * 0.40f, cx + s * 0.10f, cy, s * 0.03f);
    img.fill(unite(body, neck), rgb(0xFFFFFF, 0.9f));
    img.fill(circle(cx, cy + s * 0.14f, s * 0.24f), [&](float, float y) {
        return y > cy + s * 0.08f ? liquid : rgb(0x1A2030, 0.9f);
    });
    img.fill(roundRect(cx - s * 0.14f, cy - s * 0.48f, cx + s * 0.14f, cy - s * 0.38f, s * 0.03f), kGold);
}

Image potionKey(bool next) {
    const int size = 128;
    Image img = roundKey(size, next ? kEmber : kCyan, kSteel, kInk);
    const float dir = next ? 1.0f : -1.0f;
    flask(img, 64 - dir * 10, 66, 56, next ? kEmber : rgb(0xE0304A));
    const float ax = 64 + dir * 30;
    img.fill(stroke({{ax - dir * 8, 50}, {ax + dir * 4, 64}, {ax - dir * 8, 78}}, 4), kWhite);
    return img;
}

Image eyeKey(bool open) {
    const int size = 128;
    Image img = roundKey(size, open ? kCyan : rgb(0x7C8799), kSteel, kInk);
    const float c = 64;
    // The eye is the lens between two circles.
    const Sdf lens = [=](float x, float y) {
        return std::max(std::hypot(x - c, y - (c + 26)) - 44, std::hypot(x - c, y - (c - 26)) - 44);
    };
    if (open) {
        img.fill(lens, kWhite);
        img.fill(circle(c, c, 14), kCyan);
        img.fill(circle(c, c, 6.5f), kInk);
        img.fill(circle(c + 4.5f, c - 4.5f, 3), kWhite);
    } else {
        // A closed lid with lashes.
        std::vector<std::pair<float, float>> lid;
        for (int i = 0; i <= 16; i++) {
            const float t = -1 + i / 8.0f;
            lid.push_back({c + t * 34, c + 2 + 14 * (1 - t * t)});
        }
        img.fill(stroke(lid, 3.5f), kWhite);
        for (float t : {-0.6f, -0.2f, 0.2f, 0.6f}) {
            const float x = c + t * 34, y = c + 2 + 14 * (1 - t * t);
            img.fill(stroke({{x, y}, {x + t * 8, y + 11}}, 2.6f), kWhite);
        }
    }
    return img;
}

Image glow() {
    const int size = 256;
    Image img(size, size);
    const float c = size / 2.0f;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            // A soft halo peaking at the key's rim (about 1/1.35 of the side).
            const float rim = std::exp(-std::pow((d - 0.74f) / 0.13f, 2.0f));
            const float halo = clamp01(1 - d) * 0.35f;
            const float a = clamp01(rim * 0.9f + halo);
            img.at(x, y) = withAlpha(mix(kCyan, kWhite, rim * 0.35f), a);
        }
    return img;
}

Image dpadBase() {
    const int size = 384;
    Image img(size, size);
    const float c = size / 2.0f, r = c - 4;
    img.fill(circle(c, c + 3, r), rgb(0x000000, 0.45f));
    img.fill(circle(c, c, r), [&](float, float y) { return mix(kSteel, kInk, clamp01(y / size)); });
    img.fill(ring(c, c, r - 6, 4), kCyan);
    const float arm = r * 0.30f, len = r * 0.80f;
    const Sdf cross = unite(roundRect(c - arm, c - len, c + arm, c + len, 14),
                            roundRect(c - len, c - arm, c + len, c + arm, 14));
    img.fill(cross, rgb(0x0A0D14, 0.85f));
    img.fill(subtract(cross, [&](float x, float y) { return cross(x, y) + 4; }), rgb(0xFFFFFF, 0.12f));
    img.fill(circle(c, c, arm * 0.55f), rgb(0x1B2230));
    // Direction marks near the arm ends.
    const float t = len - 26;
    img.fill(polygon({{c, c - t - 14}, {c + 14, c - t + 6}, {c - 14, c - t + 6}}), rgb(0xFFFFFF, 0.75f));
    img.fill(polygon({{c, c + t + 14}, {c - 14, c + t - 6}, {c + 14, c + t - 6}}), rgb(0xFFFFFF, 0.75f));
    img.fill(polygon({{c - t - 14, c}, {c - t + 6, c - 14}, {c - t + 6, c + 14}}), rgb(0xFFFFFF, 0.75f));
    img.fill(polygon({{c + t + 14, c}, {c + t - 6, c + 14}, {c + t - 6, c - 14}}), rgb(0xFFFFFF, 0.75f));
    return img;
}

// Drawn pointing up; the presenter rotates it.
Image dpadArrow() {
    const int size = 128;
    Image img(size, size);
    // An arrowhead with a notch: two triangles, since `polygon` takes convex shapes.
    const Sdf arrow = unite(polygon({{64, 14}, {112, 96}, {64, 78}}), polygon({{64, 14}, {64, 78}, {16, 96}}));
    img.glow(arrow, withAlpha(kCyan, 0.8f), 14);
    img.fill(arrow, [](float, float y) { return mix(kWhite, kCyan, clamp01((y - 14) / 82)); });
    return img;
}

// Printable ASCII 32..126 in 16 columns by 6 rows, white with coverage in
// alpha; the cells keep the 22:36 proportion the OSD expects.
Image osdFont(const Font& font) {
    const int cw = 44, ch = 72;
    Image img(cw * 16, ch * 6);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    // The glyphs nearly fill their cells: the grid is monospaced, and small
    // glyphs in wide cells read as letter-spaced text.
    const float em = 66.0f;
    const float scale = em / float(ascent - descent);
    const float baseline = (ch - em) / 2 + float(ascent) * scale;
    for (int code = 33; code <= 126; code++) {
        const int col = code % 16, row = (code - 32) / 16;
        float sx = scale;
        const float adv = font.advance(code, sx);
        if (adv > cw - 2) sx *= float(cw - 2) / adv;  // W and M are condensed into their cell
        const float pen = col * cw + (cw - font.advance(code, sx)) / 2;
        font.glyph(img, code, pen, row * ch + baseline, scale, kWhite, sx);
    }
    return img;
}

// ---- bezels: 1920 x 1080, the outer 555-pixel strips are the side panels

constexpr int kBezelW = 1920, kBezelH = 1080, kPanel = 555;

float fbm(float x, float y, float z, int octaves) {
    return stb_perlin_fbm_noise3(x, y, z, 2.0f, 0.5f, octaves);
}

// Distance from the panel's inner edge, mirrored so both panels match.
float innerDistance(int x) { return x < kBezelW / 2 ? float(kPanel - x) : float(x - (kBezelW - kPanel)); }

// Mirrored x: 0 at the outer edge, kPanel at the inner edge.
float panelX(int x) { return x < kBezelW / 2 ? float(x) : float(kBezelW - 1 - x); }

// "Ashen Vale": dusk violet rising to embers, drifting sparks, a rune
// circle in each panel and a gilded inner border.
Image bezelVeltor() {
    Image img(kBezelW, kBezelH);
    for (int y = 0; y < kBezelH; y++)
        for (int x = 0; x < kBezelW; x++) {
            const float px = panelX(x), t = float(y) / kBezelH;
            const float n = fbm(px / 260.0f, y / 260.0f, 0.3f, 5);
            const float smoke = clamp01(0.5f + 0.9f * fbm(px / 120.0f + 7, y / 180.0f - t, 1.7f, 4));
            Rgba c = mix(rgb(0x120A24), rgb(0x2A1030), t);
            c = mix(c, rgb(0x5A1A14), smoothstep(0.55f, 1.0f, t) * 0.9f);  // ember glow below
            c = mix(c, rgb(0x3B2A5C), smoke * 0.35f * (1 - t));
            const float v = 0.85f + 0.3f * n;
            img.at(x, y) = {c.r * v, c.g * v, c.b * v, 1};
        }
    // Sparks: a fixed pseudo-random field, brighter near the bottom.
    uint32_t seed = 0x9E3779B9u;
    auto rnd = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return float(seed & 0xFFFFFF) / float(0x1000000);
    };
    for (int i = 0; i < 260; i++) {
        const float px = rnd() * (kPanel - 40) + 10, py = std::pow(rnd(), 0.6f) * kBezelH;
        const float r = 1.2f + rnd() * 2.6f;
        const Rgba col = mix(kEmber, kGold, rnd());
        for (int side = 0; side < 2; side++) {
            const float x = side ? kBezelW - 1 - px : px;
            const int x0 = std::max(0, int(x - 14)), x1 = std::min(kBezelW - 1, int(x + 14));
            const int y0 = std::max(0, int(py - 14)), y1 = std::min(kBezelH - 1, int(py + 14));
            for (int yy = y0; yy <= y1; yy++)
                for (int xx = x0; xx <= x1; xx++) {
                    const float d = std::hypot(xx + 0.5f - x, yy + 0.5f - py);
                    const float halo = 0.35f * std::exp(-d / (r * 2.2f)) * clamp01(1 - d / 14);
                    img.blend(xx, yy, col, clamp01(1.2f - d / r) + halo);
                }
        }
    }
    // A rune circle in the middle of each panel.
    const float cy = kBezelH * 0.42f;
    for (int side = 0; side < 2; side++) {
        const float cx = side ? kBezelW - kPanel / 2.0f : kPanel / 2.0f;
        Image& im = img;
        auto local = [&](Sdf s) {
            // Only the panel's own area is touched.
            return [=](float x, float y) { return (x < kPanel || x > kBezelW - kPanel) ? s(x, y) : 1e9f; };
        };
        im.glow(local(ring(cx, cy, 170, 2)), withAlpha(kGold, 0.35f), 26);
        im.fill(local(ring(cx, cy, 170, 2.2f)), withAlpha(kGold, 0.9f));
        im.fill(local(ring(cx, cy, 148, 1.2f)), withAlpha(kGold, 0.6f));
        std::vector<std::pair<float, float>> star;
        for (int k = 0; k <= 7; k++) {
            const float a = float(M_PI) * (-0.5f + k * 4 / 7.0f);
            star.push_back({cx + 140 * std::cos(a), cy + 140 * std::sin(a)});
        }
        im.glow(local(stroke(star, 1.5f)), withAlpha(kEmber, 0.5f), 16);
        im.fill(local(stroke(star, 1.8f)), withAlpha(kGold, 0.85f));
        for (int k = 0; k < 7; k++) {
            const float a = float(M_PI) * (-0.5f + k * 2 / 7.0f);
            im.fill(local(circle(cx + 170 * std::cos(a), cy + 170 * std::sin(a), 7)), kGold);
            im.fill(local(circle(cx + 170 * std::cos(a), cy + 170 * std::sin(a), 3.5f)), rgb(0x2A1030));
        }
        im.glow(local(circle(cx, cy, 20)), withAlpha(kEmber, 0.7f), 60);
        im.fill(local(circle(cx, cy, 12)), mix(kGold, kWhite, 0.4f));
    }
    // Gilded border along the inner edges, with a shadow cast on the panel.
    for (int y = 0; y < kBezelH; y++)
        for (int x = 0; x < kBezelW; x++) {
            const float d = innerDistance(x);  // > 0 inside the panel
            if (d < -2 || d > 60) continue;
            img.blend(x, y, rgb(0x000000), 0.55f * clamp01(1 - d / 60));
            img.blend(x, y, kGold, clamp01(1.5f - std::fabs(d - 10)));
            img.blend(x, y, withAlpha(kGold, 0.55f), clamp01(1.0f - std::fabs(d - 18)));
            img.blend(x, y, rgb(0x000000), clamp01(1.5f - std::fabs(d - 2)));
        }
    return img;
}

// "Dark slate": layered stone with faint strata, a bevel towards the game,
// screws at the corners and a thin cyan light line.
Image bezelSlate() {
    Image img(kBezelW, kBezelH);
    for (int y = 0; y < kBezelH; y++)
        for (int x = 0; x < kBezelW; x++) {
            const float px = panelX(x);
            const float strata = fbm(px / 900.0f, y / 90.0f, 3.1f, 4);
            const float grain = fbm(px / 40.0f, y / 40.0f, 8.2f, 3);
            // Light falls from the top and dies towards the outer edge.
            const float light = 1.0f - 0.35f * float(y) / kBezelH - 0.25f * smoothstep(120, 0, px);
            const float v = (0.16f + 0.05f * strata + 0.025f * grain) * light;
            img.at(x, y) = {v * 0.92f, v * 0.98f, v * 1.10f, 1};
        }
    for (int y = 0; y < kBezelH; y++)
        for (int x = 0; x < kBezelW; x++) {
            const float d = innerDistance(x);
            if (d < -2 || d > 70) continue;
            // Bevel: light on the outer lip, dark in the groove next to the game.
            img.blend(x, y, rgb(0x000000), 0.6f * clamp01(1 - d / 70));
            img.blend(x, y, rgb(0x8A96A8, 0.5f), clamp01(1.0f - std::fabs(d - 30) / 3));
            img.blend(x, y, withAlpha(kCyan, 0.9f), clamp01(1.2f - std::fabs(d - 8)));
            img.blend(x, y, withAlpha(kCyan, 0.25f), clamp01(1 - std::fabs(d - 8) / 8));
        }
    for (int side = 0; side < 2; side++)
        for (float sy : {90.0f, kBezelH - 90.0f}) {
            const float sx = side ? kBezelW - kPanel + 100.0f : kPanel - 100.0f;
            auto local = [&](Sdf s) {
                return [=](float x, float y) { return (x < kPanel || x > kBezelW - kPanel) ? s(x, y) : 1e9f; };
            };
            img.fill(local(circle(sx + 2, sy + 3, 16)), rgb(0x000000, 0.5f));
            img.fill(local(circle(sx, sy, 16)), [&](float, float y) { return mix(rgb(0x9AA4B4), rgb(0x3A4250), clamp01((y - sy + 16) / 32)); });
            img.fill(local(stroke({{sx - 9, sy - 9}, {sx + 9, sy + 9}}, 2.2f)), rgb(0x20252E));
        }
    return img;
}

// The window icon: a flame over a dark emblem.
Image appIcon() {
    const int size = 256;
    Image img(size, size);
    img.fill(roundRect(8, 8, 248, 248, 52), [&](float, float y) { return mix(rgb(0x2A1030), rgb(0x120A24), y / size); });
    img.fill(subtract(roundRect(8, 8, 248, 248, 52), roundRect(16, 16, 240, 240, 44)), kGold);
    // Teardrop flames: a circle joined to its tip.
    auto flame = [](float cx, float cy, float r, float tip) {
        return [=](float x, float y) {
            const float dc = std::hypot(x - cx, y - cy) - r;
            const float k = clamp01((cy - y) / (cy - tip));
            const float width = r * (1 - k) * (1 - k * 0.2f);
            const float dt = (y < cy && y > tip) ? std::fabs(x - cx) - width : 1e9f;
            return std::min(dc, dt);
        };
    };
    const Sdf outer = flame(128, 160, 62, 36), inner = flame(128, 178, 36, 92);
    img.glow(outer, withAlpha(kEmber, 0.6f), 24);
    img.fill(outer, [](float, float y) { return mix(kGold, kEmber, clamp01((y - 40) / 180)); });
    img.fill(inner, [](float, float y) { return mix(kWhite, kGold, clamp01((y - 92) / 110)); });
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s OUT_DIR FONT_FILE\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const Font font(argv[2]);
    if (!font.ok) {
        fprintf(stderr, "make_host_art: cannot read the font %s\n", argv[2]);
        return 1;
    }

    const Rgba fireTop = rgb(0xC2481A), fireBottom = rgb(0x5A1A0C);
    struct Job {
        const char* name;
        std::function<Image()> make;
    };
    const Job jobs[] = {
        {"btn_5", [&] { return numberKey(font, 192, "5", kGold, fireTop, fireBottom); }},
        {"btn_1", [&] { return numberKey(font, 160, "1", kCyan, kSteel, kInk); }},
        {"btn_3", [&] { return numberKey(font, 160, "3", kCyan, kSteel, kInk); }},
        {"btn_7", [&] { return numberKey(font, 160, "7", kCyan, kSteel, kInk); }},
        {"btn_9", [&] { return numberKey(font, 160, "9", kCyan, kSteel, kInk); }},
        {"btn_rsk_round", [&] { return numberKey(font, 160, "0", kCyan, kSteel, kInk); }},
        {"btn_rsk", [&] { return rskKey(font); }},
        {"btn_menu", menuKey},
        {"btn_map", mapKey},
        {"btn_prev", [] { return potionKey(false); }},
        {"btn_next", [] { return potionKey(true); }},
        {"btn_eye_open", [] { return eyeKey(true); }},
        {"btn_eye_closed", [] { return eyeKey(false); }},
        {"btn_glow", glow},
        {"dpad_base", dpadBase},
        {"dpad_arrow_active", dpadArrow},
        {"font_osd", [&] { return osdFont(font); }},
        {"bezel_veltor", bezelVeltor},
        {"bezel_slate", bezelSlate},
        {"app_icon", appIcon},
    };
    for (const Job& job : jobs) {
        const std::string path = out + "/" + job.name + ".rgba";
        if (!job.make().save(path)) {
            fprintf(stderr, "make_host_art: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
