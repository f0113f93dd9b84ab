// The settings file "zr_settings.ini": read line by line, each line tried
// against the known keys; written whole at every change.

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/settings.h"

namespace zr {

std::string s_currentLanguage = "pt";
int s_bezelMode = 2;
int s_targetFps = 15;
int s_aspectMode = 0;
bool s_isFullscreen = false;
int s_savedWinW = 0;
int s_savedWinH = 0;
SDL_Window* s_window = nullptr;

void resetSettingsToDefaults() {
    s_currentLanguage = "pt";
    s_bezelMode = 2;
    s_targetFps = 15;
    s_aspectMode = 0;
    s_isFullscreen = false;
    s_savedWinW = 0;
    s_savedWinH = 0;
}

static std::string settingsPath() { return Platform::getStorageDir() + "/zr_settings.ini"; }

static void applyLine(const char* line) {
    char text[64];
    int v = 0;
    if (sscanf(line, "language=%63s", text) == 1) {
        if (!strcmp(text, "pt") || !strcmp(text, "en") || !strcmp(text, "it") || !strcmp(text, "es"))
            s_currentLanguage = text;
    } else if (sscanf(line, "bezel_mode=%d", &v) == 1) {
        if (v >= 0 && v <= 2) s_bezelMode = v;
    } else if (sscanf(line, "target_fps=%d", &v) == 1) {
        s_targetFps = (v == 15 || v == 30) ? v : 15;
    } else if (sscanf(line, "aspect_mode=%d", &v) == 1) {
        if (v >= 0 && v <= 2) s_aspectMode = v;
    } else if (sscanf(line, "fullscreen=%d", &v) == 1) {
        s_isFullscreen = v != 0;
    } else if (sscanf(line, "window_w=%d", &v) == 1) {
        if (v >= 240) s_savedWinW = v;
    } else if (sscanf(line, "window_h=%d", &v) == 1) {
        if (v >= 320) s_savedWinH = v;
    }
}

void loadSettings() {
    FILE* f = fopen(settingsPath().c_str(), "r");
    if (!f) return;
    char line[256];
    while (fgets(line, sizeof line, f)) applyLine(line);
    fclose(f);
}

void saveSettings() {
    int w = s_savedWinW, h = s_savedWinH;
    if (s_window && !s_isFullscreen) {
        int cw = 0, ch = 0;
        SDL_GetWindowSize(s_window, &cw, &ch);
        if (cw >= 240 && ch >= 320) {
            w = cw;
            h = ch;
        }
    }

    const std::string path = settingsPath();
    const std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f) return;
    fprintf(f, "[Video]\n");
    fprintf(f, "bezel_mode=%d\n", s_bezelMode);
    fprintf(f, "target_fps=%d\n", s_targetFps);
    fprintf(f, "aspect_mode=%d\n", s_aspectMode);
    fprintf(f, "fullscreen=%d\n", s_isFullscreen ? 1 : 0);
    if (w > 0 && h > 0) {
        fprintf(f, "window_w=%d\n", w);
        fprintf(f, "window_h=%d\n", h);
    }
    fprintf(f, "[Localization]\n");
    fprintf(f, "language=%s\n", s_currentLanguage.c_str());
    bool ok = fflush(f) == 0 && fsync(fileno(f)) == 0;
    ok = fclose(f) == 0 && ok;
    // Only a completely written file replaces the old one.
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) remove(tmp.c_str());
}

}  // namespace zr
