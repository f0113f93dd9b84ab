// The SDL2 host: window and presentation, input, storage locations, the
// settings file and the asset reader. Every member is static; there is one
// host per process, driven from the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace zr {

struct VM;
struct GameHost;

class Platform {
public:
    // ---- lifecycle and frame (main thread)
    // Window, renderer, framebuffer texture, mixer, controllers; false when
    // the host cannot run. The argument is not used.
    static bool init(int unused);
    // Composes framebuffer, bezel, touch overlay, OSD and open dialogs.
    static void present();
    // Sleeps out the rest of the frame period (15 or 30 frames a second).
    static void framePacerWait();
    static void shutdown();
    // Puts this host behind the VM and the class library: the asset
    // search, the error box, SDL_mixer, FluidSynth, the save-failed message
    // and the options screen's rows of the game-method bridge. `game`
    // carries what the features add there (their dialogs, the cheat
    // switches). Once, before the first VM starts.
    static void installHostServices(GameHost game);
    // Handles pending events; false when the program is to quit.
    static bool pollEvents(VM& vm);
    static void updateViewport(VM& vm);
    static void showOsdMessage(const std::string& text);
    // The on-screen message, in the current language, for a save that did
    // not reach the disk.
    static void showSaveFailedMessage();
    // Milliseconds since start on the host's clock (the one the OSD and the
    // dialogs' feedback texts expire by).
    static uint32_t getTicks();
    static void requestQuit();
    static bool shouldQuit();

    // ---- work for the main thread (main_thread.cpp)
    // Runs `task` at once on the main thread, or when no host runs; from any
    // other thread queues it for the start of the main thread's next frame,
    // where it runs holding `vm`'s global lock when a VM is given.
    static void runOnMainThread(VM* vm, std::function<void()> task);
    static void runMainThreadTasks();  // main thread, once a frame
    static bool onMainThread();
    static void setMainThread(bool running);  // init and shutdown
    static void dropMainThreadTasks();

    // ---- the host's features, opened from the game's options screen: each
    // runs the open hook of the registered feature of that name
    // (feature_entry.cpp, host_features.h)
    static void openCloudSave(VM* vm);
    static void checkForUpdates();
    static void openCheats(VM* vm);
    static void cleanupRomfs();

    // ---- video options; each change is saved and announced on the OSD
    static void setAspectMode(int mode, VM* vm);
    static void toggleAspect(VM* vm);
    static void nextAspect(VM* vm);
    static void prevAspect(VM* vm);
    static int getAspectMode();
    static void toggleBezel();
    // linear -> nearest -> integer -> linear
    static void cycleScaleFilter();
    static void toggleFps();
    static void toggleFullscreen();
    static int getTargetFps();
    // Rumbles every open controller; intensity 0..1, duration in ms.
    static void rumble(float intensity, int durationMs);

    // ---- storage and assets
    static std::string getStorageDir();
    static std::string getRmsDir(VM* vm);
    // Whole content of a data or host file; empty when absent or empty.
    static std::vector<uint8_t> readAsset(const std::string& name);
    static void setExecutablePath(const std::string& path);
    // "v" and the program's version ("v0.2.18").
    static const char* version();
    // From now on the data directory `path` is read from the game's archive
    // (a .jar) of that name, checked whole first; false with the reason
    // when the file cannot be used. The texts the language switch
    // redirects still come from "lang/<dir>/" on disk first.
    static bool openGameArchive(const std::string& path, std::string& error);
    static void closeGameArchive();
    static size_t gameArchiveEntries();
    static std::string getExecutablePath();

    // ---- languages (language.cpp, language_reload.cpp)
    static std::string getCurrentLanguage();
    // Only "pt", "pt_br" (stored as "pt") and "en"; saves the settings. The
    // running game's texts are not touched.
    static void setLanguage(const std::string& code);
    // "pt" <-> "en" (Italian and Spanish come only from the settings file
    // and switch to "pt"); saves, patches the game's texts when a VM is
    // given and announces the new language on the OSD. prevLanguage is the
    // same step: with two languages in the cycle both directions agree.
    static void nextLanguage(VM* vm);
    static void prevLanguage(VM* vm);
    static std::string getLanguageDisplayName(const std::string& code);
    static std::string getLanguageDisplayName();
    // Re-reads the game's already loaded text tables, item names and the
    // current map's texts from the current language's files. Takes the
    // global lock unless this thread holds it.
    static void reloadLanguage(VM& vm);

    // ---- interface text (ui_text.cpp); a null renderer means the host's
    // own, and without one nothing is drawn
    // White text in the TrueType font at a size of charH (charW when charH
    // is 0), or the bitmap grid font with cells of charW x charH every
    // `advance` pixels (charW when advance is 0).
    static void drawText(SDL_Renderer* renderer, const std::string& text, int x, int y, int charW, int charH,
                         uint8_t alpha, int advance);
    // UTF-8 text `size` pixels high with its top at y, in the given colour.
    // The bitmap fallback ignores the colour.
    static void drawTextColored(SDL_Renderer* renderer, const std::string& text, int x, int y, int size, uint8_t r,
                                uint8_t g, uint8_t b, uint8_t a);
    // Width in pixels of what drawTextColored(text, size) draws; with the
    // bitmap font, of drawText cells `size` wide every `advance` pixels.
    static int getTextWidth(const std::string& text, int size, int advance);
};

// Switches the framebuffer to `width` (240 or 568) x 320: a new screen
// texture and a cleared framebuffer when the width changes, then the game's
// viewport variables are refreshed through `vm` (or the last VM seen).
void applyAspectWidth(int width, VM* vm);

}  // namespace zr
