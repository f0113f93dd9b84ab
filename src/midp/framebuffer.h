// The game's framebuffer: 0xAARRGGBB pixels, 320 rows of g_screenWidth
// pixels (240 portrait or 568 widescreen), stride g_screenWidth. Written by
// the screen Graphics under the global lock, read by the host when it presents a frame.
#pragma once

#include <cstdint>

namespace zr {

constexpr int kScreenBufferPixels = 640 * 320;

extern uint32_t g_screenBuffer[kScreenBufferPixels];
extern int g_screenWidth;
extern int g_screenHeight;

// The part of the framebuffer drawn into since the host last took it, as a
// half-open box (empty when x0 >= x1): the host compares and uploads only
// these pixels, and nothing at all when nobody drew. Widened by the screen
// Graphics under the global lock; whoever else writes g_screenBuffer marks
// what it wrote.
struct ScreenDamage {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
extern ScreenDamage g_screenDamage;

// Bounds already clipped to the framebuffer; an empty box adds nothing.
inline void markScreenDamage(int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    ScreenDamage& d = g_screenDamage;
    if (d.empty()) {
        d = {x0, y0, x1, y1};
        return;
    }
    if (x0 < d.x0) d.x0 = x0;
    if (y0 < d.y0) d.y0 = y0;
    if (x1 > d.x1) d.x1 = x1;
    if (y1 > d.y1) d.y1 = y1;
}
inline void markScreenDamageAll() { g_screenDamage = {0, 0, kScreenBufferPixels / 320, 320}; }

}  // namespace zr
