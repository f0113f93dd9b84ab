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

}  // namespace zr
