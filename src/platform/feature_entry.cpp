// Entry points of the host features that the game's options screen and the
// host keys open. Each forwards to its feature.

#include "features/cloud_save.h"
#include "features/updater.h"
#include "platform/platform.h"

namespace zr {

void Platform::openCloudSave(VM* vm) { CloudSave::openModal(vm); }

// A check the player asked for: its outcome is also shown on screen.
void Platform::checkForUpdates() { Updater::checkAsync(true); }

}  // namespace zr
