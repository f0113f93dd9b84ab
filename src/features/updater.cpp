// The updater's release check and the prompt's input: configuration of the
// release host, the check thread, the textual scan of the release document,
// the version comparison, and the state changes the prompt asks for.

#include "features/updater.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "features/cloud_save.h"
#include "features/net.h"
#include "features/updater_internal.h"
#include "midp/record_store.h"
#include "platform/host_internal.h"
#include "platform/platform.h"
#include "vm/host.h"
#include "vm/log.h"

#ifndef ZR_UPDATE_API_HOST
// Built-in release host, owner and repo. A build may predefine any of them, and at run time
// configValue lets an environment variable of the same name replace each one.
#define ZR_UPDATE_API_HOST "https://api.github.com"
#endif
#ifndef ZR_UPDATE_OWNER
#define ZR_UPDATE_OWNER "ember-saga"
#endif
#ifndef ZR_UPDATE_REPO
#define ZR_UPDATE_REPO "ember-saga-host"
#endif

namespace zr {

// The single session record shared by the main thread and the check and download workers. It is a
// function-local static, so it exists from its first use, and most changes to it in this file
// happen under its mutex.
UpdaterSession& updaterSession() {
    static UpdaterSession s;
    return s;
}

// Hit rectangles of the prompt. handleClick reads them, and dismissPrompt and the test hook reset
// them to empty.
static UpdateDialogRects s_dialogRects;  // main thread only


// Preferred first; the second is the name older releases used.
static const char* const kWantedAssetNames[] = {
    "ember_saga_linux_x86_64.AppImage",
    "embersaga_linux_x86_64.AppImage",
};

// The caller must already hold the session mutex. The text only reaches the screen when
// postPendingMessages later runs on some caller's thread.
void queueOsdLocked(const std::string& text) { updaterSession().pendingOsd.push_back(text); }

void Updater::postPendingMessages() {
    std::vector<std::string> messages;
    {
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        // The swap empties the queue while the lock is held. The messages are shown after the lock
        // is released, so Platform::showOsdMessage never runs with the mutex held.
        messages.swap(updaterSession().pendingOsd);
    }
    for (const std::string& m : messages) Platform::showOsdMessage(m);
}

// ---- configuration

static std::string configValue(const char* envName, const char* builtIn) {
    // A variable that is set wins even when it is empty. For the host, an empty value then makes
    // releasesEndpoint return "" and turns the check off.
    const char* v = getenv(envName);
    return v ? std::string(v) : std::string(builtIn);
}

std::string releasesEndpoint() {
    std::string host = configValue("ZR_UPDATE_API_HOST", ZR_UPDATE_API_HOST);
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.empty()) return "";
    return host + "/repos/" + configValue("ZR_UPDATE_OWNER", ZR_UPDATE_OWNER) + "/" +
           configValue("ZR_UPDATE_REPO", ZR_UPDATE_REPO) + "/releases/latest";
}

bool isAcceptedUpdateUrl(const std::string& url) { return isSecureOrLoopbackUrl(url); }

void setUpdaterCurlOptions(CURL* curl, const std::string& url) {
    setCommonCurlOptions(curl, url, "Ember-Saga-Updater/1.0");
    const char* protocols = url.rfind("https://", 0) == 0 ? "https" : "http,https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
}

namespace {

// Entry point and argument bundled on the heap. The new thread takes ownership of the bundle once
// it starts.
struct ThreadStart {
    void* (*fn)(void*);
    void* arg;
};

int updaterThreadMain(void* p) {
    // The bundle is copied out and freed before fn runs, so a long job never keeps it alive. The
    // worker count drops only after fn has returned.
    const ThreadStart start = *static_cast<ThreadStart*>(p);
    delete static_cast<ThreadStart*>(p);
    start.fn(start.arg);
    updaterSession().activeWorkers--;
    return 0;
}

}  // namespace

bool startUpdaterThread(const char* name, void* (*fn)(void*), void* arg) {
    auto* start = new ThreadStart{fn, arg};
    // The count goes up before the thread exists, so shutdown cannot see zero while a worker is
    // about to run. If the start fails, the count is taken back, the bundle is freed, and the
    // caller still owns arg.
    updaterSession().activeWorkers++;
    std::string error;
    // Each updater thread gets a 1 MiB stack (1 << 20 bytes).
    if (host::startThread(name, size_t(1) << 20, updaterThreadMain, start, error)) return true;
    updaterSession().activeWorkers--;
    delete start;
    return false;
}

// ---- lifecycle and accessors

void Updater::init() {
    // libcurl's global state is set up here, before any worker can call curl_easy_init.
    curl_global_init(CURL_GLOBAL_ALL);
    std::lock_guard<std::mutex> lock(updaterSession().mutex);
    // Only the prompt flag and the state are reset. The release record and the status text are
    // left as they are.
    updaterSession().promptActive = false;
    updaterSession().state = kUpdateIdle;
}

void Updater::shutdown() {
    // libcurl's global clean-up must not run under a transfer: a worker
    // still busy at quit (the updater's or the cloud save's) keeps the
    // global state (the process is ending).
    if (updaterSession().activeWorkers > 0 || CloudSave::workersRunning() > 0) {
        boot_log("[Updater] Encerrando com transferencia em andamento.\n");
        return;
    }
    // Reached only when neither the updater nor the cloud save counts a running worker.
    curl_global_cleanup();
}

std::string Updater::getLocalVersion() { return Platform::version(); }

int Updater::getState() {
    std::lock_guard<std::mutex> lock(updaterSession().mutex);
    return updaterSession().state;
}

std::string Updater::getStatusMessage() {
    std::lock_guard<std::mutex> lock(updaterSession().mutex);
    return updaterSession().status;
}

bool Updater::isPromptActive() { return updaterSession().promptActive; }
void Updater::showPrompt(bool on) { updaterSession().promptActive = on; }
float Updater::getDownloadProgress() { return updaterSession().downloadProgress; }
uint64_t Updater::getDownloadedBytes() { return updaterSession().downloadedBytes; }
uint64_t Updater::getTotalBytes() { return updaterSession().totalBytes; }
UpdateDialogRects& Updater::dialogRects() { return s_dialogRects; }

UpdateReleaseInfo Updater::getReleaseInfo() {
    std::lock_guard<std::mutex> lock(updaterSession().mutex);
    return updaterSession().release;
}

// Puts the session into a given state with a given release record. It clears the status, the
// queued messages and the dialog rectangles, so each test starts from a known point.
void setUpdaterStateForTest(int state, const UpdateReleaseInfo& info, bool prompt) {
    std::lock_guard<std::mutex> lock(updaterSession().mutex);
    updaterSession().state = state;
    updaterSession().release = info;
    updaterSession().status.clear();
    updaterSession().pendingOsd.clear();
    updaterSession().promptActive = prompt;
    s_dialogRects = UpdateDialogRects{};
}

// ---- the release document

namespace {

// A key of the release answer and the value read after it, each found once
// per occurrence: a hostile answer with thousands of names and no addresses
// costs one pass over the text per key, not one per name.
class ForwardKey {
public:
    // len_ is the key's length, so the value scans start just past the key.
    ForwardKey(const std::string& text, const char* key) : text_(text), search_(text, key), len_(strlen(key)) {}
    // Moves to the next occurrence of the key at or after from, or npos if there is none. quoted()
    // and number() then refer to that occurrence.
    size_t at(size_t from) { return at_ = search_.next(from); }
    const std::string& quoted() {
        // The value is parsed again only when at_ has moved to a different occurrence. Several
        // names that find the same next key therefore share one parse.
        if (valueOf_ != at_) {
            value_ = quotedValueAfterColon(text_, at_ + len_);
            valueOf_ = at_;
        }
        return value_;
    }
    uint64_t number() {
        if (numberOf_ != at_) {
            const size_t colon = text_.find(':', at_ + len_);
            // Reads the decimal number after the first colon that follows the key. With no colon
            // the result is 0, and strtoull also gives 0 when no digits come first. Example:
            // "\"size\": 1024," yields 1024.
            number_ = colon == std::string::npos ? 0 : strtoull(text_.c_str() + colon + 1, nullptr, 10);
            numberOf_ = at_;
        }
        return number_;
    }

private:
    // Only a reference is kept, so the text must outlive this object.
    const std::string& text_;
    ForwardSearch search_;
    size_t len_;
    size_t at_ = std::string::npos;
    size_t valueOf_ = std::string::npos, numberOf_ = std::string::npos;
    std::string value_;
    uint64_t number_ = 0;
};

}  // namespace

std::vector<ReleaseAsset> collectReleaseAssets(const std::string& json) {
    std::vector<ReleaseAsset> out;
    // One searcher per key. Because nameEnd only grows from one name to the next, the searchers
    // only ever move forward through json.
    ForwardKey url(json, "\"browser_download_url\""), size(json, "\"size\""), digest(json, "\"digest\"");
    size_t pos = 0;
    for (;;) {
        const size_t key = json.find("\"name\"", pos);
        if (key == std::string::npos) break;
        size_t nameEnd = std::string::npos;
        ReleaseAsset a;
        // 6 is the length of "\"name\"". nameEnd receives the end of the value; npos means no
        // value could be read, and the scan stops there.
        a.name = quotedValueAfterColon(json, key + 6, &nameEnd);
        if (nameEnd == std::string::npos) break;

        // The first address after the name is taken as this record's, even when it belongs to a
        // later record.
        const size_t urlKey = url.at(nameEnd);
        if (urlKey != std::string::npos) a.url = url.quoted();
        // Size and digest belong to this record only when they come before
        // its address (a release's own name reaches into its first asset).
        const size_t limit = urlKey == std::string::npos ? json.size() : urlKey;
        const size_t sizeKey = size.at(nameEnd);
        // Example: a name at 100, a size at 150 and an address at 200 keep the size. If the next
        // size sits at 250, past the address, this record keeps its default size.
        if (sizeKey != std::string::npos && sizeKey < limit) a.size = size.number();
        const size_t digestKey = digest.at(nameEnd);
        if (digestKey != std::string::npos && digestKey < limit) a.digest = digest.quoted();

        // Names with an empty value, or with no address anywhere after them, add no record.
        if (!a.name.empty() && !a.url.empty()) out.push_back(std::move(a));
        // The next name is searched for after this one's value, so each pass moves forward and the
        // loop ends.
        pos = nameEnd;
    }
    return out;
}

const ReleaseAsset* chooseReleaseAsset(const std::vector<ReleaseAsset>& assets) {
    // The wanted names are tried in order of preference. Any match on the first name, even a
    // partial one, beats an exact match on the second.
    for (const char* wanted : kWantedAssetNames) {
        // The exact name first: a companion file such as "<name>.zsync"
        // listed before it must not be taken for the program.
        for (const ReleaseAsset& a : assets)
            if (a.name == wanted) return &a;
        for (const ReleaseAsset& a : assets)
            if (a.name.find(wanted) != std::string::npos) return &a;
    }
    return nullptr;
}

bool isNewerVersion(const std::string& tag, const std::string& localVersion) {
    std::string remote = tag;
    if (!remote.empty() && (remote[0] == 'v' || remote[0] == 'V')) remote.erase(0, 1);
    // The local version always loses its first character, whatever it is: "v1.4.0" is compared as
    // 1.4.0.
    const std::string local = localVersion.empty() ? std::string() : localVersion.substr(1);
    int r[3] = {0, 0, 0}, l[3] = {0, 0, 0};
    // Parts that are missing stay 0, so "2" compares as 2.0.0. A version that does not start with
    // a number counts as not newer. Example: "v1.10" against local "v1.9.5" gives (1,10,0) against
    // (1,9,5), and the second part makes it newer.
    if (sscanf(remote.c_str(), "%d.%d.%d", &r[0], &r[1], &r[2]) < 1) return false;
    if (sscanf(local.c_str(), "%d.%d.%d", &l[0], &l[1], &l[2]) < 1) return false;
    for (int i = 0; i < 3; i++)
        if (r[i] != l[i]) return r[i] > l[i];
    return false;
}

// ---- the check

namespace {

struct Body {
    std::string text;
    bool tooLarge = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    Body* body = static_cast<Body*>(user);
    const size_t n = size * count;
    // tooLarge lets fetchRelease log the size limit as the reason the transfer stopped, instead of
    // curl's generic error.
    if (body->text.size() + n > kMaxReleaseJsonBytes) {
        body->tooLarge = true;
        return 0;  // aborts the transfer
    }
    body->text.append(data, n);
    return n;
}

struct CheckJob {
    bool manual;
    std::string url;
};

// GET of the release document; an empty body stands for any failure of
// the transfer itself.
std::string fetchRelease(const std::string& url, long* status) {
    *status = 0;
    CURL* curl = curl_easy_init();
    if (!curl) return "";
    Body body;
    setUpdaterCurlOptions(curl, url);
    // The whole request, connection included, is limited to 6 seconds.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 6L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(curl);
    // status is read only on success. After a failure it stays 0, and any partly received body is
    // dropped.
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
    else boot_log("[Updater] Falha na consulta de release: %s\n", body.tooLarge ? "resposta grande demais" : curl_easy_strerror(rc));
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? body.text : std::string();
}

void reportUpToDateLocked(bool manual) {
    updaterSession().state = kUpdateUpToDate;
    updaterSession().status = std::string("Voce ja possui a versao mais recente (") + Platform::version() + ").";
    if (manual) queueOsdLocked(std::string("Jogo atualizado (") + Platform::version() + ").\nNenhuma versao nova encontrada.");
}

void reportBadReleaseLocked(bool manual) {
    updaterSession().state = kUpdateCheckFailed;
    updaterSession().status = "Falha ao processar dados de release.";
    // A failed check must not tell the player the game is up to date.
    if (manual) queueOsdLocked(updaterSession().status);
}

void* checkThread(void* arg) {
    std::unique_ptr<CheckJob> job(static_cast<CheckJob*>(arg));
    long status = 0;
    const std::string body = fetchRelease(job->url, &status);

    std::lock_guard<std::mutex> lock(updaterSession().mutex);
    // A successful transfer whose body is empty also lands here, and is shown as a connection
    // failure.
    if (body.empty()) {
        updaterSession().state = kUpdateCheckFailed;
        updaterSession().status = "Nao foi possivel conectar ao GitHub.";
        if (job->manual) queueOsdLocked("Atualizacao: Sem conexao com a internet.");
        return nullptr;
    }
    // These markers are checked before the HTTP status, so a 404 answer carrying them reports up
    // to date rather than a failed check.
    if (body.find("\"Not Found\"") != std::string::npos || body.find("\"status\":\"404\"") != std::string::npos) {
        reportUpToDateLocked(job->manual);  // no release published
        return nullptr;
    }
    if (status < 200 || status > 299) {
        boot_log("[Updater] Servidor de releases respondeu HTTP %ld.\n", status);
        reportBadReleaseLocked(job->manual);
        return nullptr;
    }
    const std::string tag = extractJsonString(body, "tag_name");
    const std::vector<ReleaseAsset> assets = collectReleaseAssets(body);
    const ReleaseAsset* asset = chooseReleaseAsset(assets);
    // A release with no tag, or with no asset of a wanted name, counts as a failed check.
    if (tag.empty() || !asset) {
        reportBadReleaseLocked(job->manual);
        return nullptr;
    }
    // The record is stored even when the release is not newer. startDownload reads its address and
    // digest from here, and applyUpdate reads it through getReleaseInfo.
    updaterSession().release.tagName = tag;
    updaterSession().release.assetName = asset->name;
    updaterSession().release.downloadUrl = asset->url;
    updaterSession().release.size = asset->size;
    updaterSession().release.digest = asset->digest;
    if (!isNewerVersion(tag, Platform::version())) {
        reportUpToDateLocked(job->manual);
        return nullptr;
    }
    updaterSession().state = kUpdateAvailable;
    updaterSession().status = "Nova versao disponivel: " + tag;
    // The prompt is opened from the worker thread. The message queued below appears only when a
    // main-thread call runs postPendingMessages.
    updaterSession().promptActive = true;
    queueOsdLocked("Nova versao " + tag + " disponivel!");
    return nullptr;
}

}  // namespace

void Updater::checkAsync(bool manual) {
    std::string url;
    {
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        // Only one check or download runs at a time. A repeated request only queues a message, and
        // only when it is manual.
        if (updaterSession().state == kUpdateChecking || updaterSession().state == kUpdateDownloading) {
            if (manual) queueOsdLocked("Verificacao de atualizacao ja em andamento...");
            url.clear();
        } else {
            url = releasesEndpoint();
            if (url.empty()) {
                boot_log("[Updater] Verificacao de atualizacao desativada (nenhum servidor configurado).\n");
                if (manual) queueOsdLocked("Verificacao de atualizacao desativada.");
            } else if (!isAcceptedUpdateUrl(url)) {
                boot_log("[Updater] Servidor de releases recusado (use https): %s\n", url.c_str());
                if (manual) queueOsdLocked("Verificacao de atualizacao desativada.");
                url.clear();
            } else {
                // The state is set under the same lock as the test above, so two quick calls
                // cannot both start a check worker.
                updaterSession().state = kUpdateChecking;
                updaterSession().status = "Verificando atualizacoes no GitHub...";
                if (manual) queueOsdLocked(updaterSession().status);
            }
        }
    }
    // Messages queued above are shown on the caller's thread, after the lock has been released.
    postPendingMessages();
    if (url.empty()) return;

    auto* job = new CheckJob{manual, url};
    if (!startUpdaterThread("ZR_CheckUpdate", checkThread, job)) {
        // startUpdaterThread did not take the job when it failed, so it is deleted here. The state
        // then reports the check as failed.
        delete job;
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        updaterSession().state = kUpdateCheckFailed;
        updaterSession().status = "Nao foi possivel conectar ao GitHub.";
    }
}

// ---- the prompt's decisions

void Updater::confirmUpdate(VM* vm) {
    const int state = getState();
    // Confirming does two things: it starts the download while an update is available, and once
    // the update is installed it restarts the game.
    if (state == kUpdateAvailable) {
        startDownload();
    } else if (state == kUpdateInstalled) {
        const char* appImage = getenv("APPIMAGE");
        if (appImage && *appImage) {
            const std::string path = appImage;
            // Nothing of this process runs after the exec: the saves the
            // game left open with changes are written first, as at quit.
            if (vm) {
                GilScope lock(*vm);
                flushOpenRecordStores(*vm);
            }
            bootLogFlush();
            // execl replaces this process and returns only on failure. That failure is logged, and
            // the game then quits normally.
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            boot_log("[Updater] Falha ao reiniciar em %s.\n", path.c_str());
        }
        // Without APPIMAGE the installed file is not started here; the game only asks to quit.
        Platform::requestQuit();
    }
}

void Updater::dismissPrompt() {
    UpdaterSession& u = updaterSession();
    // The flag and the rectangles are cleared outside the lock; only the state changes under it.
    // Available and CheckFailed go back to Idle, while the downloading, installed and up-to-date
    // states survive a dismiss.
    u.promptActive = false;
    s_dialogRects = UpdateDialogRects{};
    std::lock_guard<std::mutex> lock(u.mutex);
    if (u.state == kUpdateAvailable || u.state == kUpdateCheckFailed) u.state = kUpdateIdle;
}

void Updater::handleInput(int code, VM* vm) {
    // Input reaches the prompt only while it is open.
    if (!updaterSession().promptActive) return;
    switch (code) {
    // The codes of this group close the prompt, those of the next group confirm it, and any other
    // code is ignored.
    case -7: case 7: case 8: case 27: case 55:
        dismissPrompt();
        break;
    case 5: case 13: case 32: case 53:
        confirmUpdate(vm);
        break;
    default:
        break;
    }
}

void Updater::handleClick(int x, int y, VM* vm) {
    if (!updaterSession().promptActive) return;
    // The rectangles are copied first, because dismissPrompt resets s_dialogRects.
    const UpdateDialogRects r = s_dialogRects;
    if (r.confirm.contains(x, y)) {
        confirmUpdate(vm);
    } else if (r.cancel.contains(x, y) || r.close.contains(x, y)) {
        dismissPrompt();
    } else if (!r.panel.contains(x, y)) {
        // A click outside the panel closes the prompt only in these states. While a download is
        // running, or after an install, such a click is ignored.
        const int state = getState();
        if (state == kUpdateAvailable || state == kUpdateUpToDate || state == kUpdateCheckFailed) dismissPrompt();
    }
}

}  // namespace zr
