// The table of registered host features and the calls the platform makes
// into it. A row and its dialog row are copied in; its key table is not,
// so it must be a static array.

#include "platform/host_features.h"

#include <SDL.h>

#include <cstring>

#include "midp/keys.h"
#include "platform/keymap.h"

namespace zr {

std::vector<ModalDialogHooks> s_modalDialogs;

namespace {

std::vector<HostFeature> s_features;

// The dialogs' rows, again from the features' own (tests may have swapped
// hooks in s_modalDialogs).
void rebuildDialogs() {
    s_modalDialogs.clear();
    for (const HostFeature& f : s_features)
        if (f.dialog) s_modalDialogs.push_back(*f.dialog);
}

}  // namespace

void registerHostFeature(const HostFeature& feature) {
    bool replaced = false;
    for (HostFeature& f : s_features) {
        if (std::strcmp(f.name, feature.name) != 0) continue;
        f = feature;
        replaced = true;
    }
    if (!replaced) s_features.push_back(feature);
    rebuildDialogs();
    invalidateKeyBindings();
}

void clearHostFeatures() {
    s_features.clear();
    s_modalDialogs.clear();
    invalidateKeyBindings();
}

bool openHostFeature(const char* name, VM* vm) {
    for (const HostFeature& f : s_features) {
        if (std::strcmp(f.name, name) != 0 || !f.open) continue;
        f.open(vm);
        return true;
    }
    return false;
}

ModalDialogHooks* activeDialog() {
    for (ModalDialogHooks& d : s_modalDialogs)
        if (d.isActive && d.isActive()) return &d;
    return nullptr;
}

void initHostFeatures() {
    for (const HostFeature& f : s_features)
        if (f.init) f.init();
}

void startHostFeatures() {
    for (const HostFeature& f : s_features)
        if (f.start) f.start();
}

void runHostFeatureFrames(VM& vm) {
    for (const HostFeature& f : s_features)
        if (f.frame) f.frame(vm);
}

void shutdownHostFeatures() {
    for (size_t i = s_features.size(); i-- > 0;)
        if (s_features[i].shutdown) s_features[i].shutdown();
}

std::vector<HostKey> registeredHostKeys() {
    std::vector<HostKey> keys;
    for (const HostFeature& f : s_features)
        for (const HostKey* k = f.keys; k && k->run; k++) keys.push_back(*k);
    return keys;
}

int dialogCommonKey(int sdlKey) {
    switch (sdlKey) {
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: case SDLK_5: case SDLK_KP_5:
        return kKeyNum5;
    case SDLK_BACKSPACE: case SDLK_ESCAPE: case SDLK_7: case SDLK_KP_7:
        return kKeySoftRight;
    default:
        return 0;
    }
}

int dialogCommonButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return kKeyNum5;
    case SDL_CONTROLLER_BUTTON_B: case SDL_CONTROLLER_BUTTON_START: return kKeySoftRight;
    default: return 0;
    }
}

}  // namespace zr
