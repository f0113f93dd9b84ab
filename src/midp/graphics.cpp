// The drawing routines behind javax.microedition.lcdui.Graphics.
//
// Every routine works in translated target coordinates held in 64 bits and
// clips once against the clip rectangle and the target; the hot loops then
// walk whole rows with running pointers and never test a pixel's position
// (drawLine, which plots point by point, is the one exception).

#include "midp/graphics.h"

#include <algorithm>
#include <cstring>

#include "midp/framebuffer.h"

namespace zr {

void ImageObj::trace(std::vector<Object*>& out) const {
    if (graphics) out.push_back(graphics);
}

void GraphicsObj::trace(std::vector<Object*>& out) const {
    if (target) out.push_back(target);
}

uint32_t* GraphicsObj::pixels() const { return target ? target->pixels.data() : g_screenBuffer; }
int GraphicsObj::targetWidth() const { return target ? target->width : g_screenWidth; }
int GraphicsObj::targetHeight() const { return target ? target->height : g_screenHeight; }

// Java int addition: wraps instead of overflowing.
static int wrapAdd(int a, int b) { return int(uint32_t(a) + uint32_t(b)); }

void GraphicsObj::resetClip() {
    clipX = 0;
    clipY = 0;
    clipW = targetWidth();
    clipH = targetHeight();
}

void GraphicsObj::setClip(int x, int y, int w, int h) {
    clipX = wrapAdd(x, translateX);
    clipY = wrapAdd(y, translateY);
    clipW = w;
    clipH = h;
}

void GraphicsObj::clipRect(int x, int y, int w, int h) {
    const int64_t rx = wrapAdd(x, translateX), ry = wrapAdd(y, translateY);
    const int64_t left = std::max<int64_t>(clipX, rx);
    const int64_t top = std::max<int64_t>(clipY, ry);
    const int64_t right = std::min<int64_t>(int64_t(clipX) + clipW, rx + w);
    const int64_t bottom = std::min<int64_t>(int64_t(clipY) + clipH, ry + h);
    // Each new size is at most one of the old sizes, so it fits an int.
    clipX = int(left);
    clipY = int(top);
    clipW = int(std::max<int64_t>(right - left, 0));
    clipH = int(std::max<int64_t>(bottom - top, 0));
}

void GraphicsObj::translate(int dx, int dy) {
    translateX = wrapAdd(translateX, dx);
    translateY = wrapAdd(translateY, dy);
}

namespace {

// The part of the target that may be written: clip ∩ target, half-open.
struct Box {
    int64_t x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Box visibleBox(const GraphicsObj& g) {
    return {std::max<int64_t>(g.clipX, 0), std::max<int64_t>(g.clipY, 0),
            std::min<int64_t>(int64_t(g.clipX) + g.clipW, g.targetWidth()),
            std::min<int64_t>(int64_t(g.clipY) + g.clipH, g.targetHeight())};
}

inline void fillRow(uint32_t* p, int64_t n, uint32_t c) {
    // Four pixels per step, as two 64-bit stores (memcpy keeps the
    // compiler's aliasing rules and compiles to plain stores).
    const uint64_t cc = uint64_t(c) << 32 | c;
    for (; n >= 4; n -= 4, p += 4) {
        std::memcpy(p, &cc, 8);
        std::memcpy(p + 2, &cc, 8);
    }
    for (; n > 0; n--) *p++ = c;
}

// Source over destination with the source's alpha a (1..254): each colour
// channel (s a + d (255 - a)) / 255, alpha opaque. Red and blue travel
// together in one word; x / 255 is computed as (x + 1 + (x >> 8)) >> 8,
// exact for every x up to 255 * 255, and no lane carries into the next.
inline uint32_t blendOver(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t ia = 255 - a;
    uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * ia;
    rb = ((rb + 0x00010001 + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    uint32_t g = ((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia;
    g = (g + 1 + (g >> 8)) >> 8;
    return 0xFF000000u | rb | g << 8;
}

// (x, y) already translated; w, h at least 1.
void fillTranslated(GraphicsObj& g, int64_t x, int64_t y, int64_t w, int64_t h) {
    Box b = visibleBox(g);
    b.x0 = std::max(b.x0, x);
    b.y0 = std::max(b.y0, y);
    b.x1 = std::min(b.x1, x + w);
    b.y1 = std::min(b.y1, y + h);
    if (b.empty()) return;
    if (!g.target) markScreenDamage(int(b.x0), int(b.y0), int(b.x1), int(b.y1));
    const int64_t stride = g.targetWidth();
    const int64_t n = b.x1 - b.x0;
    uint32_t* row = g.pixels() + b.y0 * stride + b.x0;
    for (int64_t r = b.y0; r < b.y1; r++, row += stride) fillRow(row, n, g.color);
}

// Bresenham between two translated points, both ends included.
void lineTranslated(GraphicsObj& g, int64_t x, int64_t y, int64_t ex, int64_t ey) {
    const Box b = visibleBox(g);
    if (b.empty()) return;
    // The line's bounding box within the visible part covers every pixel
    // it can plot.
    if (!g.target)
        markScreenDamage(int(std::max(b.x0, std::min(x, ex))), int(std::max(b.y0, std::min(y, ey))),
                         int(std::min(b.x1, std::max(x, ex) + 1)), int(std::min(b.y1, std::max(y, ey) + 1)));
    const int64_t dx = ex > x ? ex - x : x - ex;
    const int64_t dy = -(ey > y ? ey - y : y - ey);
    const int sx = x < ex ? 1 : -1;
    const int sy = y < ey ? 1 : -1;
    int64_t err = dx + dy;
    uint32_t* const px = g.pixels();
    const int64_t stride = g.targetWidth();
    for (;;) {
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) px[y * stride + x] = g.color;
        if (x == ex && y == ey) break;
        // Both coordinates move monotonically: once either has left the box
        // on the side it is heading to, no later point can be plotted.
        // (A coordinate that does not move is gone when it is outside.)
        if (((sx > 0 || dx == 0) && x >= b.x1) || ((sx < 0 || dx == 0) && x < b.x0) ||
            ((sy > 0 || dy == 0) && y >= b.y1) || ((sy < 0 || dy == 0) && y < b.y0))
            break;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

void GraphicsObj::fillRect(int x, int y, int w, int h) {
    if (w < 1 || h < 1) return;
    fillTranslated(*this, int64_t(x) + translateX, int64_t(y) + translateY, w, h);
}

void GraphicsObj::fillArc(int x, int y, int w, int h, int, int) {
    // Arcs are approximated by their bounding box; the angles are ignored.
    fillRect(x, y, w, h);
}

void GraphicsObj::drawLine(int x1, int y1, int x2, int y2) {
    lineTranslated(*this, int64_t(x1) + translateX, int64_t(y1) + translateY, int64_t(x2) + translateX,
                   int64_t(y2) + translateY);
}

void GraphicsObj::drawRect(int x, int y, int w, int h) {
    if (w < 0 || h < 0) return;
    const int64_t tx = int64_t(x) + translateX, ty = int64_t(y) + translateY;
    if (w == 0 || h == 0) {
        fillTranslated(*this, tx, ty, int64_t(w) + 1, int64_t(h) + 1);
        return;
    }
    const int64_t rx = tx + w, by = ty + h;
    lineTranslated(*this, tx, ty, rx, ty);
    lineTranslated(*this, rx, ty, rx, by);
    lineTranslated(*this, rx, by, tx, by);
    lineTranslated(*this, tx, by, tx, ty);
}

void GraphicsObj::drawImage(const ImageObj* image, int x, int y, int anchor) {
    if (!image || image->width < 1 || image->height < 1) return;
    const int64_t iw = image->width, ih = image->height;
    int64_t ax = x, ay = y;
    if (anchor & kAnchorHCenter)
        ax -= iw / 2;
    else if (anchor & kAnchorRight)
        ax -= iw;
    if (anchor & kAnchorVCenter)
        ay -= ih / 2;
    else if (anchor & kAnchorBottom)
        ay -= ih;
    ax += translateX;
    ay += translateY;

    Box b = visibleBox(*this);
    b.x0 = std::max(b.x0, ax);
    b.y0 = std::max(b.y0, ay);
    b.x1 = std::min(b.x1, ax + iw);
    b.y1 = std::min(b.y1, ay + ih);
    if (b.empty()) return;
    if (!target) markScreenDamage(int(b.x0), int(b.y0), int(b.x1), int(b.y1));

    const int64_t stride = targetWidth();
    const int64_t n = b.x1 - b.x0;
    const uint32_t* srcRow = image->pixels.data() + (b.y0 - ay) * iw + (b.x0 - ax);
    int64_t srcStride = iw;
    // An image drawn onto itself must read its pixels as they were before
    // the draw: written rows and pixels may be ones still to be read, so the
    // part read is copied first.
    std::vector<uint32_t> before;
    if (image == target) {
        before.resize(size_t(n * (b.y1 - b.y0)));
        for (int64_t r = 0; r < b.y1 - b.y0; r++) std::memcpy(&before[size_t(r * n)], srcRow + r * iw, size_t(n) * 4);
        srcRow = before.data();
        srcStride = n;
    }
    uint32_t* dstRow = pixels() + b.y0 * stride + b.x0;
    for (int64_t r = b.y0; r < b.y1; r++, srcRow += srcStride, dstRow += stride) {
        const uint32_t* s = srcRow;
        const uint32_t* const end = s + n;
        uint32_t* d = dstRow;
        while (s < end) {
            const uint32_t a = *s >> 24;
            if (a == 255) {
                // Opaque runs are copied whole; their end is looked for
                // four alpha bytes at a time.
                const uint32_t* run = s++;
                while (end - s >= 4 && ((s[0] & s[1] & s[2] & s[3]) >> 24) == 255) s += 4;
                while (s < end && (*s >> 24) == 255) s++;
                // memmove: safe even if source and destination overlap.
                std::memmove(d, run, size_t(s - run) * 4);
                d += s - run;
                continue;
            }
            if (a != 0) *d = blendOver(*s, *d, a);
            s++;
            d++;
        }
    }
}

}  // namespace zr
