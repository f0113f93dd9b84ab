// The settings record and the "zr_settings.ini" reader and writer, shared by
// the platform's own files (window, input, language) and its tests.
#pragma once

#include <string>
#include <vector>

namespace zr {

// How the game frame is scaled into the window ("scale_filter=" values in
// kScaleFilterNames order). Nearest is what the host always did, so it is
// the default and is never written to the file.
enum ScaleFilter : int { kScaleLinear = 0, kScaleNearest, kScaleInteger, kScaleFilterCount };
extern const char* const kScaleFilterNames[kScaleFilterCount];

// What "zr_settings.ini" holds, with the built-in defaults. The main
// thread's; the cloud workers only read the [Cloud] values, which change
// when the file is loaded, before any worker runs.
struct HostSettings {
    std::string language = "pt";  // "pt", "en", "it" or "es"
    int bezelMode = 2;            // 0 veltor artwork, 1 slate artwork, 2 black
    int targetFps = 15;           // 15 or 30
    int aspectMode = 0;           // 0 auto, 1 3:4, 2 16:9
    bool fullscreen = false;
    int scaleFilter = kScaleNearest;  // ScaleFilter
    int savedWinW = 0;  // last windowed size, 0 = none
    int savedWinH = 0;

    // The [Keys] section's lines as the player wrote them (comments too,
    // blank lines dropped), written back unchanged; keymap.h reads them.
    std::vector<std::string> keyLines;

    // The cloud save's registration with Google and its endpoints ([Cloud]).
    // The id and secret have no built-in value: empty means the cloud save is
    // not configured and login says so instead of sending anything.
    std::string cloudClientId;
    std::string cloudClientSecret;
    std::string cloudOauthUrl = "https://oauth2.googleapis.com";  // root of the device-code and token endpoints
    std::string cloudDriveUrl = "https://www.googleapis.com";     // root of the Drive v3 API
    std::string cloudVerificationUrl = "https://www.google.com/device";  // shown when the device answer names none

    // The player's sound ([Audio]): a SoundFont file of their own (empty:
    // the bundled one) and levels 0..100 that scale the music and the
    // sampled sounds on top of the game's own volume.
    std::string soundFont;
    int musicVolume = 100;
    int effectsVolume = 100;
};

HostSettings& settings();

void loadSettings();
// Writes the whole file to a temporary name beside it and renames it over
// the old one, so an interrupted save never leaves a truncated file.
void saveSettings();
// Back to the built-in defaults (start-up state).
void resetSettingsToDefaults();

}  // namespace zr
