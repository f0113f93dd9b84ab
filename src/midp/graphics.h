// Images and Graphics: the two MIDP object kinds that draw, and the drawing
// routines on 0xAARRGGBB pixel arrays (rows top to bottom, stride = width).
//
// Invariant of every routine: a pixel is written only when it lies inside
// the clip rectangle and inside the target. Edges are computed in 64 bits,
// so no coordinate or size the game passes can wrap around into view.
#pragma once

#include <cstdint>
#include <vector>

#include "vm/vm.h"

namespace zr {

struct GraphicsObj;

struct ImageObj final : Object {
    int width = 1;
    int height = 1;
    std::vector<uint32_t> pixels;
    bool isMutable = false;
    GraphicsObj* graphics = nullptr;  // created by the first getGraphics

    void trace(std::vector<Object*>& out) const;
    size_t bytes() const { return kObjectBytes + 4 * pixels.size(); }
};

// Anchor bits of javax.microedition.lcdui.Graphics.
enum Anchor : int {
    kAnchorHCenter = 1,
    kAnchorVCenter = 2,
    kAnchorLeft = 4,
    kAnchorRight = 8,
    kAnchorTop = 16,
    kAnchorBottom = 32,
    kAnchorBaseline = 64,
};

struct GraphicsObj final : Object {
    ImageObj* target = nullptr;  // null: the screen framebuffer
    int translateX = 0;
    int translateY = 0;
    // In target coordinates (translation applied when set). Stored as given:
    // a negative size is kept and makes every drawing operation a no-op.
    int clipX = 0;
    int clipY = 0;
    int clipW = 240;
    int clipH = 320;
    uint32_t color = 0xFF000000;  // alpha always 0xFF

    void trace(std::vector<Object*>& out) const;

    void resetClip();
    void setColor(uint32_t rgb) { color = rgb | 0xFF000000u; }
    void setClip(int x, int y, int w, int h);
    void clipRect(int x, int y, int w, int h);
    void translate(int dx, int dy);

    void fillRect(int x, int y, int w, int h);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int x, int y, int w, int h);
    void fillArc(int x, int y, int w, int h, int startAngle, int arcAngle);
    void drawImage(const ImageObj* image, int x, int y, int anchor);

    // The pixel array drawn into and its size.
    uint32_t* pixels() const;
    int targetWidth() const;
    int targetHeight() const;
};

// A new immutable image decoded from PNG (or any format stb_image reads);
// null when the bytes are not an image.
// The largest side of a decoded image. The phone game's pictures are at
// most a few hundred pixels a side; a file that declares more is refused
// like one that cannot be decoded (at most 16 MiB of pixels, twice over
// while they are converted).
constexpr int kMaxImageSide = 2048;
ImageObj* decodeImageBytes(VM& vm, const uint8_t* data, int length);

// A new Graphics in its initial state, drawing into `target` (null: screen).
GraphicsObj* newGraphics(VM& vm, ImageObj* target);

}  // namespace zr
