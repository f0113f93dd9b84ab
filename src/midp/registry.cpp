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

    registerLcduiGraphics(*this);  // Graphics (15)
    registerLcduiImage(*this);     // Image (6)
    registerLcduiDisplay(*this);   // Display (3), Displayable (2), Canvas (6)
    registerMidlet(*this);         // MIDlet (4), Connector (1)
    registerRecordStore(*this);    // RecordStore (9)
    registerMedia(*this);          // media (16)
}

}  // namespace zr
