// The MIDP profile's shared state: the display with its current
// displayable, the pending serial callback and the screen Graphics; and the
// per-file registration of the MIDP natives.
// Read and written only under the global lock.
#pragma once

#include "vm/vm.h"

namespace zr {

extern Object* g_serialRunnable;

struct DisplayObj final : Object {
    Object* current = nullptr;  // the current Displayable, or null
    // The display is rooted for the whole run, and the pending serial
    // callback may be referenced from nowhere else until the next frame
    // runs it: the display keeps it alive meanwhile.
    void trace(std::vector<Object*>& out) const {
        if (current) out.push_back(current);
        if (g_serialRunnable) out.push_back(g_serialRunnable);
    }
};

struct GraphicsObj;

extern DisplayObj* g_display;
extern GraphicsObj* g_screenGraphics;

// True while the game has a Displayable on screen.
inline bool displayableCurrent() { return g_display && g_display->current; }

// MIDP game action of a key code (Canvas.getGameAction); 0 for none.
int32_t gameActionOf(int32_t keyCode);

// The whole class library: the core natives, then the MIDP ones. Every VM
// of this project is made with it (VM::init's libraries).
void registerClassLibrary(VM& vm);
// The MIDP natives alone, entered by the per-file registrations below in
// this order; a new VM also starts with no display and nothing pending.
void registerMidpNatives(VM& vm);
void registerLcduiGraphics(VM& vm);
void registerLcduiImage(VM& vm);
void registerLcduiDisplay(VM& vm);
void registerMidlet(VM& vm);
void registerRecordStore(VM& vm);
void registerMedia(VM& vm);

}  // namespace zr
