// Entry points of the host features that the game's options screen and the
// host keys open. Each forwards to its feature.

#include "features/updater.h"
#include "platform/platform.h"

namespace zr {

// The cloud save is not part of this build yet: say so instead of doing
// nothing when the player asks for it.
void Platform::openCloudSave(VM*) {
    showOsdMessage("Salvamento na nuvem indisponivel nesta versao.");
}




// A check the player asked for: its outcome is also shown on screen.
void Platform::checkForUpdates() { Updater::checkAsync(true); }

}  // namespace zr
