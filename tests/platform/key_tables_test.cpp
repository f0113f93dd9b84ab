// The fixed tables of the input layer, case by case: the keyboard map, the
// order in which held keys give a direction (each dialog's keys are in
// tests/features/dialog_keys_test.cpp).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host_internal.h"
#include "platform/keymap.h"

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
