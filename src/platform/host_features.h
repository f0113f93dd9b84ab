// What the host offers its features (src/features) without knowing them:
// each one hands in a HostFeature row, and the platform calls the rows at
// fixed points of its life. The platform never names a feature; the app
// decides which exist and in which order (app/boot.cpp).
//
// Invariants:
// - Order is registration order, and it is the routing order of the modal
//   dialogs: input goes to the first active dialog, and open dialogs are
//   drawn over the game in the same order. The app registers the updater's
//   prompt, then the cloud-save dialog, then the cheat menu.
// - init hooks run in order at the end of Platform::init, then every start
//   hook in order (so a start may rely on every feature's init); frame
//   hooks run once per pollEvents, after the main-thread tasks and without
//   the global lock; shutdown hooks run in reverse order.
// - A feature registered again under the same name keeps its place.
// - Everything here belongs to the main thread.
#pragma once

#include <vector>

struct SDL_Renderer;

namespace zr {

struct VM;

struct ModalDialogHooks {
    const char* name;  // the feature's name
    bool (*isActive)();
    void (*handleInput)(int code, VM* vm);
    void (*handleClick)(int x, int y, VM* vm);
    void (*drawModal)(SDL_Renderer* renderer, int width, int height);
    // The code the dialog understands for an SDL key or controller button;
    // 0: the dialog ignores it.
    int (*keyCode)(int sdlKey);
    int (*buttonCode)(int button);
};

// A key that runs a feature's command wherever the game is (not while a
// dialog is open: dialogs take every key). Key repeats never run it. The
// action's name is what the [Keys] section rebinds it by (keymap.h).
struct HostKey {
    const char* action;
    int sdlKey;
    void (*run)(VM& vm);
};

// Every hook may be null.
struct HostFeature {
    const char* name;
    void (*init)();
    void (*start)();
    void (*frame)(VM& vm);
    void (*shutdown)();
    // The entry the game's options screen and Platform::open* reach.
    void (*open)(VM* vm);
    const HostKey* keys;  // ends with a {nullptr, 0, nullptr} row
    const ModalDialogHooks* dialog;
};

// ---- the features' side (app and test fixtures)
void registerHostFeature(const HostFeature& feature);
void clearHostFeatures();
// Runs the named feature's open hook; false when none is registered.
bool openHostFeature(const char* name, VM* vm);

// ---- the platform's side
// The registered dialogs in routing order; tests may swap a row's hooks.
extern std::vector<ModalDialogHooks> s_modalDialogs;
// The first active dialog in routing order, or null.
ModalDialogHooks* activeDialog();
void initHostFeatures();
void startHostFeatures();
void runHostFeatureFrames(VM& vm);
void shutdownHostFeatures();
// The features' keys with their built-in bindings, in registration order.
std::vector<HostKey> registeredHostKeys();

// The keys every dialog shares: confirm (53) and back (-7); 0 otherwise.
// A dialog's own table starts from these.
int dialogCommonKey(int sdlKey);
int dialogCommonButton(int button);

}  // namespace zr
