// The fixed tables of the input layer, case by case: the keyboard map, the
// order in which held keys give a direction, and each dialog's keys and
// controller buttons.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dialogs.h"
#include "platform/host_internal.h"

using namespace zr;

namespace {

Uint8 s_keys[SDL_NUM_SCANCODES];
const Uint8* fakeKeyboard(int* n) {
    if (n) *n = SDL_NUM_SCANCODES;
    return s_keys;
}

}  // namespace

// The whole keyboard table, every key of every row, and a few keys that
// must stay unmapped (F2 is mapped: its press is the language switch's).
TEST(KeyMap, EveryKeyOfTheTable) {
    const struct {
        int code;
        std::vector<SDL_Keycode> keys;
    } rows[] = {
        {-1, {SDLK_w, SDLK_UP}},
        {-2, {SDLK_s, SDLK_DOWN}},
        {-3, {SDLK_a, SDLK_LEFT}},
        {-4, {SDLK_d, SDLK_RIGHT}},
        {-7, {SDLK_BACKSPACE, SDLK_TAB, SDLK_ESCAPE, SDLK_e, SDLK_i, SDLK_F1, SDLK_F2}},
        {53, {SDLK_RETURN, SDLK_SPACE, SDLK_5, SDLK_j, SDLK_z, SDLK_KP_5}},
        {48, {SDLK_0, SDLK_q, SDLK_r, SDLK_KP_0}},
        {49, {SDLK_1, SDLK_u, SDLK_KP_1}},
        {50, {SDLK_2, SDLK_KP_2}},
        {51, {SDLK_3, SDLK_o, SDLK_KP_3}},
        {52, {SDLK_4, SDLK_KP_4}},
        {54, {SDLK_6, SDLK_KP_6}},
        {55, {SDLK_7, SDLK_k, SDLK_x, SDLK_KP_7}},
        {56, {SDLK_8, SDLK_KP_8}},
        {57, {SDLK_9, SDLK_c, SDLK_l, SDLK_KP_9}},
        {42, {SDLK_ASTERISK, SDLK_m, SDLK_KP_MULTIPLY}},
        {35, {SDLK_HASH, SDLK_PERIOD, SDLK_RIGHTBRACKET, SDLK_t, SDLK_KP_HASH}},
        {-101, {SDLK_COMMA, SDLK_LEFTBRACKET}},
        {0, {SDLK_b, SDLK_f, SDLK_g, SDLK_h, SDLK_n, SDLK_p, SDLK_v, SDLK_y, SDLK_F3, SDLK_F4, SDLK_F12,
             SDLK_KP_ENTER, SDLK_MINUS, SDLK_SLASH, SDLK_LSHIFT}},
    };
    for (const auto& row : rows)
        for (SDL_Keycode k : row.keys) EXPECT_EQ(mapKey(k), row.code) << SDL_GetKeyName(k);
    for (int code : {50, 52, 54, 56}) EXPECT_TRUE(isDirectionKey(code)) << code;
    for (int code : {-1, -2, -3, -4, -5, 48, 51, 53, 55, 57}) EXPECT_FALSE(isDirectionKey(code)) << code;
}

// Held directions from the keyboard, first match wins in the fixed order
// W/Up, S/Down, A/Left, D/Right, then keypad 2, 8, 4, 6; the number row's
// digits hold nothing.
TEST(KeyMap, HeldDirectionOrder) {
    const struct {
        std::vector<SDL_Scancode> down;
        int held;
    } cases[] = {
        {{}, 0},
        {{SDL_SCANCODE_W}, -1},
        {{SDL_SCANCODE_UP}, -1},
        {{SDL_SCANCODE_DOWN}, -2},
        {{SDL_SCANCODE_A}, -3},
        {{SDL_SCANCODE_RIGHT}, -4},
        {{SDL_SCANCODE_D, SDL_SCANCODE_S}, -2},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT}, -3},
        {{SDL_SCANCODE_KP_6, SDL_SCANCODE_D}, -4},
        {{SDL_SCANCODE_KP_2}, 50},
        {{SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_8}, 56},
        {{SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_4}, 52},
        {{SDL_SCANCODE_KP_6}, 54},
        {{SDL_SCANCODE_2, SDL_SCANCODE_8}, 0},
    };
    for (const auto& c : cases) {
        memset(s_keys, 0, sizeof s_keys);
        for (SDL_Scancode sc : c.down) s_keys[sc] = 1;
        setKeyboardStateSource(fakeKeyboard);
        EXPECT_EQ(getHeldDirection(), c.held) << c.down.size() << " keys, first " << (c.down.empty() ? 0 : c.down[0]);
    }
    setKeyboardStateSource(nullptr);
    memset(s_keys, 0, sizeof s_keys);
}

// Each dialog's keys and buttons, the whole table: confirm and back are
// shared, the digits are the cloud save's, the directions the cheat menu's;
// anything else is no key for the dialog (0).
TEST(DialogKeys, EveryKeyAndButtonPerDialog) {
    const DialogKind U = DialogKind::UpdatePrompt, C = DialogKind::CloudSave, M = DialogKind::Cheats;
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
    for (const auto& k : keys) {
        EXPECT_EQ(dialogKeyCode(U, k.key), k.update) << SDL_GetKeyName(k.key);
        EXPECT_EQ(dialogKeyCode(C, k.key), k.cloud) << SDL_GetKeyName(k.key);
        EXPECT_EQ(dialogKeyCode(M, k.key), k.cheats) << SDL_GetKeyName(k.key);
    }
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
    for (const auto& b : buttons) {
        EXPECT_EQ(dialogButtonCode(U, b.b), b.update) << int(b.b);
        EXPECT_EQ(dialogButtonCode(C, b.b), b.cloud) << int(b.b);
        EXPECT_EQ(dialogButtonCode(M, b.b), b.cheats) << int(b.b);
    }
}
