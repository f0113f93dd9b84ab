// The keyboard's bindings: which keys give which phone key to the game and
// which run a host command. The built-in table is the default; the [Keys]
// section of the settings file rebinds actions by name, one line each, with
// SDL key names ("fire=Return,Space,5,J,Z"; "Comma" names the ',' key, which
// cannot be written in a list).
//
// Rules of the [Keys] lines, in file order:
// - a line replaces the keys of its action; an action without a line keeps
//   its built-in keys, except those a line took for another action;
// - a key already taken by an earlier line of another action stays there
//   (the later line loses it, with a log line);
// - unknown key or action names are logged once and ignored; a line left
//   with no usable key changes nothing.
// The built-in table binds F2 both to the language command and to the soft
// key (the command takes the press, the game gets the release); lines never
// make such pairs.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace zr {

struct VM;

// One bindable action: a phone key for the game (gameCode != 0) or a host
// command (run != null).
struct KeyAction {
    std::string name;
    int gameCode = 0;
    void (*run)(VM& vm) = nullptr;
    std::vector<SDL_Keycode> keys;  // as bound now
};

// Every action with its current keys: the game's keys in table order, then
// the host's own commands, then the features' commands in registration
// order. Rebuilt from the settings whenever they or the features changed.
const std::vector<KeyAction>& keyActions();
// The bindings are rebuilt at the next lookup (after the settings were
// loaded or reset, or a feature registered).
void invalidateKeyBindings();

// The game code a key gives (MIDP code, or a host code such as the
// previous-potion key), 0 when none.
int mapKey(int sdlKey);
// Runs the host command bound to the key; false when there is none.
bool runBoundHostKey(int sdlKey, VM& vm);
// The direction the held keys give, first match in the fixed order up,
// down, left, right, then keypad 2, 8, 4, 6; 0 for none. The number row's
// digits are taps on the phone's pad and never hold a direction.
int heldKeyDirection(const Uint8* keyboardState, int numKeys);

// The SDL key of a name in a [Keys] line, SDLK_UNKNOWN for none.
SDL_Keycode keyFromBindingName(const std::string& name);

}  // namespace zr
