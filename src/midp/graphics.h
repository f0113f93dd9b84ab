// Images and Graphics: the two MIDP object kinds that draw, and the drawing
// routines on 0xAARRGGBB pixel arrays.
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

    void trace(std::vector<Object*>& out) const override;
    size_t bytes() const override { return kObjectBytes + 4 * pixels.size(); }
};

struct GraphicsObj final : Object {
    ImageObj* target = nullptr;  // null: the screen framebuffer
    int translateX = 0;
    int translateY = 0;
    int clipX = 0;
    int clipY = 0;
    int clipW = 240;
    int clipH = 320;
    uint32_t color = 0xFF000000;

    void trace(std::vector<Object*>& out) const override;

    void resetClip();
};

}  // namespace zr
