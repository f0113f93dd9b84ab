// The drawing routines behind javax.microedition.lcdui.Graphics.
//
// Every routine works in translated target coordinates held in 64 bits and
// clips once against the clip rectangle and the target; the hot loops then
// walk whole rows with running pointers and never test a pixel's position
// (drawLine, which plots point by point, is the one exception).

#include "midp/graphics.h"

#include <algorithm>

#include "platform/framebuffer.h"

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
    // Four pixels per step; the compiler turns this into wide stores.
    for (; n >= 4; n -= 4, p += 4) {
        p[0] = c;
        p[1] = c;
        p[2] = c;
        p[3] = c;
    }
    for (; n > 0; n--) *p++ = c;
}

// (x, y) already translated; w, h at least 1.
void fillTranslated(GraphicsObj& g, int64_t x, int64_t y, int64_t w, int64_t h) {
    Box b = visibleBox(g);
    b.x0 = std::max(b.x0, x);
    b.y0 = std::max(b.y0, y);
    b.x1 = std::min(b.x1, x + w);
    b.y1 = std::min(b.y1, y + h);
    if (b.empty()) return;
    const int64_t stride = g.targetWidth();
    const int64_t n = b.x1 - b.x0;
    uint32_t* row = g.pixels() + b.y0 * stride + b.x0;
    for (int64_t r = b.y0; r < b.y1; r++, row += stride) fillRow(row, n, g.color);
}

// Bresenham between two translated points, both ends included.
void lineTranslated(GraphicsObj& g, int64_t x, int64_t y, int64_t ex, int64_t ey) {
    const Box b = visibleBox(g);
    if (b.empty()) return;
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

    const int64_t stride = targetWidth();
    const int64_t n = b.x1 - b.x0;
    const uint32_t* srcRow = image->pixels.data() + (b.y0 - ay) * iw + (b.x0 - ax);
    uint32_t* dstRow = pixels() + b.y0 * stride + b.x0;
    for (int64_t r = b.y0; r < b.y1; r++, srcRow += iw, dstRow += stride) {
        const uint32_t* s = srcRow;
        uint32_t* d = dstRow;
        for (const uint32_t* end = s + n; s < end; s++, d++) {
            const uint32_t sp = *s;
            const uint32_t a = sp >> 24;
            if (a == 255) {
                *d = sp;
            } else if (a != 0) {
                const uint32_t dp = *d, ia = 255 - a;
                const uint32_t r8 = (((sp >> 16) & 255) * a + ((dp >> 16) & 255) * ia) / 255;
                const uint32_t g8 = (((sp >> 8) & 255) * a + ((dp >> 8) & 255) * ia) / 255;
                const uint32_t b8 = ((sp & 255) * a + (dp & 255) * ia) / 255;
                *d = 0xFF000000u | r8 << 16 | g8 << 8 | b8;
            }
        }
    }
}

}  // namespace zr
