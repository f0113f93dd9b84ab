// Native replacements of seven of the game's own methods, bound by key when
// their class is loaded (registerGameHooks): the options screen `l` with
// six host rows after the game's five, the title screen `bw`, and the
// player `b`'s SP and HP changes, which obey the cheat switches.
//
// Each follows NativeFn: args[0] is the receiver. None of them raises on a
// missing class, field or method (that step is skipped); exceptions of the
// game code they call pass through.
#pragma once

#include <string>

#include "vm/vm.h"

namespace zr {

// What the bridge needs from the host that runs the game. The player's host
// installs it before the first VM starts; members left null keep the
// defaults of a host without a window: the host rows do nothing, the rows
// show Portuguese texts at 30 frames a second in automatic aspect, and the
// player's hooks obey no cheat.
struct GameHost {
    // Runs `action` for `vm` on the host's main thread (at the start of
    // the host's frame loop); by default at once.
    void (*runOnMainThread)(VM* vm, void (*action)(VM*));
    // The host rows' actions, run on the main thread.
    void (*nextLanguage)(VM* vm);
    void (*prevLanguage)(VM* vm);
    void (*toggleFps)(VM* vm);
    void (*nextAspect)(VM* vm);
    void (*prevAspect)(VM* vm);
    void (*openCloudSave)(VM* vm);
    void (*checkForUpdates)(VM* vm);
    void (*openCheats)(VM* vm);
    // What the rows show.
    std::string (*languageName)();
    bool (*portuguese)();
    int (*targetFps)();
    int (*aspectMode)();
    // The switches the player's SP and HP hooks obey.
    bool (*infiniteSp)();
    bool (*godMode)();
};
void installGameHost(const GameHost& host);
const GameHost& gameHost();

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
