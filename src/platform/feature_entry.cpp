// Entry points of the host features that the game's options screen reaches
// through Platform (natives/game_hooks.cpp): each opens the registered
// feature of that name, and does nothing when no such feature is
// registered (a build or a test without it).

#include "platform/host_features.h"
#include "platform/platform.h"

namespace zr {

void Platform::openCloudSave(VM* vm) { openHostFeature("cloud_save", vm); }
void Platform::checkForUpdates() { openHostFeature("updater", nullptr); }
void Platform::openCheats(VM* vm) { openHostFeature("cheats", vm); }

}  // namespace zr
