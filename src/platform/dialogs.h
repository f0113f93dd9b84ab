// The host's modal dialogs as the event loop and the presenter see them.
// Input goes to the first active dialog in this order (the updater's prompt,
// then the cloud-save dialog, then the cheat menu) and they are drawn over
// the game in the same order. The order of `s_modalDialogs` must stay so.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace zr {

struct VM;

enum class DialogKind { UpdatePrompt = 0, CloudSave = 1, Cheats = 2 };

struct ModalDialogHooks {
    DialogKind kind;
    bool (*isActive)();  // null: the dialog does not exist in this build
    void (*handleInput)(int code, VM* vm);
    void (*handleClick)(int x, int y, VM* vm);
    void (*drawModal)(SDL_Renderer* renderer, int width, int height);
};

constexpr int kModalDialogCount = 3;
extern ModalDialogHooks s_modalDialogs[kModalDialogCount];

// Every text a dialog draws, with the box it must stay inside; recorded
// only while s_dialogTextLog points somewhere (tests check the layout).
struct DialogText {
    std::string text;
    int x, y, size;
    SDL_Rect box;
};
extern std::vector<DialogText>* s_dialogTextLog;

// The first active dialog in priority order, or null.
ModalDialogHooks* activeDialog();

// The code a dialog understands for a key (0: the dialog ignores the key).
int dialogKeyCode(DialogKind kind, SDL_Keycode key);
// The same for a controller button.
int dialogButtonCode(DialogKind kind, SDL_GameControllerButton button);

}  // namespace zr
