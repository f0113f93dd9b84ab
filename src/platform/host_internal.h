// The SDL host's own state and helpers, shared by its files (window.cpp,
// present.cpp, osd.cpp, layout.cpp, pacer.cpp, input.cpp) and their tests;
// the host features use GilScope and the clock. Nothing in src/vm,
// src/natives or src/midp includes this header.
//
// Everything here belongs to the main thread. The VM work these files do
// (key delivery, viewport refreshes) happens under the global lock, taken
// through GilScope (vm/vm.h); a feature's hooks take it themselves when they need it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vm/vm.h"

namespace zr {

struct VM;
class SynthEngine;

// ---- the class library's device (audio_device.cpp, fluid_synth.cpp)
// SDL_mixer for the sound device, FluidSynth for the synthesizer, the OSD
// for a failed save.
void installSdlDevice();
// The [Audio] settings to the mixer's volumes and the synthesizer (its
// SoundFont is read at its next start).
void applyAudioSettings();
// A newly opened mixer: the game has set no level on it yet.
void resetGameVolumes();
std::unique_ptr<SynthEngine> newFluidSynthEngine(std::vector<uint8_t> soundFont, int sampleRate, std::string& error);

// ---- window, renderer and framebuffer texture (window.cpp)
// The window and what is drawn into it, the on-screen message, the frame
// pacer's start and the quit request; the main thread's.
struct HostWindow {
    SDL_Window* window = nullptr;  // null before it exists; `saveSettings` records its size
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screenTexture = nullptr;
    std::string osdMessage;
    uint32_t osdExpireTime = 0;  // hostTicks() value
    uint64_t frameStartCounter = 0;
    VM* lastVm = nullptr;
    bool quit = false;

    // What the screen texture holds, row by row like g_screenBuffer; empty
    // while the texture is new and holds nothing yet.
    std::vector<uint32_t> shownFrame;
    // Set by window events (exposed, resized, shown...): the window's
    // content may be gone, so the next frame is drawn even if nothing changed.
    bool redrawRequested = true;
    uint64_t presents = 0;  // frames composed and presented
    uint64_t uploads = 0;   // framebuffer uploads into the screen texture
};

HostWindow& hostWindow();

// A graphics device under `devDir` ("/dev"): a DRI card or render node,
// or NVIDIA's device. Without one the host starts on SDL's software
// renderer (window.cpp).
bool gpuDevicePresent(const std::string& devDir);

// Framebuffer width the aspect mode asks for: 240 or 568. Mode 0 follows
// the window's proportions (narrower than tall: 240).
int wantedScreenWidth();

// The renderer's output size, or the window's when the renderer reports
// nothing usable. False when neither exists.
bool getOutputSize(int& w, int& h);

// Milliseconds since SDL start, through a replaceable source so that tests
// can drive time-dependent behaviour (key repeat, OSD fade) frame by frame.
uint32_t hostTicks();
// Null restores SDL_GetTicks.
void setHostClock(uint32_t (*ticks)());

// ---- overlay, bezel and font textures (present.cpp); null when missing
// The overlay, bezel and font textures; the main thread's, like the renderer
// that owns them.
struct HostTextures {
    SDL_Texture* dpadBase = nullptr;
    SDL_Texture* dpadArrowActive = nullptr;
    SDL_Texture* btn5 = nullptr;
    SDL_Texture* btn1 = nullptr;
    SDL_Texture* btn3 = nullptr;
    SDL_Texture* btn7 = nullptr;
    SDL_Texture* btn9 = nullptr;
    SDL_Texture* btnMenu = nullptr;
    SDL_Texture* btnMap = nullptr;
    SDL_Texture* btnRsk = nullptr;
    SDL_Texture* btnRskRound = nullptr;
    SDL_Texture* btnPrev = nullptr;
    SDL_Texture* btnNext = nullptr;
    SDL_Texture* btnEyeOpen = nullptr;
    SDL_Texture* btnEyeClosed = nullptr;
    SDL_Texture* btnGlow = nullptr;
    SDL_Texture* fontOsd = nullptr;
    SDL_Texture* bezelVeltor = nullptr;
    SDL_Texture* bezelSlate = nullptr;
    bool gamepadLoaded = false;  // the overlay set was tried (missing ones stay null)
    bool artLoaded = false;      // the font and the current bezel were tried
};

HostTextures& hostTextures();

// Checks the ".rgba" layout (little-endian width and height, then RGBA
// rows) and returns the pixel bytes' start, or null for a malformed image.
const uint8_t* decodeRgba(const std::vector<uint8_t>& bytes, int& w, int& h);
// "ui/<name>.rgba" as a blending texture; null when missing or malformed.
SDL_Texture* loadRgbaTexture(const std::string& name);
// Loads the OSD font and the artwork of the current bezel mode if missing.
void loadBezelAndFontTextures();
void destroyHostTextures();

// ---- OSD message box (osd.cpp)
struct OsdLayout {
    std::vector<std::string> lines;  // after wrapping
    float scale = 1;                 // u
    int lineHeight = 0;              // lh
    int glyphWidth = 0;              // gx
    SDL_Rect box{};
};
// Lays `text` out for an output of outW x outH with font cells of cw x ch.
OsdLayout layoutOsd(const std::string& text, int outW, int outH, int cw, int ch);
void drawOsd(int outW, int outH);
// The message box's opacity now: 255, fading over the last half second, 0
// when there is no message or it expired.
int osdAlpha();

// ---- touch overlay geometry (layout.cpp)
struct TouchButtonDef {
    int keyCode = 0;  // KeyCode (midp/keys.h), host-only codes included
    int x = 0, y = 0;  // centre
    int radius = 0;    // > 0 round hit area, 0 rectangle
    int w = 0, h = 0;  // drawn size
    SDL_Texture* texture = nullptr;
};

struct GamepadLayout {
    SDL_Rect gameRect{};
    bool portrait = false;
    int dpadX = 0, dpadY = 0, dpadRadius = 0;  // radius 0: no D-pad
    std::vector<TouchButtonDef> buttons;       // hit-tested and drawn in this order
};

GamepadLayout calculateLayout(int outW, int outH);
// Where the game frame is drawn: fitted to the output (in portrait, to the
// layout's game area), or its largest whole multiple centred there in the
// integer scale mode (present.cpp).
SDL_Rect gameDestination(int outW, int outH, const GamepadLayout& layout);
int hitTestTouch(float x, float y, const GamepadLayout& layout);

// ---- input (input.cpp)
struct ActiveFinger {
    SDL_FingerID fingerId = 0;
    int keyCode = 0;
};

// The touch overlay's and the game controllers' state; the main thread's,
// which handles every input event.
struct HostInput {
    bool touchOverlayEnabled = false;
    int touchHeldDirection = 0;  // the D-pad direction a finger holds, 0 none
    std::vector<ActiveFinger> activeFingers;
    std::vector<SDL_GameController*> controllers;  // opened, in the order they came
};

HostInput& hostInput();

bool isDirectionKey(int code);
// The aspect mode's next value, as F7 and the controller's combination do.
void cycleAspect(VM& vm);
int getHeldDirection();
int getGamepadHeldDirection();
void sendKeyPressed(VM& vm, int code);
void sendKeyReleased(VM& vm, int code);
// Adds the pad mappings of the storage directory's gamecontrollerdb.txt and
// of SDL_GAMECONTROLLERCONFIG; the count SDL did not know before.
int loadControllerMappings();
// Forgets held directions, fingers, combination flags and the overlay.
void resetInputState();
// Replaces SDL_GetKeyboardState (null restores it): SDL offers no way to
// inject key state, only events.
void setKeyboardStateSource(const Uint8* (*source)(int* numKeys));

}  // namespace zr
