// Storage locations and the asset reader through which every data file of
// the game and every host asset is read.

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "midp/record_store.h"
#include "platform/jar_archive.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "vm/host.h"

namespace zr {

static std::string s_executablePath;

void Platform::setExecutablePath(const std::string& path) { s_executablePath = path; }
std::string Platform::getExecutablePath() { return s_executablePath; }

std::string Platform::getStorageDir() { return storageDir(); }

std::string Platform::getRmsDir(VM*) { return rmsDir(); }

namespace {

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Where an installed host keeps its own files: "<prefix>/share/ember_saga"
// beside "<prefix>/games/ember_saga" (the Debian package, `cmake
// --install`, the AppImage's usr/ tree); empty when the program's own path
// is unknown.
const std::string& installedDataDir() {
    static const std::string dir = [] {
        char buf[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return std::string();
        buf[n] = '\0';
        return (std::filesystem::path(buf).parent_path().parent_path() / "share/ember_saga").string();
    }();
    return dir;
}

}  // namespace

namespace {

// The game's archive standing in for the data directory of the same name.
std::unique_ptr<JarArchive> s_archive;
std::string s_archivePath;

// The game's texts, item tables and maps come from the current language's
// directory on disk; false when `rel` is none of them or no such file opens
// with content.
bool readTranslated(const std::string& rel, std::vector<uint8_t>& out) {
    if (!startsWith(rel, "t/") && !startsWith(rel, "itm/") && !startsWith(rel, "m/m/")) return false;
    const std::string& language = settings().language;
    std::string langDir = (language == "pt" || language == "pt_br") ? "pt_br" : language;
    std::string langPath = "lang/" + langDir + "/" + rel;
    for (const std::string& candidate : {langPath, "assets/" + langPath, "../assets/" + langPath})
        if (host::readFile(candidate, out)) return !out.empty();
    return false;
}

}  // namespace

bool Platform::openGameArchive(const std::string& path, std::string& error) {
    std::unique_ptr<JarArchive> jar = JarArchive::open(path, error);
    if (!jar) return false;
    s_archive = std::move(jar);
    s_archivePath = path;
    return true;
}

void Platform::closeGameArchive() {
    s_archive.reset();
    s_archivePath.clear();
}

size_t Platform::gameArchiveEntries() { return s_archive ? s_archive->names().size() : 0; }

std::vector<uint8_t> Platform::readAsset(const std::string& name) {
    if (name.empty()) return {};
    std::vector<uint8_t> bytes;

    // A file of the game's archive: its translated texts still come from
    // the language directories on disk first.
    if (s_archive && name.size() > s_archivePath.size() && name.compare(0, s_archivePath.size(), s_archivePath) == 0 &&
        name[s_archivePath.size()] == '/') {
        size_t lead = s_archivePath.size();
        while (lead < name.size() && name[lead] == '/') lead++;
        const std::string entry = name.substr(lead);
        if (readTranslated(entry, bytes)) return bytes;
        s_archive->read(entry, bytes);
        return bytes;
    }

    size_t lead = 0;
    while (lead < name.size() && (name[lead] == '/' || name[lead] == '\\')) lead++;
    const std::string path = name.substr(lead);

    std::string rel = path;
    if (startsWith(path, "reference/extracted/")) rel = path.substr(20);
    else if (startsWith(path, "extracted/")) rel = path.substr(10);
    else if (startsWith(path, "assets/")) rel = path.substr(7);
    if (readTranslated(rel, bytes)) return bytes;

    std::vector<std::string> candidates;
    candidates.push_back(path);
    if (startsWith(path, "./")) candidates.push_back(path.substr(2));
    for (const char* prefix : {"assets/", "../assets/", "reference/extracted/", "../reference/extracted/", "../"})
        candidates.push_back(prefix + path);
    // A data directory given as an absolute path must still be found, but
    // only once the usual search, which reads "/a/b" as "a/b" under the
    // working directory, has found nothing.
    if (name[0] == '/') candidates.push_back(name);
    else if (!installedDataDir().empty()) candidates.push_back(installedDataDir() + "/" + path);
    for (const std::string& candidate : candidates)
        if (host::readFile(candidate, bytes)) break;
    return bytes;
}

}  // namespace zr
