// The keys and controller buttons each registered host dialog takes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/boot.h"
#include "platform/host_features.h"

using namespace zr;

namespace {

// Looks a dialog up by name in s_modalDialogs with strcmp. An unknown name records a non-fatal
// failure and returns a placeholder whose key and button hooks return -1000. No row in the tables
// below expects that value, so every later check for that dialog fails with a message instead of
// calling a null hook.
const ModalDialogHooks& dialog(const char* name) {
    for (const ModalDialogHooks& d : s_modalDialogs)
        if (std::strcmp(d.name, name) == 0) return d;
    ADD_FAILURE() << name << " is not registered";
    // The placeholder is a static local, so the returned reference outlives the call; it is built
    // once, keeping the name of the first unknown lookup.
    static const ModalDialogHooks none{name, nullptr, nullptr, nullptr, nullptr,
                                       [](int) { return -1000; }, [](int) { return -1000; }};
    return none;
}

}  // namespace

// Each dialog's keys and buttons, the whole table: confirm and back are
// shared, the digits are the cloud save's, the directions the cheat menu's;
// anything else is no key for the dialog (0).
TEST(DialogKeys, EveryKeyAndButtonPerDialog) {
    // Registration has to run before the lookups below, which search s_modalDialogs by name.
    registerHostFeatures();
    const ModalDialogHooks &U = dialog("updater"), &C = dialog("cloud_save"), &M = dialog("cheats");
    // Each row holds one key's expected code for the updater, cloud save and cheat dialogs, in
    // that order, with 0 for a key the dialog ignores. SDLK_2 expects 0, 50 and 50: the cheat menu
    // gives it the same code 50 as SDLK_UP and SDLK_w.
    const struct {
        SDL_Keycode key;
        int update, cloud, cheats;
    } keys[] = {
        {SDLK_RETURN, 53, 53, 53}, {SDLK_KP_ENTER, 53, 53, 53}, {SDLK_SPACE, 53, 53, 53},
        {SDLK_5, 53, 53, 53},      {SDLK_KP_5, 53, 53, 53},     {SDLK_BACKSPACE, -7, -7, -7},
        {SDLK_ESCAPE, -7, -7, -7}, {SDLK_7, -7, -7, -7},        {SDLK_KP_7, -7, -7, -7},
        {SDLK_1, 0, 49, 0},        {SDLK_KP_1, 0, 49, 0},       {SDLK_2, 0, 50, 50},
        {SDLK_KP_2, 0, 50, 50},    {SDLK_3, 0, 51, 0},          {SDLK_KP_3, 0, 51, 0},
        {SDLK_w, 0, 0, 50},        {SDLK_UP, 0, 0, 50},         {SDLK_4, 0, 0, 52},
        {SDLK_a, 0, 0, 52},        {SDLK_LEFT, 0, 0, 52},       {SDLK_KP_4, 0, 0, 52},
        {SDLK_6, 0, 0, 54},        {SDLK_d, 0, 0, 54},          {SDLK_RIGHT, 0, 0, 54},
        {SDLK_KP_6, 0, 0, 54},     {SDLK_8, 0, 0, 56},          {SDLK_s, 0, 0, 56},
        {SDLK_DOWN, 0, 0, 56},     {SDLK_KP_8, 0, 0, 56},       {SDLK_TAB, 0, 0, 0},
        {SDLK_e, 0, 0, 0},         {SDLK_z, 0, 0, 0},           {SDLK_9, 0, 0, 0},
        {SDLK_F4, 0, 0, 0},
    };
    // Every row is checked against all three dialogs. The key name is streamed into each failure
    // so the message names the key that disagreed.
    for (const auto& k : keys) {
        EXPECT_EQ(U.keyCode(k.key), k.update) << SDL_GetKeyName(k.key);
        EXPECT_EQ(C.keyCode(k.key), k.cloud) << SDL_GetKeyName(k.key);
        EXPECT_EQ(M.keyCode(k.key), k.cheats) << SDL_GetKeyName(k.key);
    }
    // Buttons use the same three columns. Cloud save maps X and Y to 50 and 51, the codes it gives
    // the digit keys 2 and 3.
    const struct {
        SDL_GameControllerButton b;
        int update, cloud, cheats;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, 53, 53, 53},         {SDL_CONTROLLER_BUTTON_B, -7, -7, -7},
        {SDL_CONTROLLER_BUTTON_START, -7, -7, -7},     {SDL_CONTROLLER_BUTTON_X, 0, 50, 0},
        {SDL_CONTROLLER_BUTTON_Y, 0, 51, 0},           {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, 50},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, 56},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, 52},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, 54},  {SDL_CONTROLLER_BUTTON_BACK, 0, 0, 0},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0, 0, 0},        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0, 0},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0, 0, 0},
    };
    // The button is printed as its enum value cast to int, since no button name is looked up here.
    for (const auto& b : buttons) {
        EXPECT_EQ(U.buttonCode(b.b), b.update) << int(b.b);
        EXPECT_EQ(C.buttonCode(b.b), b.cloud) << int(b.b);
        EXPECT_EQ(M.buttonCode(b.b), b.cheats) << int(b.b);
    }
}
