// Input mapping end to end: SDL events pushed into the queue, polled by the
// host frame by frame on a hand-driven clock, delivered to a Java canvas
// (tests/java/platform/KeyCanvas.java) that records every key it gets.

#include <SDL.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>

#include "midp/keys.h"
#include "midp/midp.h"
#include "platform/host_features.h"
#include "platform/host_fixture.h"
#include "platform/keymap.h"
#include "platform/settings.h"
#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

Uint8 s_keys[SDL_NUM_SCANCODES];
const Uint8* fakeKeyboard(int* n) {
    if (n) *n = SDL_NUM_SCANCODES;
    return s_keys;
}

struct Key {
    bool press;
    int code;
    uint32_t at = 0;  // clock of the frame that delivered it
    bool operator==(const Key& o) const { return press == o.press && code == o.code; }
};

std::ostream& operator<<(std::ostream& os, const Key& k) {
    return os << (k.press ? "press(" : "release(") << k.code << ")@" << k.at;
}

Key P(int code) { return {true, code}; }
Key Rl(int code) { return {false, code}; }

class InputTest : public HostTest {
protected:
    TestVM tvm{fixtureDir("platform")};
    VM& vm = tvm.vm;
    size_t seen = 0;
    std::vector<Key> keys;
    std::vector<ModalDialogHooks> savedDialogs_;

    void SetUp() override {
        savedDialogs_ = s_modalDialogs;
        memset(s_keys, 0, sizeof s_keys);
        setKeyboardStateSource(fakeKeyboard);
        setHostClock(fakeNow);
        g_fakeNow = 1000;
        start();
        resetInputState();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        ClassInfo* cls = vm.mustClass("KeyCanvas");
        Object* canvas = vm.newObject(cls);
        Value self = R(canvas);
        Value res{};
        vm.invoke(vm.mustMethod(cls, "<init>:()V"), &self, &res);
        g_display = vm.alloc<DisplayObj>(vm.mustClass("javax/microedition/lcdui/Display"), Kind::DisplayObj);
        g_display->current = canvas;
        vm.roots.push_back(g_display);
    }

    void TearDown() override {
        g_display = nullptr;
        settings().keyLines.clear();
        invalidateKeyBindings();
        // Tests replace dialog rows with fakes; the real ones come back.
        s_modalDialogs = savedDialogs_;
    }

    // One frame of the main loop's input phase, at time `now`, run the way
    // the main loop runs it: without the global lock.
    bool frame(uint32_t now) {
        g_fakeNow = now;
        tctx = nullptr;
        vm.gilUnlock();
        const bool go = Platform::pollEvents(vm);
        vm.gilLock();
        collect();
        return go;
    }
    bool frame() { return frame(g_fakeNow); }

    void collect() {
        const int n = tvm.call("KeyCanvas", "eventCount:()I").i;
        for (; seen < size_t(n); seen++) {
            const int code = tvm.call("KeyCanvas", "codeAt:(I)I", {I(int(seen))}).i;
            const bool press = tvm.call("KeyCanvas", "pressedAt:(I)I", {I(int(seen))}).i != 0;
            keys.push_back({press, code, g_fakeNow});
        }
    }

    std::vector<Key> take() {
        std::vector<Key> out;
        out.swap(keys);
        return out;
    }

    static void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1); }

    static void key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, bool repeat = false, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        push(e);
    }
    // A key going down or up, as SDL would report it: state first, event after.
    static void keyDown(SDL_Keycode sym, SDL_Scancode sc, bool repeat = false, Uint16 mod = 0) {
        s_keys[sc] = 1;
        key(SDL_KEYDOWN, sym, sc, repeat, mod);
    }
    static void keyUp(SDL_Keycode sym, SDL_Scancode sc) {
        s_keys[sc] = 0;
        key(SDL_KEYUP, sym, sc);
    }

    static void button(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = Uint8(b);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }

    static void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(a);
        e.caxis.value = value;
        push(e);
    }

    // A finger event at output pixel (x, y).
    void finger(Uint32 type, SDL_FingerID id, int x, int y) {
        int w = 0, h = 0;
        ASSERT_TRUE(getOutputSize(w, h));
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = (float(x) + 0.5f) / float(w);
        e.tfinger.y = (float(y) + 0.5f) / float(h);
        push(e);
    }

    const TouchButtonDef& overlayButton(int code) {
        int w = 0, h = 0;
        getOutputSize(w, h);
        static GamepadLayout l;
        l = calculateLayout(w, h);
        for (const TouchButtonDef& b : l.buttons)
            if (b.keyCode == code) return b;
        ADD_FAILURE() << "no overlay button " << code;
        return l.buttons.front();
    }
};

}  // namespace

// Held for one second at 30 frames a second with the OS repeating the key:
// one press, host repeats from 160 ms on no closer than 40 ms, one release.
TEST_F(InputTest, HeldDirectionRepeatsAtTheHostsPace) {
    uint32_t t = 1000;
    keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    frame(t);
    for (int i = 1; i <= 30; i++) {
        t += 33;
        keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);  // the OS's own repeat
        frame(t);
    }
    keyUp(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    frame(t + 33);

    const std::vector<Key> got = take();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front(), P(-4));
    EXPECT_EQ(got.front().at, 1000u);
    EXPECT_EQ(got.back(), Rl(-4));
    uint32_t last = got.front().at;
    size_t repeats = 0;
    for (size_t i = 1; i + 1 < got.size(); i++) {
        EXPECT_EQ(got[i], P(-4)) << i;
        EXPECT_GE(got[i].at - 1000, 160u) << got[i];
        EXPECT_GE(got[i].at - last, 40u) << got[i];  // also: never two in one frame
        last = got[i].at;
        repeats++;
    }
    // From 160 ms to 1 s at one repeat every other 33 ms frame.
    EXPECT_GE(repeats, 12u);
    EXPECT_LE(repeats, 13u);
}

// Right pressed while Up is held reaches the game as a press of -4 with no
// release of -1. Held keys are read in a fixed order (up, down, left,
// right), so the repeat step of the same frame goes back to Up, and
// releasing Right, with Up still down, presses -1 once more.
TEST_F(InputTest, RightWhileUpHeldMovesWithoutReleasing) {
    keyDown(SDLK_UP, SDL_SCANCODE_UP);
    frame(1000);
    keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    frame(1030);
    keyUp(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    frame(1060);
    keyUp(SDLK_UP, SDL_SCANCODE_UP);
    frame(1090);
    const std::vector<Key> got = take();
    EXPECT_EQ(got, (std::vector<Key>{P(-1), P(-4), P(-1), P(-1), Rl(-1)}));
    EXPECT_EQ(got[1].at, 1030u);
    EXPECT_EQ(got[3].at, 1060u);
}

TEST_F(InputTest, KeyboardMapAndTaps) {
    struct Case {
        SDL_Keycode sym;
        int code;
    } cases[] = {
        {SDLK_w, -1}, {SDLK_s, -2}, {SDLK_a, -3}, {SDLK_d, -4}, {SDLK_ESCAPE, -7}, {SDLK_TAB, -7},
        {SDLK_e, -7}, {SDLK_F1, -7}, {SDLK_RETURN, 53}, {SDLK_SPACE, 53}, {SDLK_z, 53}, {SDLK_KP_5, 53},
        {SDLK_q, 48}, {SDLK_r, 48}, {SDLK_u, 49}, {SDLK_KP_2, 50}, {SDLK_o, 51}, {SDLK_KP_4, 52},
        {SDLK_KP_6, 54}, {SDLK_k, 55}, {SDLK_x, 55}, {SDLK_KP_8, 56}, {SDLK_c, 57}, {SDLK_l, 57},
        {SDLK_m, 42}, {SDLK_KP_MULTIPLY, 42}, {SDLK_t, 35}, {SDLK_PERIOD, 35}, {SDLK_RIGHTBRACKET, 35},
        {SDLK_COMMA, -101}, {SDLK_LEFTBRACKET, -101}, {SDLK_b, 0}, {SDLK_F3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(mapKey(c.sym), c.code) << SDL_GetKeyName(c.sym);

    // A non-direction key: one press however long the OS repeats it.
    keyDown(SDLK_5, SDL_SCANCODE_5);
    keyDown(SDLK_5, SDL_SCANCODE_5, true);
    frame(1000);
    keyDown(SDLK_5, SDL_SCANCODE_5, true);
    frame(1300);
    keyUp(SDLK_5, SDL_SCANCODE_5);
    frame(1330);
    // '[' cycles the potion natively: its press never reaches the game as
    // -101; without the game's quick-item holder the game gets a '#' tap.
    keyDown(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET);
    keyUp(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET);
    frame(1400);
    EXPECT_EQ(take(), (std::vector<Key>{P(53), Rl(53), P(35), Rl(35), Rl(-101)}));
}

TEST_F(InputTest, FireKeyIsLoggedWithTheCanvasClass) {
    testing::internal::CaptureStdout();
    keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
    keyUp(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Input] Tecla 53 (Ataque/Acao) pressionada no Canvas: KeyCanvas\n"), std::string::npos) << out;
    EXPECT_EQ(take(), (std::vector<Key>{P(53), Rl(53)}));
}

TEST_F(InputTest, AltEnterTogglesFullscreenInsteadOfFiring) {
    keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, false, KMOD_LALT);
    keyUp(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    EXPECT_TRUE(settings().fullscreen);
    EXPECT_EQ(hostWindow().osdMessage, "Tela Cheia: Ativada");
    // Only the release of 53 goes through, as for any key going up.
    EXPECT_EQ(take(), (std::vector<Key>{Rl(53)}));
    keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, false, KMOD_RALT);
    frame();
    EXPECT_FALSE(settings().fullscreen);
    EXPECT_TRUE(take().empty());
}

TEST_F(InputTest, FunctionKeysRunHostCommands) {
    keyDown(SDLK_F5, SDL_SCANCODE_F5);
    frame();
    EXPECT_EQ(settings().bezelMode, 0);
    keyDown(SDLK_F3, SDL_SCANCODE_F3);
    frame();
    EXPECT_EQ(settings().scaleFilter, kScaleInteger);
    EXPECT_EQ(take(), std::vector<Key>{});  // the game does not see it
    keyDown(SDLK_F6, SDL_SCANCODE_F6);
    frame();
    EXPECT_EQ(Platform::getTargetFps(), 30);
    keyDown(SDLK_F8, SDL_SCANCODE_F8);
    frame();
    EXPECT_EQ(Platform::getTargetFps(), 15);
    keyDown(SDLK_F7, SDL_SCANCODE_F7);
    frame();
    EXPECT_EQ(Platform::getAspectMode(), 1);
    keyDown(SDLK_F10, SDL_SCANCODE_F10);
    frame();
    EXPECT_EQ(Platform::getAspectMode(), 2);
    keyDown(SDLK_F5, SDL_SCANCODE_F5, true);  // held: no second toggle
    frame();
    EXPECT_EQ(settings().bezelMode, 0);
    // F2's press belongs to the language switch; its release is the soft key's.
    keyDown(SDLK_F2, SDL_SCANCODE_F2);
    keyUp(SDLK_F2, SDL_SCANCODE_F2);
    frame();
    EXPECT_EQ(take(), (std::vector<Key>{Rl(-7)}));
    EXPECT_EQ(Platform::getCurrentLanguage(), "en");
    EXPECT_EQ(hostWindow().osdMessage, "Idioma: English");
}

TEST_F(InputTest, ControllerButtonsAndCombinations) {
    struct Step {
        SDL_GameControllerButton b;
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Key> keys;
        int aspect, bezel, fps;
    } cases[] = {
        {"BACK alone", {{SDL_CONTROLLER_BUTTON_BACK, true}, {SDL_CONTROLLER_BUTTON_BACK, false}}, {P(42), Rl(42)}, 0, 2,
         15},
        {"BACK+START",
         {{SDL_CONTROLLER_BUTTON_BACK, true},
          {SDL_CONTROLLER_BUTTON_START, true},
          {SDL_CONTROLLER_BUTTON_START, false},
          {SDL_CONTROLLER_BUTTON_BACK, false}},
         {},
         1,
         2,
         15},
        {"BACK+START, BACK let go first",
         {{SDL_CONTROLLER_BUTTON_BACK, true},
          {SDL_CONTROLLER_BUTTON_START, true},
          {SDL_CONTROLLER_BUTTON_BACK, false},
          {SDL_CONTROLLER_BUTTON_START, false}},
         {},
         1,
         2,
         15},
        {"BACK+RIGHTSTICK",
         {{SDL_CONTROLLER_BUTTON_BACK, true},
          {SDL_CONTROLLER_BUTTON_RIGHTSTICK, true},
          {SDL_CONTROLLER_BUTTON_RIGHTSTICK, false},
          {SDL_CONTROLLER_BUTTON_BACK, false}},
         {},
         0,
         0,
         15},
        {"RIGHTSTICK alone", {{SDL_CONTROLLER_BUTTON_RIGHTSTICK, true}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, false}}, {},
         0, 2, 30},
        {"START alone", {{SDL_CONTROLLER_BUTTON_START, true}, {SDL_CONTROLLER_BUTTON_START, false}}, {P(-7), Rl(-7)}, 0,
         2, 15},
        {"GUIDE", {{SDL_CONTROLLER_BUTTON_GUIDE, true}, {SDL_CONTROLLER_BUTTON_GUIDE, false}}, {}, 1, 2, 15},
        {"face and shoulder buttons",
         {{SDL_CONTROLLER_BUTTON_A, true},
          {SDL_CONTROLLER_BUTTON_A, false},
          {SDL_CONTROLLER_BUTTON_B, true},
          {SDL_CONTROLLER_BUTTON_X, true},
          {SDL_CONTROLLER_BUTTON_Y, true},
          {SDL_CONTROLLER_BUTTON_LEFTSTICK, true},
          {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true},
          {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false}},
         {P(53), Rl(53), P(-7), P(49), P(51), P(42), P(55), Rl(57)},
         0,
         2,
         15},
    };
    for (const Case& c : cases) {
        resetSettingsToDefaults();
        resetInputState();
        for (const Step& s : c.steps) button(s.b, s.down);
        frame();
        EXPECT_EQ(take(), c.keys) << c.name;
        EXPECT_EQ(Platform::getAspectMode(), c.aspect) << c.name;
        EXPECT_EQ(settings().bezelMode, c.bezel) << c.name;
        EXPECT_EQ(Platform::getTargetFps(), c.fps) << c.name;
    }
}

// A virtual controller (SDL's own) stands in for a real pad: its buttons and
// axes are real controller state, which the host reads back for held
// directions.
class VirtualPad {
public:
    VirtualPad() {
        // The dummy window never has focus, and SDL drops controller input
        // for unfocused programs unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Virtual Pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index_, 0) << SDL_GetError();
    }
    ~VirtualPad() { detach(); }
    void detach() {
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }
    // The host's own handle (the controller must have been opened).
    static SDL_Joystick* joystick() {
        const std::vector<SDL_GameController*>& controllers = hostInput().controllers;
        return controllers.empty() ? nullptr : SDL_GameControllerGetJoystick(controllers.front());
    }
    static void set(SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick(), b, down ? 1 : 0), 0) << SDL_GetError();
    }
    static void set(SDL_GameControllerAxis a, Sint16 v) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick(), a, v), 0) << SDL_GetError();
    }

private:
    int index_ = -1;
};

TEST_F(InputTest, ControllerHotPlug) {
    testing::internal::CaptureStdout();
    VirtualPad pad;
    frame();
    ASSERT_EQ(hostInput().controllers.size(), 1u);
    // Announced again (as SDL does at start-up for pads already open): still one.
    SDL_Event again{};
    again.type = SDL_CONTROLLERDEVICEADDED;
    again.cdevice.which = 0;
    push(again);
    frame();
    EXPECT_EQ(hostInput().controllers.size(), 1u);
    pad.detach();
    frame();
    EXPECT_TRUE(hostInput().controllers.empty());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Gamepad] Controle conectado: Virtual Pad (slot 0)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[Gamepad] Controle desconectado: Virtual Pad\n"), std::string::npos) << out;
}

TEST_F(InputTest, ControllersPresentAtStartAreOpenedOnce) {
    Platform::shutdown();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    VirtualPad pad;
    testing::internal::CaptureStdout();
    start();
    frame();  // SDL's own "added" event for the pad
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hostInput().controllers.size(), 1u);
    EXPECT_NE(out.find("[Gamepad] Controle detectado na inicializacao: Virtual Pad\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("[Gamepad] Controle conectado"), std::string::npos) << out;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(InputTest, DpadButtonHeldRepeatsAndReleases) {
    VirtualPad pad;
    frame(900);
    VirtualPad::set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    frame(1000);
    frame(1100);
    frame(1200);  // held 200 ms: one repeat
    VirtualPad::set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    frame(1230);
    EXPECT_EQ(take(), (std::vector<Key>{P(-3), P(-3), Rl(-3)}));
}

TEST_F(InputTest, LeftStickMovesAndHandsOverToAHeldKey) {
    VirtualPad pad;
    frame(900);
    VirtualPad::set(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    frame(1000);
    VirtualPad::set(SDL_CONTROLLER_AXIS_LEFTY, 25000);  // further down than left: down wins
    frame(1030);
    VirtualPad::set(SDL_CONTROLLER_AXIS_LEFTX, 0);
    VirtualPad::set(SDL_CONTROLLER_AXIS_LEFTY, 11000);  // inside the dead zone
    frame(1060);
    EXPECT_EQ(take(), (std::vector<Key>{P(-3), P(-2), Rl(-2)}));

    // Stick centred while a key (down since before, its event long gone)
    // still holds a direction: no release, the key's direction takes over.
    VirtualPad::set(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    frame(2000);
    s_keys[SDL_SCANCODE_UP] = 1;
    VirtualPad::set(SDL_CONTROLLER_AXIS_LEFTX, 0);
    frame(2030);
    EXPECT_EQ(take(), (std::vector<Key>{P(-4), P(-1)}));
}

TEST_F(InputTest, TriggersSendHashOnceAndHoldZero) {
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);  // still pulled
    frame(1000);
    frame(2000);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16000);  // let go
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16001);  // pulled again
    frame(2100);
    EXPECT_EQ(take(), (std::vector<Key>{P(35), Rl(35), P(35), Rl(35)}));

    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16001);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    frame(3000);
    EXPECT_EQ(take(), (std::vector<Key>{P(48)}));
    frame(4000);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16000);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    frame(4100);
    EXPECT_EQ(take(), (std::vector<Key>{Rl(48)}));
}

TEST_F(InputTest, MouseLeftButtonFires) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    push(e);
    e.button.button = SDL_BUTTON_RIGHT;  // not a fire button
    push(e);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;  // synthesised from touch
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.which = 0;
    push(e);
    frame();
    EXPECT_EQ(take(), (std::vector<Key>{P(53), Rl(53)}));
}

TEST_F(InputTest, TouchOverlayToggleSlideAndDpad) {
    // Disabled: a touch where key 5 would be does nothing.
    hostInput().touchOverlayEnabled = true;
    const TouchButtonDef k5 = overlayButton(53), k1 = overlayButton(49), k3 = overlayButton(51);
    hostInput().touchOverlayEnabled = false;
    finger(SDL_FINGERDOWN, 1, k5.x, k5.y);
    finger(SDL_FINGERUP, 1, k5.x, k5.y);
    frame();
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(hostInput().activeFingers.empty());

    const TouchButtonDef toggle = overlayButton(-999);
    finger(SDL_FINGERDOWN, 2, toggle.x, toggle.y);
    finger(SDL_FINGERUP, 2, toggle.x, toggle.y);
    frame();
    ASSERT_TRUE(hostInput().touchOverlayEnabled);

    // Key 1, slide to key 3, slide off everything, lift.
    int w = 0, h = 0;
    getOutputSize(w, h);
    finger(SDL_FINGERDOWN, 3, k1.x, k1.y);
    frame(1000);
    finger(SDL_FINGERMOTION, 3, k1.x + 3, k1.y);  // still key 1: nothing
    finger(SDL_FINGERMOTION, 3, k3.x, k3.y);
    frame(1030);
    finger(SDL_FINGERMOTION, 3, w / 2, h / 2);
    frame(1060);
    finger(SDL_FINGERUP, 3, w / 2, h / 2);
    frame(1090);
    EXPECT_EQ(take(), (std::vector<Key>{P(49), Rl(49), P(51), Rl(51)}));

    // The D-pad: up, slide to right, lift; the finger holds the direction
    // between frames, and the host repeats it.
    GamepadLayout l = calculateLayout(w, h);
    const int r = l.dpadRadius;
    finger(SDL_FINGERDOWN, 4, l.dpadX, l.dpadY - r / 2);
    frame(2000);
    EXPECT_EQ(hostInput().touchHeldDirection, -1);
    finger(SDL_FINGERMOTION, 4, l.dpadX + r / 2, l.dpadY);
    frame(2030);
    frame(2200);  // held 170 ms: one repeat
    finger(SDL_FINGERUP, 4, l.dpadX + r / 2, l.dpadY);
    frame(2230);
    EXPECT_EQ(take(), (std::vector<Key>{P(-1), P(-4), P(-4), Rl(-4)}));
    EXPECT_EQ(hostInput().touchHeldDirection, 0);

    // '#' acts once on touch; lifting sends nothing more.
    const TouchButtonDef next = overlayButton(35);
    finger(SDL_FINGERDOWN, 5, next.x, next.y);
    finger(SDL_FINGERUP, 5, next.x, next.y);
    frame(3000);
    EXPECT_EQ(take(), (std::vector<Key>{P(35), Rl(35)}));

    // Turning the overlay off releases a held direction and forgets fingers.
    finger(SDL_FINGERDOWN, 6, l.dpadX - r / 2, l.dpadY);
    finger(SDL_FINGERDOWN, 7, toggle.x, toggle.y);
    frame(4000);
    EXPECT_FALSE(hostInput().touchOverlayEnabled);
    EXPECT_TRUE(hostInput().activeFingers.empty());
    EXPECT_EQ(take(), (std::vector<Key>{P(-3), Rl(-3)}));
}

TEST_F(InputTest, JavaExceptionsInHandlersAreLoggedAndInputGoesOn) {
    tvm.call("KeyCanvas", "failNext:()V");
    testing::internal::CaptureStdout();
    keyDown(SDLK_u, SDL_SCANCODE_U);
    keyDown(SDLK_o, SDL_SCANCODE_O);
    frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Input Exception] Excecao Java em keyPressed(49): java.lang.RuntimeException: tecla recusada\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(take(), (std::vector<Key>{P(51)}));
}

TEST_F(InputTest, NothingIsDeliveredWithoutACurrentDisplayable) {
    Object* canvas = g_display->current;
    g_display->current = nullptr;
    keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    keyDown(SDLK_5, SDL_SCANCODE_5);
    button(SDL_CONTROLLER_BUTTON_A, true);
    frame(1000);
    frame(1500);
    g_display->current = canvas;
    collect();
    EXPECT_TRUE(take().empty());
}

TEST_F(InputTest, QuitStopsPollingAndLeavesTheRestQueued) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    keyDown(SDLK_5, SDL_SCANCODE_5);
    EXPECT_FALSE(frame());
    EXPECT_TRUE(Platform::shouldQuit());
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
    EXPECT_FALSE(frame());  // stays quit
}

TEST_F(InputTest, WindowResizeSavesTheWindowedSize) {
    SDL_SetWindowSize(hostWindow().window, 1000, 700);
    frame();
    EXPECT_EQ(settings().savedWinW, 1000);
    EXPECT_EQ(settings().savedWinH, 700);
    EXPECT_NE(settingsText().find("window_w=1000\nwindow_h=700\n"), std::string::npos) << settingsText();

    // Fullscreen changes the size but the windowed size is what is kept.
    Platform::toggleFullscreen();
    frame();
    EXPECT_EQ(settings().savedWinW, 1000);
    EXPECT_EQ(settings().savedWinH, 700);
}

// ---- dialogs: a stand-in dialog in each slot shows the routing.

namespace {
std::vector<std::pair<int, int>> s_dialogLog;  // (slot, code); code 1000 = click
bool s_dialogOpen[3];
template <int Slot> bool dialogActive() { return s_dialogOpen[Slot]; }
template <int Slot> void dialogInput(int code, VM*) { s_dialogLog.push_back({Slot, code}); }
template <int Slot> void dialogClick(int, int, VM*) { s_dialogLog.push_back({Slot, 1000}); }
}  // namespace

TEST_F(InputTest, OpenDialogsTakeAllInputInPriorityOrder) {
    s_modalDialogs[0].isActive = dialogActive<0>;
    s_modalDialogs[0].handleInput = dialogInput<0>;
    s_modalDialogs[0].handleClick = dialogClick<0>;
    s_modalDialogs[1].isActive = dialogActive<1>;
    s_modalDialogs[1].handleInput = dialogInput<1>;
    s_modalDialogs[1].handleClick = dialogClick<1>;
    s_modalDialogs[2].isActive = dialogActive<2>;
    s_modalDialogs[2].handleInput = dialogInput<2>;
    s_modalDialogs[2].handleClick = dialogClick<2>;
    s_dialogLog.clear();

    // The cheat menu alone: directions become its keypad codes, a window
    // close is dropped.
    s_dialogOpen[2] = true;
    keyDown(SDLK_w, SDL_SCANCODE_W);
    keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    keyDown(SDLK_b, SDL_SCANCODE_B);  // not a dialog key
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(Platform::shouldQuit());
    EXPECT_EQ(s_dialogLog, (std::vector<std::pair<int, int>>{{2, 50}, {2, 54}, {2, -7}, {2, 56}}));

    // The cloud save over it takes precedence, with its own digits.
    s_dialogLog.clear();
    s_dialogOpen[1] = true;
    keyDown(SDLK_KP_3, SDL_SCANCODE_KP_3);
    keyDown(SDLK_w, SDL_SCANCODE_W);
    button(SDL_CONTROLLER_BUTTON_X, true);
    finger(SDL_FINGERDOWN, 9, 10, 10);
    EXPECT_TRUE(frame());
    EXPECT_EQ(s_dialogLog, (std::vector<std::pair<int, int>>{{1, 51}, {1, 50}, {1, 1000}}));

    // And the update prompt over both knows only confirm and back.
    s_dialogLog.clear();
    s_dialogOpen[0] = true;
    keyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
    keyDown(SDLK_1, SDL_SCANCODE_1);
    button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(frame());
    EXPECT_EQ(s_dialogLog, (std::vector<std::pair<int, int>>{{0, 53}, {0, -7}}));

    s_dialogOpen[0] = s_dialogOpen[1] = s_dialogOpen[2] = false;
    // Nothing reached the game meanwhile; the held direction keys now do
    // nothing either, since their press went to a dialog.
    EXPECT_TRUE(take().empty());
}

// A dialog that opens while the game has a key down (the fire key on the
// options screen's cheat row opens the menu from inside keyPressed) takes
// that key's release: the game gets its release when the dialog opens.
TEST_F(InputTest, AnOpeningDialogReleasesTheKeysTheGameHasDown) {
    s_modalDialogs[2].isActive = dialogActive<2>;
    s_modalDialogs[2].handleInput = dialogInput<2>;
    s_modalDialogs[2].handleClick = dialogClick<2>;
    s_dialogOpen[2] = false;
    keyDown(SDLK_5, SDL_SCANCODE_5);
    keyDown(SDLK_m, SDL_SCANCODE_M);
    s_keys[SDL_SCANCODE_UP] = 1;
    keyDown(SDLK_UP, SDL_SCANCODE_UP);
    frame(1000);
    EXPECT_EQ(take(), (std::vector<Key>{P(53), P(42), P(-1)}));

    s_dialogOpen[2] = true;
    keyUp(SDLK_5, SDL_SCANCODE_5);
    frame(1030);
    // Directions are the repeat's to release once nothing holds them.
    EXPECT_EQ(take(), (std::vector<Key>{Rl(53), Rl(42)}));
    keyUp(SDLK_m, SDL_SCANCODE_M);
    frame(1060);
    EXPECT_TRUE(take().empty());

    // Nothing more when it closes and opens again with no key down.
    s_dialogOpen[2] = false;
    s_keys[SDL_SCANCODE_UP] = 0;
    frame(1090);
    EXPECT_EQ(take(), (std::vector<Key>{Rl(-1)}));
    s_dialogOpen[2] = true;
    frame(1120);
    s_dialogOpen[2] = false;
    EXPECT_TRUE(take().empty());
}

// Turning the overlay off with another finger still on a key: the finger is
// forgotten, so its key is released then, or the game would keep it held.
// '#' and the potion key act once on touch and have nothing to release.
TEST_F(InputTest, TurningTheOverlayOffReleasesKeysUnderFingers) {
    hostInput().touchOverlayEnabled = true;
    const TouchButtonDef toggle = overlayButton(-999), k5 = overlayButton(53), k7 = overlayButton(55),
                         next = overlayButton(35);
    int w = 0, h = 0;
    getOutputSize(w, h);
    const GamepadLayout l = calculateLayout(w, h);
    finger(SDL_FINGERDOWN, 1, k5.x, k5.y);
    finger(SDL_FINGERDOWN, 2, k7.x, k7.y);
    finger(SDL_FINGERDOWN, 3, l.dpadX, l.dpadY - l.dpadRadius / 2);
    finger(SDL_FINGERDOWN, 4, next.x, next.y);
    frame(1000);
    EXPECT_EQ(take(), (std::vector<Key>{P(53), P(55), P(-1), P(35), Rl(35)}));

    finger(SDL_FINGERDOWN, 5, toggle.x, toggle.y);
    frame(1030);
    EXPECT_FALSE(hostInput().touchOverlayEnabled);
    EXPECT_TRUE(hostInput().activeFingers.empty());
    EXPECT_EQ(take(), (std::vector<Key>{Rl(-1), Rl(53), Rl(55)}));

    // The forgotten fingers going up later send nothing more.
    finger(SDL_FINGERUP, 1, k5.x, k5.y);
    finger(SDL_FINGERUP, 2, k7.x, k7.y);
    frame(1060);
    EXPECT_TRUE(take().empty());
}

// Plugging a controller in, pulling it out or resizing the window while a
// dialog is open is not input for the dialog: the controller is opened (or
// closed) and the size is kept all the same.
TEST_F(InputTest, HotPlugAndResizeAreHandledWhileADialogIsOpen) {
    s_modalDialogs[2].isActive = [] { return true; };
    s_modalDialogs[2].handleInput = [](int, VM*) {};
    s_modalDialogs[2].handleClick = [](int, int, VM*) {};
    {
        VirtualPad pad;
        frame();
        EXPECT_EQ(hostInput().controllers.size(), 1u);
        pad.detach();
        frame();
        EXPECT_TRUE(hostInput().controllers.empty());
    }
    SDL_SetWindowSize(hostWindow().window, 1000, 700);
    frame();
    EXPECT_EQ(settings().savedWinW, 1000);
    EXPECT_EQ(settings().savedWinH, 700);
    // A window close is still the dialog's to drop.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(take().empty());
}

// The left stick's dead zone and diagonals: beyond 12000 on either axis;
// the x axis wins only when it is strictly the larger; the D-pad wins over
// the stick.
TEST_F(InputTest, StickDirectionThresholds) {
    VirtualPad pad;
    frame();
    ASSERT_EQ(hostInput().controllers.size(), 1u);
    const struct {
        Sint16 x, y;
        bool dpadUp;
        int want;
    } cases[] = {
        {0, 0, false, 0},           {12000, 0, false, 0},        {0, -12000, false, 0},
        {12001, 0, false, -4},      {-12001, 0, false, -3},      {0, 12001, false, -2},
        {0, -32768, false, -1},     {20000, -20000, false, -1},  {20000, 19999, false, -4},
        {5000, 13000, false, -2},   {13000, -12999, false, -4},  {-32768, 32767, false, -3},
        {30000, 0, true, -1},       {0, 0, true, -1},
    };
    for (const auto& c : cases) {
        VirtualPad::set(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        VirtualPad::set(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        VirtualPad::set(SDL_CONTROLLER_BUTTON_DPAD_UP, c.dpadUp);
        SDL_GameControllerUpdate();
        EXPECT_EQ(getGamepadHeldDirection(), c.want) << c.x << "," << c.y << (c.dpadUp ? " with D-pad up" : "");
    }
}

// F12 and BACK + RB write the game's frame, unscaled, into the storage
// directory's screenshots; the game sees neither key, and the OSD names the
// file. The pixels read back are the framebuffer's.
TEST_F(InputTest, ScreenshotKeysWriteTheFrameAsTheGameDrewIt) {
    for (int i = 0; i < g_screenWidth * g_screenHeight; i++)
        g_screenBuffer[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    const fs::path dir = fs::path(getenv("XDG_DATA_HOME")) / "ember_saga" / "screenshots";

    keyDown(SDLK_F12, SDL_SCANCODE_F12);
    keyUp(SDLK_F12, SDL_SCANCODE_F12);
    frame();
    button(SDL_CONTROLLER_BUTTON_BACK, true);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    button(SDL_CONTROLLER_BUTTON_BACK, false);
    frame();
    EXPECT_TRUE(take().empty());  // no 9, no map key, no release of F12's soft key

    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator(dir)) shots.push_back(e.path());
    std::sort(shots.begin(), shots.end());
    ASSERT_EQ(shots.size(), 2u);
    const std::string first = shots[0].filename().string();
    EXPECT_EQ(first.rfind("ember_saga_", 0), 0u);
    EXPECT_EQ(first.size(), std::string("ember_saga_YYYYMMDD_HHMMSS.png").size()) << first;
    // The second within the same second gets a suffix; in the next one, a name of its own.
    const std::string second = shots[1].filename().string();
    EXPECT_TRUE(second == first.substr(0, first.size() - 4) + "_2.png" || second.size() == first.size()) << second;
    EXPECT_EQ(hostWindow().osdMessage, "Captura salva: " + second);

    int w = 0, h = 0, n = 0;
    unsigned char* rgb = stbi_load(shots[0].c_str(), &w, &h, &n, 3);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(w, g_screenWidth);
    ASSERT_EQ(h, g_screenHeight);
    int wrong = 0;
    for (int i = 0; i < w * h; i++) {
        const uint32_t p = g_screenBuffer[i];
        wrong += rgb[3 * i] != uint8_t(p >> 16) || rgb[3 * i + 1] != uint8_t(p >> 8) || rgb[3 * i + 2] != uint8_t(p);
    }
    stbi_image_free(rgb);
    EXPECT_EQ(wrong, 0);
}

// [Keys] lines over the built-in table, seen through pushed key events:
// several keys for one action, unknown names, a key two lines want (the
// later line loses it), a line left with no usable key, host commands and
// a feature's command moved to other keys, and a key a line took from
// another action's built-in list.
TEST_F(InputTest, KeysSectionRebindsGameKeysAndHostCommands) {
    static int s_probeRuns;
    s_probeRuns = 0;
    static const HostKey kProbeKeys[] = {{"probe", SDLK_PAUSE, [](VM&) { s_probeRuns++; }}, {nullptr, 0, nullptr}};
    registerHostFeature({"probe", nullptr, nullptr, nullptr, nullptr, nullptr, kProbeKeys, nullptr});
    settings().keyLines = {
        "; my keys",
        "fire = H, Keypad Enter ,Bogus",  // Return and Space no longer fire
        "num1=H,Bogus",                   // H is fire's and Bogus unknown: num1 keeps its own keys
        "star=Nonsense",
        "bezel=B",                        // F5 does nothing now
        "probe=F6",                       // F6 leaves the frame rate, which keeps F8
        "previous_potion=Comma",
        "pound=E",                        // E leaves the soft key's built-in list
        "teleport=F1",
        "broken line",
    };
    invalidateKeyBindings();

    const struct {
        SDL_Keycode sym;
        int code;
    } table[] = {
        {SDLK_h, 53}, {SDLK_KP_ENTER, 53}, {SDLK_RETURN, 0}, {SDLK_SPACE, 0},   {SDLK_u, 49},
        {SDLK_1, 49}, {SDLK_m, 42},        {SDLK_COMMA, -101}, {SDLK_LEFTBRACKET, 0}, {SDLK_e, 35},
        {SDLK_t, 0},  {SDLK_ESCAPE, -7},   {SDLK_F1, -7},   {SDLK_b, 0},           {SDLK_F6, 0},
    };
    for (const auto& row : table) EXPECT_EQ(mapKey(row.sym), row.code) << SDL_GetKeyName(row.sym);

    keyDown(SDLK_h, SDL_SCANCODE_H);
    keyUp(SDLK_h, SDL_SCANCODE_H);
    keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
    keyUp(SDLK_RETURN, SDL_SCANCODE_RETURN);
    keyDown(SDLK_e, SDL_SCANCODE_E);
    keyUp(SDLK_e, SDL_SCANCODE_E);
    keyDown(SDLK_F5, SDL_SCANCODE_F5);
    keyUp(SDLK_F5, SDL_SCANCODE_F5);
    frame();
    EXPECT_EQ(take(), (std::vector<Key>{P(53), Rl(53), P(35), Rl(35)}));
    EXPECT_EQ(settings().bezelMode, 2);

    keyDown(SDLK_b, SDL_SCANCODE_B);
    keyDown(SDLK_F6, SDL_SCANCODE_F6);
    keyDown(SDLK_PAUSE, SDL_SCANCODE_PAUSE);
    frame();
    EXPECT_EQ(settings().bezelMode, 0);
    EXPECT_EQ(s_probeRuns, 1);
    EXPECT_EQ(Platform::getTargetFps(), 15);
    keyDown(SDLK_F8, SDL_SCANCODE_F8);
    frame();
    EXPECT_EQ(Platform::getTargetFps(), 30);
    EXPECT_TRUE(take().empty());

    // A direction moved to other keys holds and repeats through them.
    keyUp(SDLK_b, SDL_SCANCODE_B);
    keyUp(SDLK_F6, SDL_SCANCODE_F6);
    keyUp(SDLK_PAUSE, SDL_SCANCODE_PAUSE);
    keyUp(SDLK_F8, SDL_SCANCODE_F8);
    frame();
    settings().keyLines = {"up=I"};
    invalidateKeyBindings();
    keyDown(SDLK_i, SDL_SCANCODE_I);
    frame(2000);
    frame(2200);
    keyUp(SDLK_i, SDL_SCANCODE_I);
    frame(2230);
    EXPECT_EQ(take(), (std::vector<Key>{P(-1), P(-1), Rl(-1)}));
    EXPECT_EQ(mapKey(SDLK_w), 0);
    EXPECT_EQ(mapKey(SDLK_UP), 0);
}

// A pad SDL does not know gets its mapping from the storage directory's
// gamecontrollerdb.txt, and one more from SDL_GAMECONTROLLERCONFIG; a line
// SDL cannot read and one for another system add nothing.
TEST_F(InputTest, PadMappingsFromTheStorageDirectoryAndTheEnvironment) {
    const char* fileGuid = "030000005a7200001e01000010010000";
    const char* envGuid = "030000005a7200001f01000010010000";
    writeText(fs::path(Platform::getStorageDir()) / "gamecontrollerdb.txt",
              std::string("# pads of mine\n") + fileGuid + ",Ashen File Pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n" +
                  "not a mapping\n" +
                  "030000005a72000020010000ffff0000,Other System Pad,a:b0,platform:Windows,\n");
    ScopedEnv env("SDL_GAMECONTROLLERCONFIG", (std::string(envGuid) + ",Ashen Env Pad,a:b1,b:b0,").c_str());
    EXPECT_EQ(loadControllerMappings(), 2);
    for (const auto& [guid, name] : {std::pair{fileGuid, "Ashen File Pad"}, std::pair{envGuid, "Ashen Env Pad"}}) {
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        ASSERT_NE(mapping, nullptr) << guid;
        EXPECT_NE(std::string(mapping).find(name), std::string::npos) << mapping;
        SDL_free(mapping);
    }
    EXPECT_EQ(loadControllerMappings(), 0);  // known now
}

// ---- presenting only what changed

// A static scene is presented once; afterwards each change the player could
// see (a paint, an on-screen message and each step of its fade, the touch
// overlay, a resize, an exposed window) presents again, and the picture read
// back is the new one. A repaint of the same pixels presents nothing.
TEST_F(InputTest, PresentsOnlyWhatChanged) {
    const auto flat = [](uint32_t rgba) { return makeRgba(8, 8, [rgba](int, int) { return rgba; }); };
    writeUiAsset("btn_eye_open", flat(0xFFFFFFFF));
    writeUiAsset("btn_5", flat(0xFFFFFFFF));
    hostWindow().osdMessage.clear();
    const uint32_t kBlue = 0xFF2040C0, kGreen = 0xFF20C040;
    fillFramebuffer(kBlue);
    uint64_t presents = hostWindow().presents;
    // Frames at `now` until the count is known: how many of them presented.
    const auto run = [&](uint32_t now, int frames = 3) {
        const uint64_t before = hostWindow().presents;
        for (int i = 0; i < frames; i++) {
            frame(now);
            Platform::present();
        }
        presents = hostWindow().presents;
        return int(presents - before);
    };

    // 960 x 720 with the 568 game: 959 x 540 at (0, 90).
    EXPECT_EQ(run(1000), 1);
    EXPECT_EQ(pixel(480, 360), kBlue);
    const uint64_t uploads = hostWindow().uploads;
    markScreenDamageAll();  // the game painted the same picture again
    EXPECT_EQ(run(1000), 0);
    EXPECT_EQ(hostWindow().uploads, uploads);

    // A green box over game pixels 200..399 x 100..219: only those rows go up.
    for (int y = 100; y < 220; y++)
        for (int x = 200; x < 400; x++) g_screenBuffer[y * 568 + x] = kGreen;
    markScreenDamage(200, 100, 400, 220);
    EXPECT_EQ(run(1000), 1);
    EXPECT_EQ(hostWindow().uploads, uploads + 1);
    EXPECT_EQ(pixel(480, 360), kGreen);  // game (284, 159)
    EXPECT_EQ(pixel(50, 150), kBlue);    // game (29, 35)

    // The message at full strength is one frame; each fading step is one
    // more; its end is one more, with the game back under it.
    Platform::showOsdMessage("Teste");  // until 3500
    EXPECT_EQ(run(1000), 1);
    EXPECT_NE(pixel(407, 34), 0xFF000000u);
    EXPECT_EQ(run(2900), 0);
    EXPECT_EQ(run(3100), 1);
    EXPECT_EQ(run(3300), 1);
    EXPECT_EQ(run(3500), 1);
    EXPECT_EQ(pixel(407, 34), 0xFF000000u);
    EXPECT_EQ(run(4000), 0);

    // The overlay's toggle turns it on; a finger on key 5 lights the key;
    // lifting it dims it again.
    const TouchButtonDef toggle = overlayButton(kKeyOverlayToggle);
    finger(SDL_FINGERDOWN, 1, toggle.x, toggle.y);
    finger(SDL_FINGERUP, 1, toggle.x, toggle.y);
    EXPECT_EQ(run(4000), 1);
    EXPECT_NE(pixel(toggle.x, toggle.y), 0xFF000000u);
    const TouchButtonDef five = overlayButton(kKeyNum5);
    const uint32_t dim = pixel(five.x, five.y);
    finger(SDL_FINGERDOWN, 2, five.x, five.y);
    EXPECT_EQ(run(4000), 1);
    EXPECT_NE(pixel(five.x, five.y), dim);
    finger(SDL_FINGERUP, 2, five.x, five.y);
    EXPECT_EQ(run(4000), 1);
    EXPECT_EQ(pixel(five.x, five.y), dim);
    EXPECT_EQ(run(4000), 0);

    // A resize: the game is laid out anew (800 x 600: 800 x 450 at y 75).
    SDL_SetWindowSize(hostWindow().window, 800, 600);
    EXPECT_EQ(run(4000), 1);
    EXPECT_EQ(pixel(400, 76), kBlue);
    EXPECT_EQ(pixel(400, 74), 0xFF000000u);

    // The window system lost the content: the same picture is drawn again.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(hostWindow().window);
    push(exposed);
    EXPECT_EQ(run(4000), 1);
    EXPECT_EQ(pixel(400, 76), kBlue);

    // The scale filter is part of the picture too.
    Platform::cycleScaleFilter();
    EXPECT_EQ(run(4000), 1);  // the message and the new filter in one frame
}
