// Settings variables and the "zr_settings.ini" reader and writer, shared by
// the platform's own files (window, input, language) and its tests.
#pragma once

#include <string>

struct SDL_Window;

namespace zr {

extern std::string s_currentLanguage;  // "pt", "en", "it" or "es"
extern int s_bezelMode;                // 0 veltor artwork, 1 slate artwork, 2 black
extern int s_targetFps;                // 15 or 30
extern int s_aspectMode;               // 0 auto, 1 3:4, 2 16:9
extern bool s_isFullscreen;
extern int s_savedWinW;  // last windowed size, 0 = none
extern int s_savedWinH;

// The cloud save's registration with Google and its endpoints ([Cloud]).
// The id and secret have no built-in value: empty means the cloud save is
// not configured and login says so instead of sending anything.
extern std::string s_cloudClientId;
extern std::string s_cloudClientSecret;
extern std::string s_cloudOauthUrl;         // root of the device-code and token endpoints
extern std::string s_cloudDriveUrl;         // root of the Drive v3 API
extern std::string s_cloudVerificationUrl;  // shown when the device answer names none

// The window whose size `saveSettings` records; null before it exists.
extern SDL_Window* s_window;

void loadSettings();
// Writes the whole file to a temporary name beside it and renames it over
// the old one, so an interrupted save never leaves a truncated file.
void saveSettings();
// Back to the built-in defaults (start-up state).
void resetSettingsToDefaults();

}  // namespace zr
