// Native replacements of seven of the game's own methods, bound by key when
// their class is loaded (registerGameHooks): the options screen `l` with
// six host rows after the game's five, the title screen `bw`, and the
// player `b`'s SP and HP changes, which obey the cheat switches.
//
// Each follows NativeFn: args[0] is the receiver. None of them raises on a
// missing class, field or method (that step is skipped); exceptions of the
// game code they call pass through.
#pragma once

#include "vm/vm.h"

namespace zr {

// Options screen (game_hooks.cpp)
void l_init_native(VM& vm, Value* args, Value* result);
void l_a_native(VM& vm, Value* args, Value* result);
// Options screen and title screen drawing (game_hooks_draw.cpp)
void l_draw_native(VM& vm, Value* args, Value* result);
void l_cursor_native(VM& vm, Value* args, Value* result);
void bw_a_native(VM& vm, Value* args, Value* result);
// Player (game_hooks.cpp)
void player_changeSp_native(VM& vm, Value* args, Value* result);
void player_takeDamage_native(VM& vm, Value* args, Value* result);

// Rows of the options screen: the game's five, then the host's.
constexpr int kOptionRows = 11;
enum OptionRow : int {
    kRowLanguage = 5,
    kRowFps = 6,
    kRowAspect = 7,
    kRowCloud = 8,
    kRowUpdate = 9,
    kRowCheats = 10,
};

}  // namespace zr
