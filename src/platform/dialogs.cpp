// Dialog routing tables: which keys and buttons each host dialog takes.

#include "platform/dialogs.h"

#include "features/cheats.h"
#include "features/cloud_save.h"
#include "features/updater.h"
#include "platform/host_internal.h"

namespace zr {

std::vector<DialogText>* s_dialogTextLog = nullptr;

// The update prompt needs the VM only to write the saves before a restart.
// Asking whether it is open is also where
// the main thread shows the messages the updater's workers queued: the
// presenter asks every frame.
static bool updatePromptActive() {
    Updater::postPendingMessages();
    return Updater::isPromptActive();
}
static void updatePromptInput(int code, VM* vm) { Updater::handleInput(code, vm); }
static void updatePromptClick(int x, int y, VM* vm) { Updater::handleClick(x, y, vm); }

// The cheat menu's keys and clicks can edit the game (gold, rank, the
// switches applied at once), so they run under the global lock.
static void cheatsInput(int code, VM* vm) {
    if (!vm) return;
    GilScope lock(*vm);
    Cheats::handleInput(code, vm);
}

static void cheatsClick(int x, int y, VM* vm) {
    if (!vm) return;
    GilScope lock(*vm);
    Cheats::handleClick(x, y, vm);
}

ModalDialogHooks s_modalDialogs[kModalDialogCount] = {
    {DialogKind::UpdatePrompt, updatePromptActive, updatePromptInput, updatePromptClick, Updater::drawModal},
    {DialogKind::CloudSave, CloudSave::isModalActive, [](int code, VM* vm) { CloudSave::handleInput(code, vm); },
     CloudSave::handleClick, CloudSave::drawModal},
    {DialogKind::Cheats, Cheats::isModalActive, cheatsInput, cheatsClick, Cheats::drawModal},
};

ModalDialogHooks* activeDialog() {
    for (ModalDialogHooks& d : s_modalDialogs)
        if (d.isActive && d.isActive()) return &d;
    return nullptr;
}

int dialogKeyCode(DialogKind kind, SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: case SDLK_5: case SDLK_KP_5:
        return 53;
    case SDLK_BACKSPACE: case SDLK_ESCAPE: case SDLK_7: case SDLK_KP_7:
        return -7;
    default:
        break;
    }
    if (kind == DialogKind::CloudSave) {
        switch (key) {
        case SDLK_1: case SDLK_KP_1: return 49;
        case SDLK_2: case SDLK_KP_2: return 50;
        case SDLK_3: case SDLK_KP_3: return 51;
        default: return 0;
        }
    }
    if (kind == DialogKind::Cheats) {
        switch (key) {
        case SDLK_2: case SDLK_w: case SDLK_UP: case SDLK_KP_2: return 50;
        case SDLK_4: case SDLK_a: case SDLK_LEFT: case SDLK_KP_4: return 52;
        case SDLK_6: case SDLK_d: case SDLK_RIGHT: case SDLK_KP_6: return 54;
        case SDLK_8: case SDLK_s: case SDLK_DOWN: case SDLK_KP_8: return 56;
        default: return 0;
        }
    }
    return 0;
}

int dialogButtonCode(DialogKind kind, SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return 53;
    case SDL_CONTROLLER_BUTTON_B: case SDL_CONTROLLER_BUTTON_START: return -7;
    default: break;
    }
    if (kind == DialogKind::CloudSave) {
        if (button == SDL_CONTROLLER_BUTTON_X) return 50;
        if (button == SDL_CONTROLLER_BUTTON_Y) return 51;
    }
    if (kind == DialogKind::Cheats) {
        switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return 50;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 56;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 52;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 54;
        default: break;
        }
    }
    return 0;
}

}  // namespace zr
