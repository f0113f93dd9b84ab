// The backup package (one JSON document holding every record store in
// Base64) and the short description of the local saves that goes with it:
// the three save slots' classes and levels and the three characters'
// levels, read from the first record of each store.

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <vector>

#include "features/cloud_internal.h"
#include "features/net.h"
#include "midp/record_store.h"
#include "platform/localization.h"
#include "platform/platform.h"

namespace zr {

// Names packaged when the directory lists no regular ".rms" file at all; those that cannot be read
// are skipped there like any other.
static const char* const kFixedFileList[] = {
    "XF48409.rms", "XF48410.rms", "XF48411.rms", "XF48626.rms",        "XF48627.rms", "XF48628.rms", "XF48338.rms",
    "sktAudioVolume.rms", "_k.rms",  "_s.rms",      "_w.rms", "_o.rms", "_c.rms",
};

// Accepts 5 to 255 bytes ending in ".rms", not starting with a dot, with no control byte, slash,
// backslash or double quote. So "a.rms" passes, while ".rms" and "x/y.rms" fail. The quote matters
// because package names go into the JSON unescaped.
bool isSafeRestoreName(const std::string& name) {
    if (name.size() <= 4 || name.size() > 255) return false;
    if (name.compare(name.size() - 4, 4, ".rms") != 0) return false;
    if (name[0] == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == '"') return false;
    return true;
}

// Saves are read like the game reads them: regular files only, never
// waiting on something else planted in their place.
static bool readWhole(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    int err = 0;
    // `out` is left untouched unless the whole file was read.
    if (readWholeFile(path, bytes, err) != ReadResult::Read) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

static bool isRegularFile(const std::string& path, struct stat* st = nullptr) {
    struct stat local;
    struct stat* s = st ? st : &local;
    // lstat reports a symbolic link as a link, so it fails S_ISREG even when it points at a
    // regular file.
    return lstat(path.c_str(), s) == 0 && S_ISREG(s->st_mode);  // a link is no save
}

static bool endsWithRms(const std::string& name) {
    // Unlike isSafeRestoreName, a bare ".rms" passes here; packaging then drops it.
    return name.size() > 3 && name.compare(name.size() - 4, 4, ".rms") == 0;
}

// Names of the regular ".rms" files of `dir`, in directory order.
static std::vector<std::string> rmsFilesIn(const std::string& dir) {
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list, as does one with no regular ".rms"
    // file.
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (endsWithRms(name) && isRegularFile(dir + "/" + name)) names.push_back(name);
    }
    closedir(d);
    return names;
}

// ---- local summary

namespace {

// Little-endian; the caller must guarantee four bytes at `at`.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// The first record of a record-store image, when there is one of at least
// four bytes.
bool firstRecord(const std::string& file, std::string& record) {
    // Needs the 8-byte header, a nonzero first word, and a second word giving the length of the
    // record at offset 8. With a 20-byte file, a length of 12 takes bytes 8 to 19 and 13 is
    // refused. Comparing against size minus 8 cannot wrap, since size is at least 8.
    if (file.size() < 8 || le32(file, 0) == 0) return false;
    const uint32_t length = le32(file, 4);
    if (length < 4 || length > file.size() - 8) return false;
    record = file.substr(8, length);
    return true;
}

int be16(const std::string& b, size_t at) { return int(uint8_t(b[at])) << 8 | int(uint8_t(b[at + 1])); }

const char* className(int c) {
    static const char* const kNames[3][kLanguageCount] = {
        {"Berserker", "Berserker", "Berserker", "Berserker"},
        {"Cavaleiro", "Knight", "Cavaliere", "Caballero"},
        {"Ladino", "Rogue", "Ladro", "P\xC3\xAD" "caro"},
    };
    // Callers pass only 0 to 2; the column follows the current language.
    return kNames[c][getLangIndex()];
}

std::string characterPiece(const std::string& label, const std::string& rec) {
    std::string piece = label;
    const int len = int(rec.size());
    const int v = be16(rec, 0);
    // firstRecord guarantees at least four bytes, so rec[3] exists. The level is appended only
    // when both tests pass; otherwise the label stands alone.
    const int n = uint8_t(rec[3]) ^ 8;
    if (v > 2 && v < len - 1 && n >= 1 && n <= 99) piece += translation(kMsgLevelPrefix) + std::to_string(n);
    return piece;
}

std::string slotPiece(const std::string& label, const std::string& rec) {
    const int len = int(rec.size());
    // With the 12-byte minimum and v = 6, the class byte is rec[6]. A level also needs the word at
    // 8 to be exactly 2, since 6 + 4 + 2 must not exceed 12; the level byte is then rec[10].
    if (len < 12) return label;
    const int v = be16(rec, 0);
    int c = -1, n = -1;
    if (v > 5 && v + 2 <= len) c = uint8_t(rec[6]) ^ 0x10;
    if (v + 6 <= len && be16(rec, size_t(v) + 2) > 1 && v + 4 + be16(rec, size_t(v) + 2) <= len)
        n = uint8_t(rec[size_t(v) + 4]) ^ 0x1A;
    std::string piece = label;
    if (c >= 0 && c <= 2) piece += std::string(": ") + className(c);
    if (n >= 1 && n <= 99) piece += translation(kMsgLevelPrefix) + std::to_string(n);
    return piece;
}

}  // namespace

std::string getLocalSavesSummary(const std::string& rmsDir) {
    struct Entry {
        const char* file;
        const char* label;
        bool slot;
    };
    static const Entry kEntries[] = {
        {"XF48409.rms", "Slot 1", true}, {"XF48410.rms", "Slot 2", true}, {"XF48411.rms", "Slot 3", true},
        {"_k.rms", "Rarer", false},      {"_s.rms", "Rivi", false},       {"_w.rms", "Zerova", false},
    };
    std::string summary;
    bool any = false;
    // Missing or unreadable stores are skipped without a comma. A readable store with no usable
    // first record adds only its label.
    for (const Entry& e : kEntries) {
        std::string file;
        if (!readWhole(rmsDir + "/" + e.file, file)) continue;
        if (any) summary += ", ";
        any = true;
        std::string rec;
        if (!firstRecord(file, rec)) summary += e.label;
        else summary += e.slot ? slotPiece(e.label, rec) : characterPiece(e.label, rec);
    }
    if (any) return summary;
    // With none of the known stores readable, any other regular ".rms" except the audio-volume
    // store yields a generic text. Otherwise the no-save row is returned, which the dialog's local
    // box turns into its grey placeholder.
    for (const std::string& name : rmsFilesIn(rmsDir))
        if (name != "sktAudioVolume.rms") return "Save Local";
    return translation(kMsgNoLocalSave);
}

std::string getLocalSavesSummary() { return getLocalSavesSummary(Platform::getRmsDir(cloudSession().activeVm)); }

std::string formatLocalTime(time_t t) {
    struct tm local;
    // Empty when the time cannot be converted, or when strftime reports that the text did not fit.
    if (!localtime_r(&t, &local)) return {};
    char text[32];
    return strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) ? std::string(text) : std::string();
}

std::string getLocalSavesDate(const std::string& rmsDir) {
    static const char* const kDated[] = {"XF48409.rms", "XF48410.rms", "XF48411.rms", "XF48626.rms", "XF48627.rms",
                                         "XF48628.rms", "XF48338.rms", "_k.rms",      "_s.rms",      "_w.rms"};
    time_t latest = 0;
    bool found = false;
    auto consider = [&](const std::string& name) {
        struct stat st;
        if (!isRegularFile(rmsDir + "/" + name, &st)) return;
        // Keeps the newest modification time; the first store found sets it whatever its value.
        if (!found || st.st_mtime > latest) latest = st.st_mtime;
        found = true;
    };
    for (const char* name : kDated) consider(name);
    // Other ".rms" files count only when none of the known stores exists, so an audio-volume store
    // alone can still date the saves.
    if (!found)
        for (const std::string& name : rmsFilesIn(rmsDir)) consider(name);
    return found ? formatLocalTime(latest) : std::string();
}

std::string getLocalSavesDate() { return getLocalSavesDate(Platform::getRmsDir(cloudSession().activeVm)); }

// ---- package

std::string buildBackupPackage(const std::string& rmsDir, const std::string& date) {
    return buildBackupPackage(rmsDir, date, getLocalSavesSummary(rmsDir));
}

std::string buildBackupPackage(const std::string& rmsDir, const std::string& date, const std::string& summary) {
    std::vector<std::string> names = rmsFilesIn(rmsDir);
    // A package is still built from an empty directory: each fixed name fails to read and is
    // skipped, leaving an empty "files" object.
    if (names.empty()) names.assign(std::begin(kFixedFileList), std::end(kFixedFileList));

    std::string files;
    bool first = true;
    for (const std::string& name : names) {
        // Names are written as they are, so only plain names that a restore
        // accepts go in.
        if (!isSafeRestoreName(name)) continue;
        std::string bytes;
        // Empty files are left out as well as unreadable ones.
        if (!readWhole(rmsDir + "/" + name, bytes) || bytes.empty()) continue;
        if (!first) files += ",\n";
        first = false;
        files += "    \"" + name + "\": \"" + base64Encode(bytes) + "\"";
    }

    std::string out = "{\n";
    out += "  \"app\": \"Ember Saga: The Warden of Ashen Vale\",\n";
    out += "  \"version\": 1,\n";
    out += "  \"platform\": \"Linux\",\n";
    // Date and summary pass through jsonEscape; names rely on the safe-name check instead.
    out += "  \"date\": \"" + jsonEscape(date) + "\",\n";
    out += "  \"summary\": \"" + jsonEscape(summary) + "\",\n";
    out += "  \"files\": {\n" + files + "\n  }\n";
    out += "}\n";
    return out;
}

// Empty if the current time cannot be formatted.
std::string currentLocalDate() { return formatLocalTime(time(nullptr)); }

}  // namespace zr
