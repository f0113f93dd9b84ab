#include "midp/midp.h"

namespace zr {

DisplayObj* g_display = nullptr;
Object* g_serialRunnable = nullptr;
GraphicsObj* g_screenGraphics = nullptr;

void VM::registerMidp() {
    // A new VM starts with no display and nothing pending (tools and tests
    // build several VMs in one process).
    g_display = nullptr;
    g_serialRunnable = nullptr;
    g_screenGraphics = nullptr;
}

}  // namespace zr
