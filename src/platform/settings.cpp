// The settings file "zr_settings.ini": read line by line, each line tried
// against the known keys; written whole at every change.

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_internal.h"
#include "platform/keymap.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "vm/log.h"

namespace zr {

const char* const kScaleFilterNames[kScaleFilterCount] = {"linear", "nearest", "integer"};

// Unknown names read as the default.
static int scaleFilterNamed(const char* name) {
    for (int i = 0; i < kScaleFilterCount; i++)
        if (!strcmp(name, kScaleFilterNames[i])) return i;
    return HostSettings{}.scaleFilter;
}

HostSettings& settings() {
    static HostSettings s;
    return s;
}

void resetSettingsToDefaults() {
    settings() = HostSettings{};
    invalidateKeyBindings();
}

// The text after `key` when the line starts with it, without the line end.
static bool stringValue(const char* line, const char* key, std::string& out) {
    const size_t n = strlen(key);
    if (strncmp(line, key, n) != 0) return false;
    out = line + n;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    return true;
}

static bool cloudSettingsAreDefault() {
    const HostSettings& s = settings();
    const HostSettings defaults;
    return s.cloudClientId == defaults.cloudClientId && s.cloudClientSecret == defaults.cloudClientSecret &&
           s.cloudOauthUrl == defaults.cloudOauthUrl && s.cloudDriveUrl == defaults.cloudDriveUrl &&
           s.cloudVerificationUrl == defaults.cloudVerificationUrl;
}

static std::string settingsPath() { return Platform::getStorageDir() + "/zr_settings.ini"; }

// A level 0..100: a number beyond the range is clamped to it; anything that
// is not a whole number reads as full volume, the default.
static int volumeValue(const std::string& text) {
    char* end = nullptr;
    const long v = strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return 100;
    return int(std::clamp(v, 0L, 100L));
}

static void applyLine(const char* line) {
    HostSettings& s = settings();
    char text[64];
    int v = 0;
    std::string value;
    if (stringValue(line, "client_id=", s.cloudClientId) || stringValue(line, "client_secret=", s.cloudClientSecret))
        return;
    if (stringValue(line, "soundfont=", s.soundFont)) return;
    if (stringValue(line, "music_volume=", value)) {
        s.musicVolume = volumeValue(value);
        return;
    }
    if (stringValue(line, "effects_volume=", value)) {
        s.effectsVolume = volumeValue(value);
        return;
    }
    if (stringValue(line, "oauth_url=", value)) {
        if (!value.empty()) s.cloudOauthUrl = value;
    } else if (stringValue(line, "drive_url=", value)) {
        if (!value.empty()) s.cloudDriveUrl = value;
    } else if (stringValue(line, "verification_url=", value)) {
        if (!value.empty()) s.cloudVerificationUrl = value;
    } else if (sscanf(line, "language=%63s", text) == 1) {
        if (!strcmp(text, "pt") || !strcmp(text, "en") || !strcmp(text, "it") || !strcmp(text, "es"))
            s.language = text;
    } else if (sscanf(line, "bezel_mode=%d", &v) == 1) {
        if (v >= 0 && v <= 2) s.bezelMode = v;
    } else if (sscanf(line, "target_fps=%d", &v) == 1) {
        s.targetFps = (v == 15 || v == 30) ? v : 15;
    } else if (sscanf(line, "aspect_mode=%d", &v) == 1) {
        if (v >= 0 && v <= 2) s.aspectMode = v;
    } else if (sscanf(line, "scale_filter=%63s", text) == 1) {
        s.scaleFilter = scaleFilterNamed(text);
    } else if (sscanf(line, "fullscreen=%d", &v) == 1) {
        s.fullscreen = v != 0;
    } else if (sscanf(line, "window_w=%d", &v) == 1) {
        if (v >= 240) s.savedWinW = v;
    } else if (sscanf(line, "window_h=%d", &v) == 1) {
        if (v >= 320) s.savedWinH = v;
    }
}

// Every section but [Keys] is read key by key wherever its keys stand; the
// [Keys] lines are kept whole, their names being free to clash with keys of
// other sections ("fullscreen=F11").
void loadSettings() {
    FILE* f = fopen(settingsPath().c_str(), "r");
    if (!f) return;
    char line[1024];
    bool inKeys = false;
    settings().keyLines.clear();
    while (fgets(line, sizeof line, f)) {
        std::string text;
        stringValue(line, "", text);
        if (!text.empty() && text[0] == '[') inKeys = text == "[Keys]";
        else if (inKeys && !text.empty()) settings().keyLines.push_back(text);
        else if (!inKeys) applyLine(line);
    }
    fclose(f);
    invalidateKeyBindings();
}

void Platform::showSaveFailedMessage() { showOsdMessage(translation(kMsgSaveFailed)); }

// The old file stays whole; the player is told the change was not kept.
static void reportSettingsNotWritten() {
    boot_log("[Settings] Falha ao gravar %s\n", settingsPath().c_str());
    Platform::showOsdMessage(translation(kMsgSettingsFailed));
}

void saveSettings() {
    HostSettings& s = settings();
    int w = s.savedWinW, h = s.savedWinH;
    if (hostWindow().window && !s.fullscreen) {
        int cw = 0, ch = 0;
        SDL_GetWindowSize(hostWindow().window, &cw, &ch);
        if (cw >= 240 && ch >= 320) {
            w = cw;
            h = ch;
        }
    }

    const std::string path = settingsPath();
    const std::string tmp = path + ".tmp";
    // The file may hold the cloud client secret: only the owner reads it.
    // A leftover temporary file would keep its own mode and a link there
    // would send the secret elsewhere, so the file is always a new one.
    unlink(tmp.c_str());
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        reportSettingsNotWritten();
        return;
    }
    FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        remove(tmp.c_str());
        reportSettingsNotWritten();
        return;
    }
    fprintf(f, "[Video]\n");
    fprintf(f, "bezel_mode=%d\n", s.bezelMode);
    fprintf(f, "target_fps=%d\n", s.targetFps);
    fprintf(f, "aspect_mode=%d\n", s.aspectMode);
    fprintf(f, "fullscreen=%d\n", s.fullscreen ? 1 : 0);
    if (w > 0 && h > 0) {
        fprintf(f, "window_w=%d\n", w);
        fprintf(f, "window_h=%d\n", h);
    }
    // Only a changed filter is written, so a file from before the choice
    // existed comes back unchanged.
    if (s.scaleFilter != HostSettings{}.scaleFilter) fprintf(f, "scale_filter=%s\n", kScaleFilterNames[s.scaleFilter]);
    fprintf(f, "[Localization]\n");
    fprintf(f, "language=%s\n", s.language.c_str());
    if (!s.keyLines.empty()) {
        fprintf(f, "[Keys]\n");
        for (const std::string& line : s.keyLines) fprintf(f, "%s\n", line.c_str());
    }
    // Written only once someone configured it, so the file stays as it was
    // for everyone who does not use the cloud save.
    if (!cloudSettingsAreDefault()) {
        fprintf(f, "[Cloud]\n");
        fprintf(f, "client_id=%s\n", s.cloudClientId.c_str());
        fprintf(f, "client_secret=%s\n", s.cloudClientSecret.c_str());
        fprintf(f, "oauth_url=%s\n", s.cloudOauthUrl.c_str());
        fprintf(f, "drive_url=%s\n", s.cloudDriveUrl.c_str());
        fprintf(f, "verification_url=%s\n", s.cloudVerificationUrl.c_str());
    }
    // Likewise only once the player changed something in it.
    if (const HostSettings d; s.soundFont != d.soundFont || s.musicVolume != d.musicVolume ||
                              s.effectsVolume != d.effectsVolume) {
        fprintf(f, "[Audio]\n");
        fprintf(f, "soundfont=%s\n", s.soundFont.c_str());
        fprintf(f, "music_volume=%d\n", s.musicVolume);
        fprintf(f, "effects_volume=%d\n", s.effectsVolume);
    }
    bool ok = fflush(f) == 0 && fsync(fileno(f)) == 0;
    ok = fclose(f) == 0 && ok;
    // Only a completely written file replaces the old one.
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        remove(tmp.c_str());
        reportSettingsNotWritten();
    }
}

}  // namespace zr
