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

#include <cstdio>
#include <vector>

#include "features/cloud_internal.h"
#include "features/net.h"
#include "platform/platform.h"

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

static std::string driveFilesUrl() { return s_cloudDriveUrl + "/drive/v3/files"; }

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

static std::string formatLocal(time_t t) {
    struct tm local;
    if (!localtime_r(&t, &local)) return {};
    char text[32];
    if (strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) return {};
    return text;
}

// Drive's RFC 3339 time ("2024-03-01T00:00:00.000Z") as local time.
static std::string backupDateText(const std::string& raw) {
    if (raw.size() <= 15) return raw;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (sscanf(raw.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 5) {
        const int64_t t = portableTimegm(y, mo, d, h, mi, s);
        if (t > 0) {
            const std::string text = formatLocal(time_t(t));
            if (!text.empty()) return text;
        }
    }
    return raw.substr(0, 10) + " " + raw.substr(11, 5);
}

// ---- folder

std::string getOrCreateAppFolder() {
    {
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        if (!s_appFolderId.empty()) return s_appFolderId;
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
    std::lock_guard<std::mutex> lock(s_cloudMutex);
    s_appFolderId = id;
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
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        s_cloudBackup.exists = false;
        s_cloudBackup.fileId.clear();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        s_cloudBackup.exists = true;
        s_cloudBackup.fileId = id;
        s_cloudBackup.dateText = backupDateText(extractJsonString(res.body, "modifiedTime"));
        s_cloudBackup.description = extractJsonString(res.body, "description");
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
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        if (s_refreshToken.empty()) return;
    }
    runCloudWorker(queryWorker);
}

CloudBackupInfo CloudSave::getCloudBackupInfo() {
    std::lock_guard<std::mutex> lock(s_cloudMutex);
    return s_cloudBackup;
}

}  // namespace zr
