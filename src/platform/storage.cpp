// Storage locations and the asset reader through which every data file of
// the game and every host asset is read.

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"
#include "platform/settings.h"

namespace zr {

static std::string s_executablePath;

void Platform::setExecutablePath(const std::string& path) { s_executablePath = path; }
std::string Platform::getExecutablePath() { return s_executablePath; }

std::string Platform::getStorageDir() {
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    std::string dir;
    if (xdg && *xdg) dir = std::string(xdg) + "/ember_saga";
    else if (home && *home) dir = std::string(home) + "/.local/share/ember_saga";
    else dir = "/tmp/ember_saga";
    // Saves, settings and tokens live here: the player's alone. Only the
    // last component is made; failures show up when files are opened.
    mkdir(dir.c_str(), 0700);
    return dir;
}

std::string Platform::getRmsDir(VM*) {
    // The directories above the storage directory (XDG_DATA_HOME's chain)
    // are made as any program makes them; the storage and save directories
    // themselves belong to the player alone.
    std::string storage = getStorageDir();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(storage).parent_path(), ec);
    storage = getStorageDir();
    const std::string dir = storage + "/rms";
    mkdir(dir.c_str(), 0700);
    return dir;
}

namespace {

// Opens a regular file (a directory of the same name is no asset).
SDL_RWops* openFile(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return SDL_RWFromFile(path.c_str(), "rb");
}

// Reads an opened file whole and closes it; empty when its size is below 1.
std::vector<uint8_t> readAll(SDL_RWops* rw) {
    std::vector<uint8_t> out;
    Sint64 size = SDL_RWsize(rw);
    if (size >= 1) {
        out.resize(size_t(size));
        size_t got = 0;
        while (got < out.size()) {
            size_t n = SDL_RWread(rw, out.data() + got, 1, out.size() - got);
            if (n == 0) break;
            got += n;
        }
        out.resize(got);
    }
    SDL_RWclose(rw);
    return out;
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

std::vector<uint8_t> Platform::readAsset(const std::string& name) {
    if (name.empty()) return {};
    size_t lead = 0;
    while (lead < name.size() && (name[lead] == '/' || name[lead] == '\\')) lead++;
    const std::string path = name.substr(lead);

    std::string rel = path;
    if (startsWith(path, "reference/extracted/")) rel = path.substr(20);
    else if (startsWith(path, "extracted/")) rel = path.substr(10);
    else if (startsWith(path, "assets/")) rel = path.substr(7);

    // The game's texts, item tables and maps come from the current
    // language's directory.
    if (startsWith(rel, "t/") || startsWith(rel, "itm/") || startsWith(rel, "m/m/")) {
        std::string langDir = (s_currentLanguage == "pt" || s_currentLanguage == "pt_br") ? "pt_br" : s_currentLanguage;
        std::string langPath = "lang/" + langDir + "/" + rel;
        for (const std::string& candidate : {langPath, "assets/" + langPath, "../assets/" + langPath}) {
            if (SDL_RWops* rw = openFile(candidate)) {
                std::vector<uint8_t> bytes = readAll(rw);
                if (!bytes.empty()) return bytes;
                break;
            }
        }
    }

    std::vector<std::string> candidates;
    candidates.push_back(path);
    if (startsWith(path, "./")) candidates.push_back(path.substr(2));
    for (const char* prefix : {"assets/", "../assets/", "reference/extracted/", "../reference/extracted/", "../"})
        candidates.push_back(prefix + path);
    // A data directory given as an absolute path must still be found, but
    // only once the usual search, which reads "/a/b" as "a/b" under the
    // working directory, has found nothing.
    if (name[0] == '/') candidates.push_back(name);
    for (const std::string& candidate : candidates)
        if (SDL_RWops* rw = openFile(candidate)) return readAll(rw);
    return {};
}

}  // namespace zr
