// The MIDP profile's shared state: the display with its current
// displayable, the pending serial callback and the screen Graphics.
// Read and written only under the global lock.
#pragma once

#include "vm/vm.h"

namespace zr {

struct DisplayObj final : Object {
    Object* current = nullptr;  // the current Displayable, or null
    void trace(std::vector<Object*>& out) const override {
        if (current) out.push_back(current);
    }
};

struct GraphicsObj;

extern DisplayObj* g_display;
extern Object* g_serialRunnable;
extern GraphicsObj* g_screenGraphics;

// True while the game has a Displayable on screen.
inline bool displayableCurrent() { return g_display && g_display->current; }

}  // namespace zr
