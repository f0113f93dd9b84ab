#include "midp/framebuffer.h"
#include "midp/midp.h"
#include "natives/natives.h"

namespace zr {

DisplayObj* g_display = nullptr;
Object* g_serialRunnable = nullptr;
GraphicsObj* g_screenGraphics = nullptr;

uint32_t g_screenBuffer[kScreenBufferPixels];
ScreenDamage g_screenDamage;
int g_screenWidth = 240;
int g_screenHeight = 320;

void registerClassLibrary(VM& vm) {
    registerCoreNatives(vm);
    registerMidpNatives(vm);
}

void registerMidpNatives(VM& vm) {
    // A new VM starts with no display and nothing pending (tools and tests
    // build several VMs in one process).
    g_display = nullptr;
    g_serialRunnable = nullptr;
    g_screenGraphics = nullptr;

    registerLcduiGraphics(vm);  // Graphics (15)
    registerLcduiImage(vm);     // Image (6)
    registerLcduiDisplay(vm);   // Display (3), Displayable (2), Canvas (6)
    registerMidlet(vm);         // MIDlet (4), Connector (1)
    registerRecordStore(vm);    // RecordStore (9)
    registerMedia(vm);          // media (16)
}

}  // namespace zr
