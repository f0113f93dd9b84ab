// Game-side effects of host actions.

#include "platform/viewport.h"

#include "platform/host_internal.h"

namespace zr {

// TODO: write the screen geometry into the game's statics (its HUD, menus
// and title screen are laid out from them). Until then a switch between 240
// and 568 pixels changes the framebuffer but the game keeps drawing for the
// width it started with.
void updateJavaViewportVariables(VM& vm) { s_lastVm = &vm; }

// TODO: step the quick-item slot backwards through the game's holder
// object. Until then the ',' and '[' keys and the overlay's previous-potion
// button do nothing.
void cyclePotionPrev(VM&) {}

}  // namespace zr
