// The backup on Google Drive: the application folder, the query that
// describes the existing backup, the upload (create or overwrite) and the
// restore that writes the record stores back.
//
// Everything that comes back from Drive is untrusted: ids are escaped
// before they go into a URL, and file names in a downloaded package must be
// plain ".rms" names before anything is written.

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <unordered_set>
#include <cstdio>
#include <vector>

#include "features/cloud_internal.h"
#include "features/net.h"
#include "midp/record_store.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "vm/vm.h"

namespace zr {

static const char kFolderName[] = "Ember Saga - The Warden of Ashen Vale";
static const char kFolderMime[] = "application/vnd.google-apps.folder";
static const char kBackupName[] = "ember_saga_save.json";
static const char kJsonContentType[] = "Content-Type: application/json; charset=UTF-8";

static std::vector<std::string> driveHeaders(const std::string& token, bool jsonBody) {
    std::vector<std::string> h{"Authorization: Bearer " + token};
    if (jsonBody) h.emplace_back(kJsonContentType);
    return h;
}

static std::string driveFilesUrl() { return settings().cloudDriveUrl + "/drive/v3/files"; }

// ---- times

int64_t portableTimegm(int year, int month, int day, int hour, int minute, int second) {
    static const int daysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (month < 1 || month > 12) return -1;  // a malformed time is no time
    const auto isLeap = [](int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    // Whole days from 1970-01-01 to January 1st of `year` (proleptic
    // Gregorian; negative before 1970).
    const auto leapsBefore = [](int64_t y) { return y / 4 - y / 100 + y / 400; };  // leap years in [1, y]
    const int64_t y = year;
    int64_t days = (y - 1970) * 365 + (leapsBefore(y - 1) - leapsBefore(1969));
    days += daysBeforeMonth[month - 1] + (day - 1);
    if (month > 2 && isLeap(y)) days++;
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

// Drive's RFC 3339 time ("2024-03-01T00:00:00.000Z") as local time.
static std::string backupDateText(const std::string& raw) {
    if (raw.size() <= 15) return raw;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (sscanf(raw.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 5) {
        const int64_t t = portableTimegm(y, mo, d, h, mi, s);
        if (t > 0) {
            const std::string text = formatLocalTime(time_t(t));
            if (!text.empty()) return text;
        }
    }
    return raw.substr(0, 10) + " " + raw.substr(11, 5);
}

// ---- folder

std::string getOrCreateAppFolder() {
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        if (!cloudSession().appFolderId.empty()) return cloudSession().appFolderId;
    }
    if (!ensureValidAccessToken()) return {};
    const std::string token = currentAccessToken();

    const std::string query =
        std::string("name='") + kFolderName + "' and mimeType='" + kFolderMime + "' and trashed=false";
    const HttpResponse found = curlHttpRequest(
        "GET", driveFilesUrl() + "?fields=" + urlEncode("files(id,name)") + "&q=" + urlEncode(query),
        driveHeaders(token, false), "");
    std::string id = found.status == 200 ? extractJsonString(found.body, "id") : std::string();
    if (id.empty()) {
        const std::string body =
            std::string("{\"name\": \"") + kFolderName + "\", \"mimeType\": \"" + kFolderMime + "\"}";
        const HttpResponse created = curlHttpRequest("POST", driveFilesUrl(), driveHeaders(token, true), body);
        if (created.status != 200) return {};
        id = extractJsonString(created.body, "id");
        if (id.empty()) return {};
        printf("[CloudSave] Pasta criada no Google Drive: '%s' (id=%s)\n", kFolderName, id.c_str());
    }
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    cloudSession().appFolderId = id;
    return id;
}

// ---- query

// The first quoted value inside the brackets after "parents"; empty when
// absent or malformed.
static std::string firstParent(const std::string& json) {
    const size_t key = json.find("\"parents\"");
    if (key == std::string::npos) return {};
    const size_t open = json.find('[', key);
    if (open == std::string::npos) return {};
    const size_t close = json.find(']', open);
    if (close == std::string::npos) return {};
    const size_t q1 = json.find('"', open);
    if (q1 == std::string::npos || q1 > close) return {};
    const size_t q2 = json.find('"', q1 + 1);
    if (q2 == std::string::npos || q2 > close) return {};
    return json.substr(q1 + 1, q2 - q1 - 1);
}

static void queryWorker() {
    if (!ensureValidAccessToken()) return;
    const std::string folderId = getOrCreateAppFolder();
    const std::string token = currentAccessToken();

    const std::string query = std::string("name='") + kBackupName + "' and trashed=false";
    const HttpResponse res = curlHttpRequest(
        "GET",
        driveFilesUrl() + "?orderBy=modifiedTime%20desc&fields=" +
            urlEncode("files(id,name,modifiedTime,size,description,parents)") + "&q=" + urlEncode(query),
        driveHeaders(token, false), "");
    if (res.status != 200) return;

    const std::string id = extractJsonString(res.body, "id");
    if (id.empty()) {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().backup.exists = false;
        cloudSession().backup.fileId.clear();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().backup.exists = true;
        cloudSession().backup.fileId = id;
        cloudSession().backup.dateText = backupDateText(extractJsonString(res.body, "modifiedTime"));
        cloudSession().backup.description = extractJsonString(res.body, "description");
    }

    // A backup outside the folder (say, at the top of Drive, from before
    // the folder existed) is moved into it. The lock is not held across the
    // request: the dialog reads the state every frame.
    if (folderId.empty()) return;
    const std::string parent = firstParent(res.body);
    if (parent == folderId) return;
    std::string url = driveFilesUrl() + "/" + urlEncode(id) + "?addParents=" + urlEncode(folderId);
    if (!parent.empty()) url += "&removeParents=" + urlEncode(parent);
    const HttpResponse moved = curlHttpRequest("PATCH", url, driveHeaders(token, false), "");
    if (moved.status == 200)
        printf("[CloudSave] Arquivo '%s' migrado com sucesso para a pasta '%s'!\n", kBackupName, kFolderName);
}

void CloudSave::queryCloudBackupAsync() {
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        if (cloudSession().refreshToken.empty()) return;
    }
    runCloudWorker(queryWorker);
}

CloudBackupInfo CloudSave::getCloudBackupInfo() {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    return cloudSession().backup;
}

// ---- upload

static void uploadWorker(const std::string& rmsDir, const std::string& summary) {
    if (!ensureValidAccessToken()) {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        setCloudStatusLocked(kCloudFailed, "Falha de autenticacao com Google Drive.");
        return;
    }
    const std::string folderId = getOrCreateAppFolder();
    const std::string package = buildBackupPackage(rmsDir, currentLocalDate(), summary);
    const std::string description = jsonEscape("Linux | " + summary);
    const std::string token = currentAccessToken();

    CloudBackupInfo known = CloudSave::getCloudBackupInfo();
    HttpResponse res;
    if (known.exists && !known.fileId.empty()) {
        const std::string id = urlEncode(known.fileId);
        res = curlHttpRequest("PATCH", settings().cloudDriveUrl + "/upload/drive/v3/files/" + id + "?uploadType=media",
                              driveHeaders(token, true), package);
        std::string url = driveFilesUrl() + "/" + id;
        if (!folderId.empty()) url += "?addParents=" + urlEncode(folderId);
        curlHttpRequest("PATCH", url, driveHeaders(token, true), "{\"description\": \"" + description + "\"}");
    } else {
        static const char kBoundary[] = "ZR_CLOUD_BOUNDARY_1289";
        std::string metadata = std::string("{\"name\": \"") + kBackupName + "\", \"description\": \"" + description + "\"";
        if (!folderId.empty()) metadata += ", \"parents\": [\"" + jsonEscape(folderId) + "\"]";
        metadata += "}";
        const std::string part = std::string("--") + kBoundary + "\r\n" + "Content-Type: application/json; charset=UTF-8\r\n\r\n";
        const std::string body = part + metadata + "\r\n" + part + package + "\r\n" + "--" + kBoundary + "--\r\n";
        std::vector<std::string> headers = driveHeaders(token, false);
        headers.push_back(std::string("Content-Type: multipart/related; boundary=") + kBoundary);
        res = curlHttpRequest("POST", settings().cloudDriveUrl + "/upload/drive/v3/files?uploadType=multipart", headers,
                              body);
    }

    if (res.status == 200) {
        {
            std::lock_guard<std::mutex> lock(cloudSession().mutex);
            const std::string id = extractJsonString(res.body, "id");
            if (!id.empty()) {
                cloudSession().backup.fileId = id;
                cloudSession().backup.exists = true;
            }
            setCloudStatusRowLocked(kCloudSucceeded, kMsgUploaded);
            cloudSession().pendingOsdRow = kMsgOsdUploaded;
        }
        CloudSave::queryCloudBackupAsync();
    } else {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        setCloudStatusLocked(kCloudFailed, "Falha ao enviar backup (" + std::to_string(res.status) + ")");
        cloudSession().pendingOsdRow = kMsgOsdUploadFailed;
    }
}

void CloudSave::uploadBackupAsync() {
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        if (cloudSession().refreshToken.empty()) return;
        setCloudStatusLocked(kCloudUploading, "Empacotando e enviando saves para o Google Drive...");
    }
    // The summary is written in the current language, which belongs to the
    // main thread: it is made here, the files are read by the worker.
    std::string rmsDir = Platform::getRmsDir(cloudSession().activeVm);
    std::string summary = getLocalSavesSummary(rmsDir);
    runCloudWorker([rmsDir = std::move(rmsDir), summary = std::move(summary)] { uploadWorker(rmsDir, summary); });
}

// ---- restore

static bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> restoreTargets(VM* vm, const std::string& dataDir) {
    std::vector<std::string> dirs{Platform::getRmsDir(vm)};  // creates it
    auto add = [&](const std::string& dir) {
        for (const std::string& known : dirs)
            if (known == dir) return;
        if (isDirectory(dir)) dirs.push_back(dir);
    };
    if (!dataDir.empty()) add(dataDir + "/rms");
    for (const char* dev : {"build/reference/extracted/rms", "reference/extracted/rms", "build/assets/rms", "assets/rms", "rms"})
        add(dev);
    return dirs;
}

// Far more record stores than the game ever writes (it keeps under ten):
// a package that holds more is damaged or hostile, and the rest of it is
// not written.
constexpr size_t kMaxRestoredFiles = 256;  // also in the README

// The decoded value of an entry: the quoted text after the first colon at
// or after `from` (escapes are not decoded, as in extractJsonString),
// Base64-decoded; empty when there is none. `from` only grows from call to
// call, so the colon is searched for once per colon, and a value that
// several names share (a hostile package) is decoded once.
class EntryValues {
public:
    explicit EntryValues(const std::string& body) : body_(body), colons_(body, ":") {}
    const std::string& after(size_t from) {
        const size_t colon = colons_.next(from);
        if (colon != decodedOf_) {
            decodedOf_ = colon;
            decoded_ = colon == std::string::npos ? std::string() : base64Decode(quotedValueAfterColon(body_, colon));
        }
        return decoded_;
    }

private:
    const std::string& body_;
    ForwardSearch colons_;
    size_t decodedOf_ = std::string::npos - 1;
    std::string decoded_;
};

std::vector<BackupEntry> parseBackupPackage(const std::string& body) {
    // Entries are found by scanning for names that end in ".rms" followed
    // by a quote; the name starts after the nearest quote before it, and
    // its value is the quoted text after the colon that follows it. One
    // pass over the package, whatever it holds.
    std::vector<BackupEntry> out;
    std::unordered_set<std::string> seen;
    EntryValues values(body);
    for (size_t at = body.find(".rms\""); at != std::string::npos; at = body.find(".rms\"", at + 5)) {
        const size_t open = at == 0 ? std::string::npos : body.rfind('"', at - 1);
        if (open == std::string::npos) continue;
        std::string name = body.substr(open + 1, at + 4 - open - 1);
        if (!seen.insert(name).second) continue;  // the first entry of a name wins
        if (!isSafeRestoreName(name)) {
            printf("[CloudSave] Nome de arquivo recusado no backup: '%s'\n", jsonEscape(name).c_str());
            continue;
        }
        const std::string& decoded = values.after(at + 5);
        if (decoded.empty()) continue;
        if (out.size() >= kMaxRestoredFiles) {
            printf("[CloudSave] Backup com arquivos demais; os restantes foram ignorados\n");
            break;
        }
        out.push_back({std::move(name), std::vector<uint8_t>(decoded.begin(), decoded.end())});
    }
    return out;
}

static void restoreWorker(VM* vm, std::vector<std::string> targets) {
    if (!ensureValidAccessToken()) {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        setCloudStatusLocked(kCloudFailed, "Erro de autenticacao.");
        return;
    }
    const std::string fileId = CloudSave::getCloudBackupInfo().fileId;
    const HttpResponse res = curlHttpRequest("GET", driveFilesUrl() + "/" + urlEncode(fileId) + "?alt=media",
                                             driveHeaders(currentAccessToken(), false), "");
    if (res.status != 200 || res.body.empty()) {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        setCloudStatusLocked(kCloudFailed, "Falha ao baixar backup da nuvem (" + std::to_string(res.status) + ")");
        cloudSession().pendingOsdRow = kMsgOsdDownloadFailed;
        return;
    }

    const std::vector<BackupEntry> entries = parseBackupPackage(res.body);
    std::vector<std::string> restored;
    bool writeFailed = false;
    // The files are replaced and the stores the game holds open are settled
    // in one step under the global lock: no Java thread can close a store
    // with its old records in between, and a quit comes wholly before or
    // wholly after.
    if (vm) vm->gilLock();
    for (const BackupEntry& entry : entries) {
        const std::string& name = entry.name;
        const std::vector<uint8_t>& bytes = entry.bytes;
        bool wroteMain = false;
        for (size_t i = 0; i < targets.size(); i++) {
            std::string dir = targets[i];
            if (!dir.empty() && dir.back() == '/') dir.pop_back();
            std::string error;
            if (replaceFileAtomically(dir, name, bytes, error)) {
                if (i == 0) wroteMain = true;
            } else {
                printf("[CloudSave] Falha ao gravar '%s' em '%s': %s\n", name.c_str(), dir.c_str(), error.c_str());
                writeFailed = true;
            }
        }
        // Only a file that reached the record-store directory counts.
        if (wroteMain) restored.push_back(name);
    }
    if (vm) {
        if (!restored.empty()) settleReplacedRecordStores(*vm, restored);
        vm->gilUnlock();
    }

    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    if (!restored.empty()) {
        cloudSession().pendingVmReload = true;
        setCloudStatusRowLocked(kCloudSucceeded, kMsgRestored);
        cloudSession().pendingOsdRow = kMsgOsdRestored;
    } else if (writeFailed) {
        setCloudStatusLocked(kCloudFailed, "Falha ao gravar os saves restaurados.");
        cloudSession().pendingOsdRow = kMsgOsdDownloadFailed;
    } else {
        setCloudStatusLocked(kCloudFailed, "O arquivo baixado nao continha dados validos.");
    }
}

void CloudSave::requestRestore() {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    if (cloudSession().backup.exists) cloudSession().state = kCloudConfirmRestore;
    else cloudSession().statusMsgId = kMsgNoCloudBackup;
}

void CloudSave::cancelRestore() {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    cloudSession().state = kCloudConnected;
}

void CloudSave::confirmRestore(VM* vm) {
    if (!vm) vm = cloudSession().activeVm;
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        setCloudStatusLocked(kCloudRestoring, "Baixando save da nuvem e restaurando arquivos...");
    }
    // The directories are chosen here, on the main thread, where the VM
    // may be looked at.
    std::vector<std::string> targets = restoreTargets(vm, vm ? vm->dataDir : std::string());
    runCloudWorker([vm, targets = std::move(targets)] { restoreWorker(vm, targets); });
}

}  // namespace zr
