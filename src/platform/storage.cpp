// Storage locations and the asset reader through which every data file of
// the game and every host asset is read.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "midp/record_store.h"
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
        const std::string& language = settings().language;
        std::string langDir = (language == "pt" || language == "pt_br") ? "pt_br" : language;
        std::string langPath = "lang/" + langDir + "/" + rel;
        for (const std::string& candidate : {langPath, "assets/" + langPath, "../assets/" + langPath}) {
            std::vector<uint8_t> bytes;
            if (host::readFile(candidate, bytes)) {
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
    std::vector<uint8_t> bytes;
    for (const std::string& candidate : candidates)
        if (host::readFile(candidate, bytes)) break;
    return bytes;
}

}  // namespace zr
