// Scripted input (input_script.h): events become SDL events at their time.

#include "platform/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/host_internal.h"
#include "vm/host.h"
#include "vm/log.h"

namespace zr {

namespace {

// One parsed script line. atMs counts from the moment loadInputScript finished parsing, not from
// the host's boot. A quit line and a touch both leave key at 0, so pumpInputScript has to test
// touch before key to tell them apart.
struct ScriptedEvent {
    uint32_t atMs;
    SDL_Keycode key;  // 0 for quit and touches
    SDL_Scancode scancode;
    bool down;
    bool touch = false;
    float x = 0, y = 0;  // a touch's place, in fractions of the window
};

// "<x> <y> down|up" after the word "touch", both fractions within 0..1.
bool parseTouch(std::istringstream& words, ScriptedEvent& e) {
    std::string how;
    // If fewer than three words follow "touch", or x or y is not a number, the extraction fails
    // and the line is refused before the range checks run.
    if (!(words >> e.x >> e.y >> how)) return false;
    e.touch = true;
    e.down = how == "down";
    // A place such as 1.5 or a word other than down/up refuses the whole line, so no half-filled
    // touch is ever kept.
    return (how == "down" || how == "up") && e.x >= 0 && e.x <= 1 && e.y >= 0 && e.y <= 1;
}

// Each parseInputScript call refills this vector. s_next is the index of the first event not yet
// pushed, so each event is queued once and never replayed.
std::vector<ScriptedEvent> s_events;  // in time order
size_t s_next = 0;
uint32_t s_startMs = 0;

}  // namespace

int parseInputScript(const std::string& text) {
    s_events.clear();
    s_next = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        number++;
        // Everything from the first '#' on is dropped. "500 Return down # menu" keeps only the
        // event, and a comment-only line becomes empty and is skipped silently at the next check.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string when, what, how;
        if (!(words >> when)) continue;
        words >> what;
        char* end = nullptr;
        // The whole time word must be digits: with "500ms", end stops on 'm' and the line is
        // logged and skipped.
        const unsigned long at = std::strtoul(when.c_str(), &end, 10);
        ScriptedEvent e{uint32_t(at), 0, SDL_SCANCODE_UNKNOWN, false};
        bool ok = end && *end == '\0' && !what.empty();
        if (ok && what == "touch") {
            ok = parseTouch(words, e);
        } else if (ok && what != "quit") {
            words >> how;
            e.key = SDL_GetKeyFromName(what.c_str());
            // By name first: the key-to-scancode map exists only once a
            // window system is up.
            e.scancode = SDL_GetScancodeFromName(what.c_str());
            if (e.scancode == SDL_SCANCODE_UNKNOWN) e.scancode = SDL_GetScancodeFromKey(e.key);
            e.down = how == "down";
            // A key name SDL does not know refuses the line even when the scancode lookup by that
            // name succeeded.
            ok = e.key != SDLK_UNKNOWN && (how == "down" || how == "up");
        }
        if (!ok) {
            boot_log("[Input] Linha %d do roteiro ignorada: %s\n", number, line.c_str());
            continue;
        }
        s_events.push_back(e);
    }
    // A stable sort keeps lines with the same time in file order, so "100 A down" followed by "100
    // A up" pushes the press first.
    std::stable_sort(s_events.begin(), s_events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.atMs < b.atMs; });
    // The count is of events kept: blank, comment and refused lines are not counted.
    return int(s_events.size());
}

void loadInputScript() {
    const char* path = getenv("ZR_INPUT_SCRIPT");
    if (!path || !*path) return;
    std::vector<uint8_t> bytes;
    if (!host::readFile(path, bytes)) {
        boot_log("[Input] Roteiro de teclas %s não pôde ser lido\n", path);
        return;
    }
    const int n = parseInputScript(std::string(bytes.begin(), bytes.end()));
    // The clock starts only after reading and parsing, so they take nothing from the first event's
    // delay. An event at 0 is due at the first pump.
    s_startMs = hostTicks();
    boot_log("[Input] Roteiro de teclas: %d eventos de %s\n", n, path);
}

void pumpInputScript(uint32_t nowMs) {
    // The subtraction is unsigned. With start 1000 and now 1250, every event up to atMs 250 is
    // pushed in this call, and because the vector is sorted the loop stops at the first event not
    // yet due.
    for (; s_next < s_events.size() && nowMs - s_startMs >= s_events[s_next].atMs; s_next++) {
        const ScriptedEvent& s = s_events[s_next];
        SDL_Event e{};
        if (s.touch) {
            e.type = s.down ? SDL_FINGERDOWN : SDL_FINGERUP;
            // Every scripted touch uses finger 1, so a script acts as a single finger.
            e.tfinger.fingerId = 1;
            e.tfinger.x = s.x;
            e.tfinger.y = s.y;
            e.tfinger.pressure = s.down ? 1.0f : 0.0f;
        } else if (s.key == 0) {
            e.type = SDL_QUIT;
        } else {
            e.type = s.down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = s.down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = s.key;
            e.key.keysym.scancode = s.scancode;
        }
        SDL_PushEvent(&e);
    }
}

}  // namespace zr
