// The window, its renderer and the framebuffer texture: start-up, shutdown,
// the video options (aspect, bezel, frame rate, fullscreen), rumble and the
// OSD message line.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "midp/midi_synth.h"
#include "midp/record_store.h"
#include "midp/framebuffer.h"
#include "platform/host_features.h"
#include "platform/host_internal.h"
#include "platform/input_script.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/ui_text.h"
#include "platform/viewport.h"
#include "vm/vm.h"

namespace zr {

HostWindow& hostWindow() {
    static HostWindow w;
    return w;
}

static bool s_mixerOpen = false;
static uint32_t (*s_ticks)() = SDL_GetTicks;

static const char* const kWindowTitle = "Ember Saga: Warden of Ashen Vale (Native Recomp)";
static const char* const kWelcome =
    "Ember Saga: Warden of Ashen Vale\n[F4: Nuvem | F5: Moldura | F6: FPS | F7: 16:9 | F9: Atualizar | F11: Tela Cheia]";

uint32_t hostTicks() { return s_ticks(); }
void setHostClock(uint32_t (*ticks)()) { s_ticks = ticks ? ticks : SDL_GetTicks; }
uint32_t Platform::getTicks() { return hostTicks(); }

int wantedScreenWidth() {
    if (settings().aspectMode == 1) return 240;
    if (settings().aspectMode == 2) return 568;
    int w = 0, h = 0;
    if (hostWindow().window) SDL_GetWindowSize(hostWindow().window, &w, &h);
    return (w > 0 && w < h) ? 240 : 568;
}

bool getOutputSize(int& w, int& h) {
    HostWindow& win = hostWindow();
    w = h = 0;
    if (win.renderer) SDL_GetRendererOutputSize(win.renderer, &w, &h);
    if (w < 1 || h < 1) {
        if (!win.window) return false;
        SDL_GetWindowSize(win.window, &w, &h);
    }
    return w > 0 && h > 0;
}

static SDL_Texture* createScreenTexture(int width) {
    // Static: frames arrive through SDL_UpdateTexture, so the renderer keeps
    // no second copy of the pixels for locking.
    SDL_Texture* t =
        SDL_CreateTexture(hostWindow().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, 320);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    hostWindow().shownFrame.clear();
    hostWindow().redrawRequested = true;
    return t;
}

// ---- start-up

bool gpuDevicePresent(const std::string& devDir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(devDir + "/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists(devDir + "/nvidia0", ec);
}

static SDL_Renderer* createRenderer() {
    HostWindow& win = hostWindow();
    // Without a graphics device OpenGL can only be Mesa's software
    // rasteriser: it draws this small picture no faster than SDL's own
    // software renderer, and costs a JIT compiler of some 60 MB resident
    // and more CPU per frame. A renderer named in SDL_RENDER_DRIVER wins.
    const char* named = SDL_getenv("SDL_RENDER_DRIVER");
    if ((!named || !*named) && !gpuDevicePresent("/dev")) {
        if (SDL_Renderer* r = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE)) return r;
    }
    // Most capable first; the software renderer always works.
    SDL_Renderer* r = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        r = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!r) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        r = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!r) r = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

static void setWindowIcon() {
    std::vector<uint8_t> bytes = Platform::readAsset("ui/app_icon.rgba");
    int w = 0, h = 0;
    const uint8_t* pixels = decodeRgba(bytes, w, h);
    if (!pixels) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(hostWindow().window, s);
    SDL_FreeSurface(s);
}

static void openControllersAtStart() {
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        hostInput().controllers.push_back(c);
        printf("[Gamepad] Controle detectado na inicializacao: %s\n", SDL_GameControllerName(c));
        SDL_GameControllerRumble(c, 0x3000, 0x3000, 120);
    }
}

bool Platform::init(int) {
    HostWindow& win = hostWindow();
    setMainThread(true);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "Aviso: Falha ao inicializar SDL completo: %s. Tentando apenas video e eventos...\n",
                SDL_GetError());
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            fprintf(stderr, "Erro ao inicializar SDL video: %s\n", SDL_GetError());
            return false;
        }
    }

    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
        fprintf(stderr, "Aviso: Mixer audio não inicializou: %s\n", Mix_GetError());
    } else {
        s_mixerOpen = true;
        Mix_AllocateChannels(16);
        resetGameVolumes();
    }

    loadSettings();
    // Saves and the token file cut off between their write and rename.
    removeStaleTemporaries(getRmsDir(nullptr));
    removeStaleTemporaries(getStorageDir());

    const int winW = settings().savedWinW >= 240 ? settings().savedWinW : 960;
    const int winH = settings().savedWinH >= 320 ? settings().savedWinH : 720;
    const std::string title = std::string(kWindowTitle) + " " + Platform::version();
    win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                  SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!win.window) {
        fprintf(stderr, "Erro ao criar janela: %s\n", SDL_GetError());
        shutdown();
        return false;
    }

    // Nearest-neighbour scaling keeps the phone's pixels sharp; touch and
    // mouse stay apart because they are mapped differently.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The software renderer draws into the window's surface. Left to
    // itself SDL backs that surface with an OpenGL texture, which loads the
    // whole GL driver (with Mesa's software rasteriser over 60 MB resident)
    // and adds an upload to every frame; X's own shared-memory image does
    // the same job without either.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    win.renderer = createRenderer();
    if (!win.renderer) {
        fprintf(stderr, "Erro ao criar renderizador: %s\n", SDL_GetError());
        shutdown();
        return false;
    }

    g_screenWidth = wantedScreenWidth();
    g_screenHeight = 320;
    win.screenTexture = createScreenTexture(g_screenWidth);
    if (!win.screenTexture) {
        fprintf(stderr, "Erro ao criar textura de tela: %s\n", SDL_GetError());
        shutdown();
        return false;
    }

    SDL_RaiseWindow(win.window);
    setWindowIcon();

    const char* audio = SDL_GetCurrentAudioDriver();
    printf("[SDL] Driver de Video: %s, Audio: %s\n", SDL_GetCurrentVideoDriver(), audio ? audio : "(null)");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(win.renderer, &info) == 0) printf("[SDL] Renderer: %s (flags: 0x%X)\n", info.name, info.flags);

    loadControllerMappings();
    openControllersAtStart();

    loadSettings();
    if (settings().fullscreen) SDL_SetWindowFullscreen(win.window, SDL_WINDOW_FULLSCREEN_DESKTOP);

    win.frameStartCounter = SDL_GetPerformanceCounter();
    showOsdMessage(kWelcome);
    // After the welcome, so that word of a SoundFont that would not load
    // is what the player sees.
    applyAudioSettings();
    if (s_mixerOpen) MidiSynth::init();

    // Every feature's init before any feature starts work of its own (a
    // start-up check, a query on a worker).
    initHostFeatures();
    startHostFeatures();
    loadInputScript();
    return true;
}

// ---- shutdown

void Platform::shutdown() {
    HostWindow& win = hostWindow();
    dropMainThreadTasks();
    setMainThread(false);
    shutdownHostFeatures();
    MidiSynth::shutdown();
    for (SDL_GameController* c : hostInput().controllers) SDL_GameControllerClose(c);
    hostInput().controllers.clear();
    resetInputState();

    if (win.renderer)
        printf("[Video] %llu quadros apresentados, %llu envios do framebuffer\n",
               static_cast<unsigned long long>(win.presents), static_cast<unsigned long long>(win.uploads));
    destroyHostTextures();
    releaseTtfFont();
    hostTextures().gamepadLoaded = false;
    hostTextures().artLoaded = false;

    if (win.screenTexture) SDL_DestroyTexture(win.screenTexture);
    win.screenTexture = nullptr;
    win.shownFrame = {};
    win.redrawRequested = true;
    if (win.renderer) SDL_DestroyRenderer(win.renderer);
    win.renderer = nullptr;
    if (win.window) SDL_DestroyWindow(win.window);
    win.window = nullptr;
    if (s_mixerOpen) Mix_CloseAudio();
    s_mixerOpen = false;
    SDL_Quit();
}

void Platform::cleanupRomfs() {}

// ---- framebuffer width and aspect

void applyAspectWidth(int width, VM* vm) {
    HostWindow& win = hostWindow();
    const int old = g_screenWidth;
    g_screenWidth = width;
    g_screenHeight = 320;
    if (width != old || !win.screenTexture) {
        if (win.renderer) {
            if (win.screenTexture) SDL_DestroyTexture(win.screenTexture);
            win.screenTexture = createScreenTexture(width);
        }
        memset(g_screenBuffer, 0, sizeof g_screenBuffer);
        markScreenDamageAll();
    }
    VM* target = vm ? vm : win.lastVm;
    if (!target) return;
    // Called from the frame's unlocked phase and from input as well as from
    // Java code: the game's statics are written only under the lock.
    GilScope lock(*target);
    updateJavaViewportVariables(*target);
}

void Platform::updateViewport(VM& vm) {
    hostWindow().lastVm = &vm;
    updateJavaViewportVariables(vm);
}

void Platform::setAspectMode(int mode, VM* vm) {
    if (mode < 0 || mode > 2) mode = 0;
    settings().aspectMode = mode;
    saveSettings();
    const int width = wantedScreenWidth();
    applyAspectWidth(width, vm ? vm : hostWindow().lastVm);
    if (mode == 0)
        showOsdMessage(width == 568 ? "Proporcao: Auto (16:9 Widescreen Detectado)"
                                    : "Proporcao: Auto (3:4 Retrato Detectado)");
    else if (mode == 1)
        showOsdMessage("Proporcao: 3:4 Original (Molduras Ashen Vale)");
    else
        showOsdMessage("Proporcao: 16:9 True Widescreen (Mais Mapa)");
}

void Platform::toggleAspect(VM* vm) { setAspectMode((settings().aspectMode + 1) % 3, vm); }
void Platform::nextAspect(VM* vm) { setAspectMode((settings().aspectMode + 1) % 3, vm); }
void Platform::prevAspect(VM* vm) { setAspectMode((settings().aspectMode + 2) % 3, vm); }
int Platform::getAspectMode() { return settings().aspectMode; }

// ---- bezel, frame rate, fullscreen

void Platform::toggleBezel() {
    settings().bezelMode = (settings().bezelMode + 1) % 3;
    saveSettings();
    if (hostWindow().renderer) loadBezelAndFontTextures();
    static const char* const kNames[] = {"Moldura: Ashen Vale Mistico", "Moldura: Ardosia Escura",
                                         "Moldura: Preto Classico"};
    showOsdMessage(kNames[settings().bezelMode]);
}

void Platform::cycleScaleFilter() {
    settings().scaleFilter = (settings().scaleFilter + 1) % kScaleFilterCount;
    saveSettings();
    showOsdMessage(translation(kMsgScaleLinear + settings().scaleFilter));
}

void Platform::toggleFps() {
    settings().targetFps = settings().targetFps == 15 ? 30 : 15;
    saveSettings();
    showOsdMessage(settings().targetFps == 15 ? "Taxa de Quadros: 15 FPS (Padrao Original J2ME)"
                                              : "Taxa de Quadros: 30 FPS (Modo Turbo / Fluido)");
}

int Platform::getTargetFps() { return settings().targetFps; }

void Platform::toggleFullscreen() {
    if (!hostWindow().window) return;
    settings().fullscreen = !settings().fullscreen;
    SDL_SetWindowFullscreen(hostWindow().window, settings().fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    saveSettings();
    showOsdMessage(settings().fullscreen ? "Tela Cheia: Ativada" : "Tela Cheia: Modo Janela");
}

// ---- rumble, OSD, quit

void Platform::rumble(float intensity, int durationMs) {
    Uint16 low = 0, high = 0;
    if (intensity >= 1) {
        low = 0xFFFF;
        high = 0x7FFF;
    } else if (intensity > 0) {
        low = Uint16(int(intensity * 65535));
        high = Uint16(int(intensity * 32767));
    }
    for (SDL_GameController* c : hostInput().controllers) SDL_GameControllerRumble(c, low, high, Uint32(durationMs));
}

void Platform::showOsdMessage(const std::string& text) {
    if (!onMainThread()) {
        runOnMainThread(nullptr, [text] { showOsdMessage(text); });
        return;
    }
    hostWindow().osdMessage = text;
    hostWindow().osdExpireTime = hostTicks() + 2500;
    printf("[OSD] %s\n", text.c_str());
}

void Platform::requestQuit() { hostWindow().quit = true; }
bool Platform::shouldQuit() { return hostWindow().quit; }

}  // namespace zr
