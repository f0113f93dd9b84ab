#include "midp/graphics.h"

#include "platform/framebuffer.h"

namespace zr {

void ImageObj::trace(std::vector<Object*>& out) const {
    if (graphics) out.push_back(graphics);
}

void GraphicsObj::trace(std::vector<Object*>& out) const {
    if (target) out.push_back(target);
}

void GraphicsObj::resetClip() {
    clipX = 0;
    clipY = 0;
    clipW = target ? target->width : g_screenWidth;
    clipH = target ? target->height : g_screenHeight;
}

}  // namespace zr
