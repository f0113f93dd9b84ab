// Input: keyboard, controllers, mouse and the touch overlay turned into the
// phone key codes the game's canvas expects, host commands on the function
// keys and controller combinations, the host's own repeat of held
// directions, and the routing of all input to an open dialog instead.
//
// Directions are special: the game knows one active direction at a time
// (`s_activeDirection`). Moving from one direction straight to another sends
// only the new press; a direction is released only when nothing (key, stick,
// D-pad button or finger) holds any direction any more, and while one is
// held the host repeats its press itself (the OS's key repeats are ignored).

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "midp/keys.h"
#include "midp/midp.h"
#include "platform/host_features.h"
#include "platform/host_internal.h"
#include "platform/input_script.h"
#include "platform/keymap.h"
#include "platform/screenshot.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/viewport.h"
#include "vm/log.h"
#include "vm/vm.h"

namespace zr {

HostInput& hostInput() {
    static HostInput input;
    return input;
}

static int s_activeDirection = 0;
// Keys other than directions that the game was told are down and not yet
// released. A key that opens a host dialog has its release taken by the
// dialog; these are released on the game's side when a dialog opens.
static std::vector<int> s_gameKeysDown;
static bool s_dialogWasOpen = false;  // as seen at the last look
static uint32_t s_directionPressTime = 0;
static uint32_t s_directionLastRepeatTime = 0;
static bool s_selectButtonHeld = false;
static bool s_shoulderUsedInCombo = false;  // BACK + RB: a screenshot
static bool s_selectUsedInCombo = false;
static bool s_startUsedInCombo = false;
static bool s_ltHeld = false;
static bool s_rtHeld = false;

static const Uint8* (*s_keyboardState)(int*) = SDL_GetKeyboardState;

constexpr uint32_t kRepeatDelayMs = 159;     // first repeat strictly after this
constexpr uint32_t kRepeatIntervalMs = 39;   // repeats strictly further apart than this
constexpr Sint16 kTriggerThreshold = 16000;
constexpr int kStickDeadZone = 12000;

void setKeyboardStateSource(const Uint8* (*source)(int*)) {
    s_keyboardState = source ? source : SDL_GetKeyboardState;
}

void resetInputState() {
    hostInput().touchOverlayEnabled = false;
    hostInput().touchHeldDirection = 0;
    hostInput().activeFingers.clear();
    s_activeDirection = 0;
    s_gameKeysDown.clear();
    s_dialogWasOpen = false;
    s_directionPressTime = s_directionLastRepeatTime = 0;
    s_selectButtonHeld = s_selectUsedInCombo = s_startUsedInCombo = s_shoulderUsedInCombo = false;
    s_ltHeld = s_rtHeld = false;
}

// ---- key codes

// The keypad directions '2', '4', '6', '8'; callers test -4..-1 themselves.
bool isDirectionKey(int code) { return code == kKeyNum2 || code == kKeyNum4 || code == kKeyNum6 || code == kKeyNum8; }

static bool isDirection(int code) { return (code >= kKeyRight && code <= kKeyUp) || isDirectionKey(code); }

static int buttonCode(SDL_GameControllerButton b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return kKeyNum5;
    case SDL_CONTROLLER_BUTTON_B: return kKeySoftRight;
    case SDL_CONTROLLER_BUTTON_X: return kKeyNum1;
    case SDL_CONTROLLER_BUTTON_Y: return kKeyNum3;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return kKeyStar;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kKeyNum7;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kKeyNum9;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kKeyUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kKeyDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kKeyLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kKeyRight;
    default: return 0;
    }
}

// ---- held directions

int getGamepadHeldDirection() {
    for (SDL_GameController* c : hostInput().controllers) {
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) return kKeyUp;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) return kKeyDown;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) return kKeyLeft;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) return kKeyRight;
        const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        const int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        const int ax = std::abs(x), ay = std::abs(y);
        if (ax > kStickDeadZone || ay > kStickDeadZone) {
            if (ax > kStickDeadZone && ay < ax) return x < 0 ? kKeyLeft : kKeyRight;
            return y < 0 ? kKeyUp : kKeyDown;
        }
    }
    return 0;
}

int getHeldDirection() {
    int n = 0;
    const Uint8* keys = s_keyboardState(&n);
    const int held = heldKeyDirection(keys, n);
    return held != 0 ? held : getGamepadHeldDirection();
}

// A finger on the D-pad wins over keys and sticks.
static int heldByAnything() {
    const int touch = hostInput().touchHeldDirection;
    return touch != 0 ? touch : getHeldDirection();
}

// ---- delivery to the game

static void noteGameKey(int code, bool press) {
    if (isDirection(code)) return;
    auto it = std::find(s_gameKeysDown.begin(), s_gameKeysDown.end(), code);
    if (press && it == s_gameKeysDown.end()) s_gameKeysDown.push_back(code);
    if (!press && it != s_gameKeysDown.end()) s_gameKeysDown.erase(it);
}

static void deliver(VM& vm, int code, bool press) {
    if (!displayableCurrent()) return;
    noteGameKey(code, press);
    const char* method = press ? "keyPressed" : "keyReleased";
    if (press && code == kKeyNum5) {
        Object* cur = g_display->current;
        boot_log("[Input] Tecla 53 (Ataque/Acao) pressionada no Canvas: %s\n",
                 cur && cur->cls ? cur->cls->name.c_str() : "unknown");
    }
    GilScope lock(vm);
    // A Java thread may have changed the displayable while we waited.
    Object* target = g_display ? g_display->current : nullptr;
    if (!target) return;
    try {
        Value arg;
        arg.j = 0;
        arg.i = code;
        Value res{};
        vm.invokeVirtual(target, press ? "keyPressed:(I)V" : "keyReleased:(I)V", &arg, 1, &res);
    } catch (JavaThrow& e) {
        boot_log("[Input Exception] Excecao Java em %s(%d): %s\n", method, code, describeThrowable(vm, e.obj).c_str());
        vm.dumpStackTrace();
    } catch (std::exception& e) {
        boot_log("[Input Exception] std::exception em %s(%d): %s\n", method, code, e.what());
        vm.dumpStackTrace();
    } catch (...) {
        boot_log("[Input Exception] Excecao desconhecida em %s(%d)!\n", method, code);
        vm.dumpStackTrace();
    }
}

void sendKeyPressed(VM& vm, int code) { deliver(vm, code, true); }
void sendKeyReleased(VM& vm, int code) { deliver(vm, code, false); }

static void tap(VM& vm, int code) {
    sendKeyPressed(vm, code);
    sendKeyReleased(vm, code);
}

static void pressDirection(VM& vm, int code) {
    s_activeDirection = code;
    s_directionPressTime = s_directionLastRepeatTime = hostTicks();
    sendKeyPressed(vm, code);
}

// A direction source let go: another held direction takes over, else the
// game sees the release.
static void directionUp(VM& vm, int code) {
    const int held = heldByAnything();
    if (held != 0) {
        pressDirection(vm, held);
    } else {
        s_activeDirection = 0;
        sendKeyReleased(vm, code);
    }
}

void cycleAspect(VM& vm) { Platform::setAspectMode((settings().aspectMode + 1) % 3, &vm); }

// ---- dialogs

static void toDialog(ModalDialogHooks& d, const SDL_Event& e, VM& vm) {
    switch (e.type) {
    case SDL_KEYDOWN: {
        const int code = d.keyCode ? d.keyCode(e.key.keysym.sym) : 0;
        if (code && d.handleInput) d.handleInput(code, &vm);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
        const int code = d.buttonCode ? d.buttonCode(e.cbutton.button) : 0;
        if (code && d.handleInput) d.handleInput(code, &vm);
        break;
    }
    case SDL_FINGERDOWN: {
        int w = 0, h = 0;
        if (getOutputSize(w, h) && d.handleClick) d.handleClick(int(e.tfinger.x * w), int(e.tfinger.y * h), &vm);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && d.handleClick) d.handleClick(e.button.x, e.button.y, &vm);
        break;
    default:
        break;  // everything else is dropped while a dialog is open
    }
}

// ---- events for the game

// Mappings for pads SDL does not know: the player's gamecontrollerdb.txt in
// the storage directory, then SDL_GAMECONTROLLERCONFIG. SDL reads the
// variable itself at start-up; adding it once more after the file lets it
// win over the file's line for the same pad. Lines for other systems are
// skipped by SDL. Returns the number of mappings SDL did not know before.
int loadControllerMappings() {
    const std::string path = Platform::getStorageDir() + "/gamecontrollerdb.txt";
    int fromFile = 0;
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
        fromFile = SDL_GameControllerAddMappingsFromRW(file, 1);
        if (fromFile < 0) {
            boot_log("[Gamepad] %s não pôde ser lido: %s\n", path.c_str(), SDL_GetError());
            fromFile = 0;
        }
    }
    int fromEnv = 0;
    if (const char* env = getenv("SDL_GAMECONTROLLERCONFIG")) {
        std::string lines = env;
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            const std::string line = lines.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line[0] != '#' && SDL_GameControllerAddMapping(line.c_str()) == 1) fromEnv++;
        }
    }
    boot_log("[Gamepad] Mapeamentos de controle adicionados: %d de %s, %d de SDL_GAMECONTROLLERCONFIG\n", fromFile,
             path.c_str(), fromEnv);
    return fromFile + fromEnv;
}

static void controllerAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // SDL also announces the controllers already opened at start-up; one
    // handle per device keeps removal and rumble exact.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : hostInput().controllers)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    hostInput().controllers.push_back(c);
    printf("[Gamepad] Controle conectado: %s (slot %d)\n", SDL_GameControllerName(c), deviceIndex);
    SDL_GameControllerRumble(c, 0x4000, 0x4000, 150);
}

static void controllerRemoved(SDL_JoystickID id) {
    for (auto it = hostInput().controllers.begin(); it != hostInput().controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
        const char* name = SDL_GameControllerName(*it);
        printf("[Gamepad] Controle desconectado: %s\n", name ? name : "");
        SDL_GameControllerClose(*it);
        hostInput().controllers.erase(it);
        return;
    }
}

// The keys bound to host commands (keymap.h), and Alt+Enter, which stays
// fullscreen whatever Enter is bound to; true when the key was one.
static bool hostCommand(const SDL_KeyboardEvent& k, VM& vm) {
    if (k.keysym.sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT)) {
        Platform::toggleFullscreen();
        return true;
    }
    return runBoundHostKey(k.keysym.sym, vm);
}

static void keyDown(const SDL_KeyboardEvent& k, VM& vm) {
    if (!k.repeat && hostCommand(k, vm)) return;
    const int code = mapKey(k.keysym.sym);
    if (code == kKeyPreviousPotion) {
        if (!k.repeat) {
            GilScope lock(vm);
            cyclePotionPrev(vm);
        }
        return;
    }
    if (code == 0 || !displayableCurrent()) return;
    if (isDirection(code)) {
        if (!(k.repeat && code == s_activeDirection)) pressDirection(vm, code);
    } else if (!k.repeat) {
        sendKeyPressed(vm, code);
    }
}

static void keyUp(const SDL_KeyboardEvent& k, VM& vm) {
    const int code = mapKey(k.keysym.sym);
    if (code == 0 || !displayableCurrent()) return;
    if (isDirection(code)) directionUp(vm, code);
    else sendKeyReleased(vm, code);
}

static void buttonDown(SDL_GameControllerButton b, VM& vm) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_BACK:
        s_selectButtonHeld = true;
        s_selectUsedInCombo = false;
        return;
    case SDL_CONTROLLER_BUTTON_START:
        if (s_selectButtonHeld) {
            s_selectUsedInCombo = s_startUsedInCombo = true;
            cycleAspect(vm);
        } else {
            s_startUsedInCombo = false;
            sendKeyPressed(vm, kKeySoftRight);
        }
        return;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        if (s_selectButtonHeld) {
            s_selectUsedInCombo = true;
            Platform::toggleBezel();
        } else {
            Platform::toggleFps();
        }
        return;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        cycleAspect(vm);
        return;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        if (s_selectButtonHeld) {
            s_selectUsedInCombo = s_shoulderUsedInCombo = true;
            takeScreenshot(&vm);
            return;
        }
        break;
    default:
        break;
    }
    const int code = buttonCode(b);
    if (code == 0) return;
    if (isDirection(code)) {
        if (code != s_activeDirection) pressDirection(vm, code);
    } else {
        sendKeyPressed(vm, code);
    }
}

static void buttonUp(SDL_GameControllerButton b, VM& vm) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_BACK:
        s_selectButtonHeld = false;
        // BACK alone is the map key; as a modifier it sends nothing.
        if (!s_selectUsedInCombo) tap(vm, kKeyStar);
        return;
    case SDL_CONTROLLER_BUTTON_START:
        if (s_startUsedInCombo) s_startUsedInCombo = false;
        else sendKeyReleased(vm, kKeySoftRight);
        return;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        // After BACK + RB took a screenshot the game saw no press.
        if (s_shoulderUsedInCombo) {
            s_shoulderUsedInCombo = false;
            return;
        }
        break;
    default:
        break;
    }
    const int code = buttonCode(b);
    if (code == 0) return;
    if (isDirection(code)) directionUp(vm, code);
    else sendKeyReleased(vm, code);
}

static void axisMotion(const SDL_ControllerAxisEvent& a, VM& vm) {
    switch (a.axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        // One '#' per pull, however long it is held.
        if (a.value > kTriggerThreshold) {
            if (!s_ltHeld) {
                s_ltHeld = true;
                tap(vm, kKeyPound);
            }
        } else {
            s_ltHeld = false;
        }
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        if (a.value > kTriggerThreshold) {
            if (!s_rtHeld) {
                s_rtHeld = true;
                sendKeyPressed(vm, kKeyNum0);
            }
        } else if (s_rtHeld) {
            s_rtHeld = false;
            sendKeyReleased(vm, kKeyNum0);
        }
        break;
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY: {
        const int d = getGamepadHeldDirection();
        if (d == s_activeDirection) break;
        if (d != 0) {
            pressDirection(vm, d);
        } else if (heldByAnything() == 0) {
            const int old = s_activeDirection;
            s_activeDirection = 0;
            sendKeyReleased(vm, old);
        }
        break;
    }
    default:
        break;  // the right stick is not used
    }
}

// ---- touch

// Codes that act once on touch and have nothing to release.
static bool releasable(int code) { return code != 0 && code != kKeyPreviousPotion && code != kKeyPound; }

static void fingerDown(const SDL_TouchFingerEvent& f, VM& vm) {
    int w = 0, h = 0;
    if (!getOutputSize(w, h)) return;
    const GamepadLayout layout = calculateLayout(w, h);
    const int code = hitTestTouch(f.x * float(w), f.y * float(h), layout);
    if (code == kKeyOverlayToggle) {
        hostInput().touchOverlayEnabled = !hostInput().touchOverlayEnabled;
        if (!hostInput().touchOverlayEnabled) {
            if (s_activeDirection != 0) sendKeyReleased(vm, s_activeDirection);
            s_activeDirection = 0;
            hostInput().touchHeldDirection = 0;
            // Fingers still on keys are forgotten, so their lifting will
            // release nothing: the keys go up now or stay held in the game.
            std::vector<int> held;
            for (const ActiveFinger& a : hostInput().activeFingers)
                if (releasable(a.keyCode) && !isDirection(a.keyCode) &&
                    std::find(held.begin(), held.end(), a.keyCode) == held.end())
                    held.push_back(a.keyCode);
            hostInput().activeFingers.clear();
            for (int code : held) sendKeyReleased(vm, code);
        }
        Platform::rumble(0.2f, 40);
        return;
    }
    if (code == 0 || !hostInput().touchOverlayEnabled) return;
    hostInput().activeFingers.push_back({f.fingerId, code});
    if (code == kKeyPreviousPotion) {
        GilScope lock(vm);
        cyclePotionPrev(vm);
    } else if (code == kKeyPound) {
        tap(vm, kKeyPound);
    } else if (isDirection(code)) {
        hostInput().touchHeldDirection = code;
        if (code != s_activeDirection) pressDirection(vm, code);
    } else {
        sendKeyPressed(vm, code);
    }
}

static void fingerMotion(const SDL_TouchFingerEvent& f, VM& vm) {
    auto it = std::find_if(hostInput().activeFingers.begin(), hostInput().activeFingers.end(),
                           [&](const ActiveFinger& a) { return a.fingerId == f.fingerId; });
    if (it == hostInput().activeFingers.end()) return;
    int w = 0, h = 0;
    if (!getOutputSize(w, h)) return;
    int code = hitTestTouch(f.x * float(w), f.y * float(h), calculateLayout(w, h));
    if (code == kKeyOverlayToggle) code = 0;
    const int old = it->keyCode;
    if (code == old) return;
    it->keyCode = code;

    if (isDirection(old)) {
        if (isDirection(code)) {
            hostInput().touchHeldDirection = code;
            pressDirection(vm, code);
        } else {
            hostInput().touchHeldDirection = 0;
            s_activeDirection = 0;
            sendKeyReleased(vm, old);
        }
    } else if (releasable(old)) {
        sendKeyReleased(vm, old);
    }
    // Sliding onto another key presses it.
    if (releasable(code) && !isDirection(code)) sendKeyPressed(vm, code);
}

static void fingerUp(const SDL_TouchFingerEvent& f, VM& vm) {
    std::vector<int> lifted;
    for (auto it = hostInput().activeFingers.begin(); it != hostInput().activeFingers.end();) {
        if (it->fingerId == f.fingerId) {
            lifted.push_back(it->keyCode);
            it = hostInput().activeFingers.erase(it);
        } else {
            ++it;
        }
    }
    for (int code : lifted) {
        if (isDirection(code)) {
            int other = 0;
            for (const ActiveFinger& a : hostInput().activeFingers)
                if (isDirection(a.keyCode)) {
                    other = a.keyCode;
                    break;
                }
            if (other != 0) {
                hostInput().touchHeldDirection = other;  // the repeat step presses it
            } else {
                hostInput().touchHeldDirection = 0;
                s_activeDirection = 0;
                sendKeyReleased(vm, code);
            }
        } else if (releasable(code)) {
            sendKeyReleased(vm, code);
        }
    }
}

// False when the event asks the program to quit.
static bool toGame(const SDL_Event& e, VM& vm) {
    switch (e.type) {
    case SDL_QUIT:
        hostWindow().quit = true;
        return false;
    case SDL_WINDOWEVENT:
        // Exposed, resized, shown, restored: what the window shows may be
        // gone, so the next frame is drawn whole whatever else changed.
        hostWindow().redrawRequested = true;
        if ((e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
            !settings().fullscreen) {
            settings().savedWinW = e.window.data1;
            settings().savedWinH = e.window.data2;
            saveSettings();
        }
        break;
    case SDL_CONTROLLERDEVICEADDED: controllerAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: controllerRemoved(e.cdevice.which); break;
    case SDL_KEYDOWN: keyDown(e.key, vm); break;
    case SDL_KEYUP: keyUp(e.key, vm); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            if (e.type == SDL_MOUSEBUTTONDOWN) sendKeyPressed(vm, kKeyNum5);
            else sendKeyReleased(vm, kKeyNum5);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN: buttonDown(SDL_GameControllerButton(e.cbutton.button), vm); break;
    case SDL_CONTROLLERBUTTONUP: buttonUp(SDL_GameControllerButton(e.cbutton.button), vm); break;
    case SDL_CONTROLLERAXISMOTION: axisMotion(e.caxis, vm); break;
    case SDL_FINGERDOWN: fingerDown(e.tfinger, vm); break;
    case SDL_FINGERMOTION: fingerMotion(e.tfinger, vm); break;
    case SDL_FINGERUP: fingerUp(e.tfinger, vm); break;
    default: break;
    }
    return true;
}

// Events that are no one's input: a controller plugged in or pulled out and
// a new window size. An open dialog must not swallow them, or the pad would
// stay unopened (no input at all from it, the dialog's included) and the
// size unsaved.
static bool isBookkeeping(const SDL_Event& e) {
    return e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED ||
           e.type == SDL_WINDOWEVENT;
}

// When a dialog opens (from the game's own key handler on the options
// screen's host rows, from a host key, or by itself) the keys the game has
// down would never see their release, which now goes to the dialog: they
// are released on the game's side at once.

static void noticeDialogOpening(VM& vm) {
    const bool open = activeDialog() != nullptr;
    if (open && !s_dialogWasOpen) {
        const std::vector<int> down = s_gameKeysDown;
        for (int code : down) sendKeyReleased(vm, code);
    }
    s_dialogWasOpen = open;
}

// The host's own direction repeat: a first repeat after 160 ms, then at
// most one per frame and never closer than 40 ms.
static void repeatHeldDirection(VM& vm) {
    if (s_activeDirection == 0 || !displayableCurrent()) return;
    const int held = heldByAnything();
    if (held == 0) {
        const int old = s_activeDirection;
        s_activeDirection = 0;
        sendKeyReleased(vm, old);
    } else if (held == s_activeDirection) {
        const uint32_t now = hostTicks();
        if (now - s_directionPressTime > kRepeatDelayMs && now - s_directionLastRepeatTime > kRepeatIntervalMs) {
            s_directionLastRepeatTime = now;
            sendKeyPressed(vm, held);
        }
    } else {
        pressDirection(vm, held);
    }
}

bool Platform::pollEvents(VM& vm) {
    hostWindow().lastVm = &vm;
    if (hostWindow().quit) return false;

    // What game threads and workers asked of the host, then what the
    // features' workers finished (uploads, restores, logins) and the
    // features' per-frame work, are applied first.
    runMainThreadTasks();
    runHostFeatureFrames(vm);

    noticeDialogOpening(vm);
    pumpInputScript(hostTicks());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (ModalDialogHooks* dialog = activeDialog()) {
            if (isBookkeeping(e)) toGame(e, vm);
            else toDialog(*dialog, e, vm);
            continue;
        }
        if (!toGame(e, vm)) return false;  // the rest stays queued
        noticeDialogOpening(vm);
    }

    repeatHeldDirection(vm);
    return !hostWindow().quit;
}

}  // namespace zr
