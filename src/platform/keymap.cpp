// Key bindings: the built-in table, the [Keys] lines over it, and the
// lookups input makes with the result.

#include "platform/keymap.h"

#include <algorithm>
#include <map>
#include <set>

#include "midp/keys.h"
#include "platform/host_features.h"
#include "platform/host_internal.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/settings.h"
#include "vm/log.h"

namespace zr {

namespace {

// A row of the built-in game table: the action's name as [Keys] lines write it, the phone code it
// gives, and its default keys. Several keys may give one code.
struct GameKeyRow {
    const char* name;
    int code;
    std::initializer_list<SDL_Keycode> keys;
};

const GameKeyRow kGameKeys[] = {
    {"up", kKeyUp, {SDLK_w, SDLK_UP}},
    {"down", kKeyDown, {SDLK_s, SDLK_DOWN}},
    {"left", kKeyLeft, {SDLK_a, SDLK_LEFT}},
    {"right", kKeyRight, {SDLK_d, SDLK_RIGHT}},
    {"soft", kKeySoftRight, {SDLK_BACKSPACE, SDLK_TAB, SDLK_ESCAPE, SDLK_e, SDLK_i, SDLK_F1, SDLK_F2}},
    {"fire", kKeyNum5, {SDLK_RETURN, SDLK_SPACE, SDLK_5, SDLK_j, SDLK_z, SDLK_KP_5}},
    {"num0", kKeyNum0, {SDLK_0, SDLK_q, SDLK_r, SDLK_KP_0}},
    {"num1", kKeyNum1, {SDLK_1, SDLK_u, SDLK_KP_1}},
    {"num2", kKeyNum2, {SDLK_2, SDLK_KP_2}},
    {"num3", kKeyNum3, {SDLK_3, SDLK_o, SDLK_KP_3}},
    {"num4", kKeyNum4, {SDLK_4, SDLK_KP_4}},
    {"num6", kKeyNum6, {SDLK_6, SDLK_KP_6}},
    {"num7", kKeyNum7, {SDLK_7, SDLK_k, SDLK_x, SDLK_KP_7}},
    {"num8", kKeyNum8, {SDLK_8, SDLK_KP_8}},
    {"num9", kKeyNum9, {SDLK_9, SDLK_c, SDLK_l, SDLK_KP_9}},
    {"star", kKeyStar, {SDLK_ASTERISK, SDLK_m, SDLK_KP_MULTIPLY}},
    {"pound", kKeyPound, {SDLK_HASH, SDLK_PERIOD, SDLK_RIGHTBRACKET, SDLK_t, SDLK_KP_HASH}},
    {"previous_potion", kKeyPreviousPotion, {SDLK_COMMA, SDLK_LEFTBRACKET}},
};

struct HostCommandRow {
    const char* name;
    std::initializer_list<SDL_Keycode> keys;
    void (*run)(VM& vm);
};

// F2 is listed here and also under "soft" above. The two land in different lookup maps, so one
// press can reach both.
const HostCommandRow kHostCommands[] = {
    {"language", {SDLK_F2}, [](VM& vm) { Platform::nextLanguage(&vm); }},
    {"scale_filter", {SDLK_F3}, [](VM&) { Platform::cycleScaleFilter(); }},
    {"bezel", {SDLK_F5}, [](VM&) { Platform::toggleBezel(); }},
    {"frame_rate", {SDLK_F6, SDLK_F8}, [](VM&) { Platform::toggleFps(); }},
    {"aspect", {SDLK_F7, SDLK_F10}, cycleAspect},
    {"fullscreen", {SDLK_F11}, [](VM&) { Platform::toggleFullscreen(); }},
    {"screenshot", {SDLK_F12}, [](VM& vm) { takeScreenshot(&vm); }},
};

// Held directions, in the order the first match wins.
const int kHeldOrder[] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyNum2, kKeyNum8, kKeyNum4, kKeyNum6};

// rebuild fills all three tables together. s_valid stays false until the first lookup and again
// after invalidateKeyBindings.
std::vector<KeyAction> s_actions;
std::map<SDL_Keycode, int> s_gameCodeOf;
// An index rather than a pointer into s_actions. It is refilled in the same rebuild as s_actions,
// so it never outlives the vector it points into.
std::map<SDL_Keycode, size_t> s_hostActionOf;  // index into s_actions
bool s_valid = false;

// "  fire = J \r" yields "fire = J". An all-blank string yields "".
std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::vector<KeyAction> defaultActions() {
    std::vector<KeyAction> actions;
    for (const GameKeyRow& r : kGameKeys) actions.push_back({r.name, r.code, nullptr, r.keys});
    for (const HostCommandRow& r : kHostCommands) actions.push_back({r.name, 0, r.run, r.keys});
    // A registered key whose action name already exists is added to that action instead of
    // creating a second entry with the same name. A [Keys] line for that name then replaces all of
    // its keys.
    for (const HostKey& k : registeredHostKeys()) {
        // The match here is exact, while rebuild matches line names without regard to case.
        auto same = std::find_if(actions.begin(), actions.end(), [&](const KeyAction& a) { return a.name == k.action; });
        if (same != actions.end()) same->keys.push_back(k.sdlKey);
        else actions.push_back({k.action, 0, k.run, {k.sdlKey}});
    }
    return actions;
}

// The keys of one line's list, in order, without unknown names (logged once
// per rebuild).
std::vector<SDL_Keycode> parseKeyList(const std::string& list, std::set<std::string>& reported) {
    std::vector<SDL_Keycode> keys;
    size_t start = 0;
    // The `<=` lets the piece after the last comma be read too. "J,,Z" gives an empty middle
    // piece, and a trailing comma gives an empty last piece; both are skipped.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string name = trimmed(list.substr(start, end - start));
        start = end + 1;
        if (name.empty()) continue;
        const SDL_Keycode key = keyFromBindingName(name);
        if (key == SDLK_UNKNOWN) {
            if (reported.insert(name).second) boot_log("[Keys] Tecla desconhecida ignorada: %s\n", name.c_str());
        } else if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    }
    return keys;
}

// This works in three steps. It decides the keys of every action that has a line, then strips
// those keys from the defaults of the actions without one, and finally builds the two lookup maps.
void rebuild() {
    s_actions = defaultActions();
    // What the lines bound, by action, and which action each such key went to.
    std::map<size_t, std::vector<SDL_Keycode>> lined;
    std::map<SDL_Keycode, size_t> takenBy;
    std::set<std::string> reported;
    for (const std::string& raw : settings().keyLines) {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const size_t eq = line.find('=');
        const std::string name = trimmed(line.substr(0, eq));
        auto it = std::find_if(s_actions.begin(), s_actions.end(),
                               [&](const KeyAction& a) { return SDL_strcasecmp(a.name.c_str(), name.c_str()) == 0; });
        // A line without '=' counts as an unknown action, even when its text names one.
        if (eq == std::string::npos || it == s_actions.end()) {
            if (reported.insert(name).second) boot_log("[Keys] Ação desconhecida ignorada: %s\n", line.c_str());
            continue;
        }
        const size_t action = size_t(it - s_actions.begin());
        std::vector<SDL_Keycode> keys;
        for (SDL_Keycode key : parseKeyList(line.substr(eq + 1), reported)) {
            auto owner = takenBy.find(key);
            // A key held by the same action is allowed, so a repeated line for one action can
            // reuse its own keys.
            if (owner != takenBy.end() && owner->second != action) {
                boot_log("[Keys] %s já está ligada a %s; ignorada em %s\n", SDL_GetKeyName(key),
                         s_actions[owner->second].name.c_str(), it->name.c_str());
                continue;
            }
            keys.push_back(key);
        }
        // Nothing is recorded for this line, so an earlier line of the action, or else its
        // defaults, stays in force.
        if (keys.empty()) {
            boot_log("[Keys] %s sem teclas válidas: mantidas as anteriores\n", it->name.c_str());
            continue;
        }
        // A later line of the same action replaces the earlier one whole.
        for (SDL_Keycode old : lined[action]) takenBy.erase(old);
        for (SDL_Keycode key : keys) takenBy[key] = action;
        lined[action] = keys;
    }
    for (size_t i = 0; i < s_actions.size(); i++) {
        KeyAction& a = s_actions[i];
        if (lined.count(i)) {
            a.keys = lined[i];
            continue;
        }
        // For example, "num0=J" takes J away from fire, which keeps Return, Space, 5, Z and KP_5.
        std::erase_if(a.keys, [&](SDL_Keycode k) { return takenBy.count(k) != 0; });
    }

    s_gameCodeOf.clear();
    s_hostActionOf.clear();
    for (size_t i = 0; i < s_actions.size(); i++) {
        for (SDL_Keycode k : s_actions[i].keys) {
            // emplace keeps the first action that listed a key. F2 goes into both maps because
            // "soft" is a game action and "language" is a host command.
            if (s_actions[i].gameCode) s_gameCodeOf.emplace(k, s_actions[i].gameCode);
            else s_hostActionOf.emplace(k, i);
        }
    }
    s_valid = true;
}

// Where a key sits on the keyboard, for the held-key state. Letters and
// digits are read at their US positions whatever the layout, as SDL's
// own keymap exists only while video runs.
SDL_Scancode scancodeOf(SDL_Keycode key) {
    // Keys carrying the scancode mask (arrows, F keys) hold their scancode directly.
    if (key & SDLK_SCANCODE_MASK) return SDL_Scancode(key & ~SDLK_SCANCODE_MASK);
    if (key >= SDLK_a && key <= SDLK_z) return SDL_Scancode(SDL_SCANCODE_A + (key - SDLK_a));
    if (key >= SDLK_1 && key <= SDLK_9) return SDL_Scancode(SDL_SCANCODE_1 + (key - SDLK_1));
    // SDLK_0 comes just before SDLK_1, but SDL_SCANCODE_0 comes after SDL_SCANCODE_9, so 0 cannot
    // share the offset used for 1..9.
    if (key == SDLK_0) return SDL_SCANCODE_0;
    return SDL_GetScancodeFromKey(key);
}

}  // namespace

SDL_Keycode keyFromBindingName(const std::string& name) {
    // "Comma" is checked first because a ',' cannot appear inside a comma-separated list.
    if (SDL_strcasecmp(name.c_str(), "Comma") == 0) return SDLK_COMMA;
    return SDL_GetKeyFromName(name.c_str());
}

const std::vector<KeyAction>& keyActions() {
    if (!s_valid) rebuild();
    return s_actions;
}

void invalidateKeyBindings() { s_valid = false; }

int mapKey(int sdlKey) {
    // Called only for its side effect: it rebuilds the maps when they are stale.
    keyActions();
    auto it = s_gameCodeOf.find(sdlKey);
    return it == s_gameCodeOf.end() ? 0 : it->second;
}

bool runBoundHostKey(int sdlKey, VM& vm) {
    keyActions();
    auto it = s_hostActionOf.find(sdlKey);
    if (it == s_hostActionOf.end()) return false;
    // Only actions with gameCode 0 are in this map, and those come from the host or feature
    // tables, each of which supplies run.
    s_actions[it->second].run(vm);
    return true;
}

int heldKeyDirection(const Uint8* keyboardState, int numKeys) {
    if (!keyboardState) return 0;
    for (int code : kHeldOrder) {
        for (const KeyAction& a : keyActions()) {
            if (a.gameCode != code) continue;
            for (SDL_Keycode k : a.keys) {
                // For a code that isDirectionKey accepts, only keys from SDLK_KP_1 to SDLK_KP_0
                // are tested. Any other key bound to that code is passed over.
                if (isDirectionKey(code) && !(k >= SDLK_KP_1 && k <= SDLK_KP_0)) continue;
                const SDL_Scancode sc = scancodeOf(k);
                // numKeys bounds the state array, and a key with no known scancode is skipped
                // rather than read at index 0.
                if (sc != SDL_SCANCODE_UNKNOWN && int(sc) < numKeys && keyboardState[sc]) return code;
            }
        }
    }
    return 0;
}

}  // namespace zr
