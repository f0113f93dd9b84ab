#include "midp/midp.h"

namespace zr {

DisplayObj* g_display = nullptr;
Object* g_serialRunnable = nullptr;
GraphicsObj* g_screenGraphics = nullptr;

void VM::registerMidp() {}

}  // namespace zr
