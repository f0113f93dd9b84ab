// The player's host behind the VM's (vm/host.h): the asset search of the
// data directories and SDL's message box for fatal errors.

#include <SDL.h>

#include "natives/game_hooks.h"
#include "platform/host_internal.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "vm/host.h"

namespace zr {

static void sdlFatalMessageBox(const char* title, const char* message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr);
}

// The VM's host services get the asset reader and SDL's error box first; then the device is
// installed, and only then are the game hooks filled and handed over.
void Platform::installHostServices(GameHost game) {
    host::Services services;
    services.readAsset = Platform::readAsset;
    services.fatalMessageBox = sdlFatalMessageBox;
    host::install(services);
    installSdlDevice();

    game.runOnMainThread = [](VM* vm, void (*action)(VM*)) {
        // The game passes a plain function and its VM; they are bound into one task for the
        // platform's main-thread queue.
        Platform::runOnMainThread(vm, [vm, action] { action(vm); });
    };
    game.nextLanguage = Platform::nextLanguage;
    game.prevLanguage = Platform::prevLanguage;
    // The VM argument is ignored; the FPS display is platform state.
    game.toggleFps = [](VM*) { Platform::toggleFps(); };
    game.nextAspect = Platform::nextAspect;
    game.prevAspect = Platform::prevAspect;
    game.languageName = [] { return Platform::getLanguageDisplayName(); };
    game.portuguese = isPortuguese;
    game.targetFps = Platform::getTargetFps;
    game.aspectMode = Platform::getAspectMode;
    installGameHost(game);
}

}  // namespace zr
