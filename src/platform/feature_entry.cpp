// Entry points of the host features that the game's options screen and the
// host keys open. Each forwards to its feature.

#include "features/cloud_save.h"
#include "platform/platform.h"

namespace zr {

void Platform::openCloudSave(VM* vm) { CloudSave::openModal(vm); }




// Release checks are not part of this build yet.
void Platform::checkForUpdates() {
    showOsdMessage("Atualizacao automatica indisponivel nesta versao.");
}

}  // namespace zr
