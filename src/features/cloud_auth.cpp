// The Google account: the OAuth 2.0 device authorization flow, the token
// file, lazy refresh of the access token, logout, and the shared cloud
// state that the backup and the dialog read.
//
// Tokens are secrets: they are never logged or shown, and the token file is
// readable by its owner only.

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "features/cloud_internal.h"
#include "features/net.h"
#include "platform/platform.h"

namespace zr {

// Function-local static, so one session is built on first call and shared by the workers, the
// dialog and the account calls; its fields are read and written under its mutex, while loginActive
// is also flipped with plain stores and exchange outside it.
CloudSession& cloudSession() {
    static CloudSession s;
    return s;
}

static const char kDriveScope[] = "https://www.googleapis.com/auth/drive.file";
static const char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";

// Sleeps whole seconds, resuming after signal interruptions.
static void sleepSeconds(int seconds) {
    timespec left{seconds, 0};
    // On EINTR nanosleep writes the unslept remainder back into left, so the loop sleeps only what
    // is left; any other error ends the wait early.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
// The device-flow poll loop waits through this pointer, so setCloudPollSleep can swap the real
// wait for another one.
static void (*s_pollSleep)(int seconds) = sleepSeconds;

// A null argument restores the default, so s_pollSleep is never null when the poll loop calls it.
void setCloudPollSleep(void (*sleep)(int seconds)) { s_pollSleep = sleep ? sleep : sleepSeconds; }

static int64_t nowEpoch() { return int64_t(time(nullptr)); }

// Caller holds the session mutex. statusMsgId -1 marks the status as literal text, while
// setCloudStatusRowLocked does the reverse: it clears the text and stores a row number, so only
// one of the two is in use at a time.
void setCloudStatusLocked(int state, const std::string& text) {
    cloudSession().state = state;
    cloudSession().statusMessage = text;
    cloudSession().statusMsgId = -1;
}

void setCloudStatusRowLocked(int state, int row) {
    cloudSession().state = state;
    cloudSession().statusMessage.clear();
    cloudSession().statusMsgId = row;
}

// ---- workers

static std::atomic<int> s_workersRunning{0};

// The count goes up before the task is handed off, so a reader right after this call already sees
// the worker; it goes down when the body returns, or straight away when runAsync refuses the task,
// which also leaves the status failed.
bool runCloudWorker(std::function<void()> body) {
    s_workersRunning++;
    if (runAsync([body = std::move(body)] {
            body();
            s_workersRunning--;
        }))
        return true;
    s_workersRunning--;
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    setCloudStatusLocked(kCloudFailed, "Nao foi possivel iniciar a tarefa em segundo plano.");
    return false;
}

int cloudWorkersRunning() { return s_workersRunning.load(); }

int CloudSave::workersRunning() { return cloudWorkersRunning(); }

// ---- token file

std::string getAuthFilePath() { return Platform::getStorageDir() + "/cloud_auth.json"; }

bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned mode) {
    // The process id keeps names apart between processes, and this shared counter keeps them apart
    // between calls and threads of one process, e.g. "cloud_auth.json.1234.0.tmp", then
    // ".1234.1.tmp".
    static std::atomic<unsigned> s_counter{0};
    // A fresh name that must not exist yet: nothing planted there (a link
    // to somewhere else, a leftover with looser permissions) is written to.
    std::string tmp;
    int fd = -1;
    // Only a name clash (EEXIST) tries the next name, up to 16 names; any other open error gives
    // up at once.
    for (int attempt = 0; attempt < 16 && fd < 0; attempt++) {
        tmp = path + "." + std::to_string(getpid()) + "." + std::to_string(s_counter++) + ".tmp";
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;
    fchmod(fd, mode);  // exactly `mode`, whatever the umask
    bool ok = true;
    size_t done = 0;
    // write may store fewer bytes than asked, so the loop resumes at done; EINTR retries, and an
    // error or a zero-byte write fails the whole file.
    while (ok && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    // The bytes are flushed before the rename, so the final name never points at contents that
    // have not reached the disk.
    ok = ok && fsync(fd) == 0;
    // close is evaluated first, so the descriptor is closed even when an earlier step failed.
    ok = close(fd) == 0 && ok;
    // rename swaps the new file in as one step; on any failure the temporary is removed and the
    // previous file at path stays as it was.
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        remove(tmp.c_str());
        return false;
    }
    return true;
}

// Callers hold cloudSession().mutex (or are alone, as at start-up).
void saveTokensToFile() {
    // The refresh and access tokens are JSON-escaped, and the expiry is written as a bare number
    // of epoch seconds.
    std::string text = "{\n";
    text += "  \"refresh_token\": \"" + jsonEscape(cloudSession().refreshToken) + "\",\n";
    text += "  \"access_token\": \"" + jsonEscape(cloudSession().accessToken) + "\",\n";
    text += "  \"expires_at\": " + std::to_string(cloudSession().tokenExpiryEpoch) + "\n";
    text += "}\n";
    // A failure only loses persistence: the session stays logged in.
    if (!writeFileAtomically(getAuthFilePath(), text, 0600))
        printf("[CloudSave] Nao foi possivel gravar o arquivo de autenticacao.\n");
}

// A missing or unreadable file leaves the session untouched. A file without expires_at loads 0,
// which makes the next ensureValidAccessToken refresh at once.
void loadTokensFromFile() {
    std::ifstream in(getAuthFilePath(), std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string json = ss.str();
    cloudSession().refreshToken = extractJsonString(json, "refresh_token");
    cloudSession().accessToken = extractJsonString(json, "access_token");
    cloudSession().tokenExpiryEpoch = extractJsonInt(json, "expires_at", 0);
}

// ---- access tokens

std::string currentAccessToken() {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    return cloudSession().accessToken;
}

static bool clientConfigured() { return !settings().cloudClientId.empty() && !settings().cloudClientSecret.empty(); }

// Returns true with no request while the access token has more than 60 seconds left: with expiry
// 10,000 and now 9,950, 9,950 + 60 = 10,010 is not below 10,000, so it refreshes. The refresh
// token is copied and the lock released before the request, so the dialog is not blocked by the
// network.
bool ensureValidAccessToken() {
    std::string refresh;
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        if (cloudSession().refreshToken.empty()) return false;
        if (!cloudSession().accessToken.empty() && nowEpoch() + 60 < cloudSession().tokenExpiryEpoch) return true;
        refresh = cloudSession().refreshToken;
    }
    if (!clientConfigured()) return false;
    const HostSettings& cfg = settings();

    const std::string body = "client_id=" + urlEncode(cfg.cloudClientId) + "&client_secret=" +
                             urlEncode(cfg.cloudClientSecret) + "&refresh_token=" + urlEncode(refresh) +
                             "&grant_type=refresh_token";
    const HttpResponse res = curlHttpRequest("POST", cfg.cloudOauthUrl + "/token", {kFormContentType}, body);
    // Any failure keeps the stored tokens; the caller only sees false.
    if (res.status != 200) return false;
    const std::string access = extractJsonString(res.body, "access_token");
    if (access.empty()) return false;
    // Without expires_in the new token is taken to last 3600 seconds.
    const int expiresIn = extractJsonInt(res.body, "expires_in", 3600);

    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    // A logout (or another account) while the request ran: the answer
    // belongs to tokens that are gone.
    if (cloudSession().refreshToken != refresh) return false;
    // Written and persisted under the lock, as saveTokensToFile requires.
    cloudSession().accessToken = access;
    cloudSession().tokenExpiryEpoch = nowEpoch() + expiresIn;
    saveTokensToFile();
    return true;
}

// ---- device flow

// Each login gets a number; cancelling or starting another one moves it on,
// so a worker still asleep from an older login cannot continue with the
// newer login's running flag.
static std::atomic<uint64_t> s_loginGeneration{0};

// Both a live loginActive flag and an unchanged generation are needed; reading either alone would
// let an old worker keep going after a cancel followed by a new login.
static bool loginStillRunning(uint64_t generation) {
    return cloudSession().loginActive && s_loginGeneration == generation;
}

// Ends the flow with `state` and `text` unless a newer login (or a cancel)
// owns the state by now.
static void finishLogin(uint64_t generation, int state, const std::string& text) {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    if (s_loginGeneration != generation) return;
    setCloudStatusLocked(state, text);
    cloudSession().loginActive = false;
}

// Asks for a device code, publishes it for the dialog, then polls the token endpoint until
// approval, refusal, expiry or a cancel; every step that touches shared state first checks its own
// generation.
static void deviceFlowWorker(uint64_t generation) {
    const HostSettings& cfg = settings();
    const std::string codeBody = "client_id=" + urlEncode(cfg.cloudClientId) + "&scope=" + urlEncode(kDriveScope);
    const HttpResponse code = curlHttpRequest("POST", cfg.cloudOauthUrl + "/device/code", {kFormContentType}, codeBody);
    if (code.status != 200) {
        finishLogin(generation, kCloudFailed, "Erro ao conectar com Google Cloud (" + std::to_string(code.status) + ")");
        return;
    }

    DeviceCodeInfo info;
    info.deviceCode = extractJsonString(code.body, "device_code");
    info.userCode = extractJsonString(code.body, "user_code");
    info.verificationUrl = extractJsonString(code.body, "verification_url");
    info.interval = extractJsonInt(code.body, "interval", 5);
    info.expiresIn = extractJsonInt(code.body, "expires_in", 1800);
    // When the answer carries no verification_url, the configured one is shown instead.
    if (info.verificationUrl.empty()) info.verificationUrl = cfg.cloudVerificationUrl;
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        // A cancel during the code request drops the result without touching the status, which the
        // cancel already set.
        if (!loginStillRunning(generation)) return;
        cloudSession().deviceCode = info;
        setCloudStatusLocked(kCloudWaitingApproval, "Aguardando confirmacao em " + info.verificationUrl);
    }

    // The poll interval is at least 5 seconds: an interval of 3 gives 5, one of 8 stays 8.
    int pollInterval = info.interval > 5 ? info.interval : 5;
    // Measured on the steady clock, so a change of the wall clock neither stretches nor cuts the
    // code's lifetime.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(info.expiresIn);
    const std::string pollBody = "client_id=" + urlEncode(cfg.cloudClientId) + "&client_secret=" +
                                 urlEncode(cfg.cloudClientSecret) + "&device_code=" + urlEncode(info.deviceCode) +
                                 "&grant_type=urn:ietf:params:oauth:grant-type:device_code";

    for (;;) {
        // Checked before and again after the sleep, since a cancel or shutdown can come while it
        // sleeps and must not lead to one more request.
        if (!loginStillRunning(generation) || std::chrono::steady_clock::now() >= deadline) break;
        s_pollSleep(pollInterval);
        if (!loginStillRunning(generation)) break;

        const HttpResponse res = curlHttpRequest("POST", cfg.cloudOauthUrl + "/token", {kFormContentType}, pollBody);
        if (res.status == 200) {
            const std::string access = extractJsonString(res.body, "access_token");
            const std::string refresh = extractJsonString(res.body, "refresh_token");
            const int expiresIn = extractJsonInt(res.body, "expires_in", 3600);
            // A 200 without both tokens is treated like a pending answer and polled again.
            if (access.empty() || refresh.empty()) continue;
            {
                std::lock_guard<std::mutex> lock(cloudSession().mutex);
                if (!loginStillRunning(generation)) return;  // cancelled while the answer came
                cloudSession().accessToken = access;
                cloudSession().refreshToken = refresh;
                cloudSession().tokenExpiryEpoch = nowEpoch() + expiresIn;
                saveTokensToFile();
                setCloudStatusLocked(kCloudConnected, "Conectado ao Google Drive com sucesso!");
                cloudSession().loginActive = false;
                cloudSession().pendingOsd = "Google Drive conectado!";
            }
            // Started after the lock is released, because queryCloudBackupAsync takes the same
            // mutex.
            CloudSave::queryCloudBackupAsync();
            return;
        }
        const std::string error = extractJsonString(res.body, "error");
        if (error == "authorization_pending") continue;
        if (error == "slow_down") {
            // Each slow_down adds 2 seconds for all later polls: 5, then 7, then 9.
            pollInterval += 2;
            continue;
        }
        // Any other error, or a reply with none, ends the login as failed.
        finishLogin(generation, kCloudFailed, "Autorizacao cancelada ou expirada.");
        return;
    }
    // Expired, cancelled or shut down: back to disconnected without a
    // message (a cancel has set that state already).
    finishLogin(generation, kCloudDisconnected, "");
}

// ---- public account operations

void CloudSave::init() {
    // Loaded under the lock; only the presence of a refresh token decides connected, even if the
    // stored access token has expired.
    bool loggedIn;
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        loadTokensFromFile();
        loggedIn = !cloudSession().refreshToken.empty();
        setCloudStatusLocked(loggedIn ? kCloudConnected : kCloudDisconnected, "");
    }
    if (loggedIn) queryCloudBackupAsync();
}

void CloudSave::shutdown() {
    // Clears the flags without the mutex; a polling worker sees loginActive false at its next
    // check and leaves the loop.
    cloudSession().loginActive = false;
    cloudSession().modalActive = false;
}

void CloudSave::startLogin() {
    // exchange makes a second call while a login runs return at once, without a second worker.
    if (cloudSession().loginActive.exchange(true)) return;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        if (!clientConfigured()) {
            // Nothing to send without the program's registration.
            cloudSession().loginActive = false;
            setCloudStatusLocked(kCloudFailed,
                                 "Google Drive nao configurado (client_id/client_secret em zr_settings.ini).");
            return;
        }
        setCloudStatusLocked(kCloudRequestingCode, "Solicitando codigo de acesso ao Google...");
        // Cleared so the dialog does not show the previous login's code.
        cloudSession().deviceCode = DeviceCodeInfo{};
        // The new generation is taken under the lock, after the flag is set, and handed to the
        // worker by value.
        generation = ++s_loginGeneration;
    }
    // runCloudWorker has already set the failed status; only the flag is put back here.
    if (!runCloudWorker([generation] { deviceFlowWorker(generation); })) cloudSession().loginActive = false;
}

void CloudSave::cancelLogin() {
    cloudSession().loginActive = false;
    // Flag and generation move before the lock is taken, so a worker that grabs the lock next
    // already sees that its login is over.
    s_loginGeneration++;
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    setCloudStatusLocked(kCloudDisconnected, "");
}

// Tokens, folder id and backup info go together. A refresh already in flight finds the refresh
// token changed and stores nothing.
void CloudSave::logout() {
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().refreshToken.clear();
        cloudSession().accessToken.clear();
        cloudSession().tokenExpiryEpoch = 0;
        cloudSession().appFolderId.clear();
        cloudSession().backup = CloudBackupInfo{};
        remove(getAuthFilePath().c_str());  // a missing file is fine
        setCloudStatusLocked(kCloudDisconnected, "Conta desconectada.");
    }
    // Shown after the lock is released.
    Platform::showOsdMessage("Conta Google Drive desconectada.");
}

// Logged in means a refresh token is held, whether or not the access token is still valid.
bool CloudSave::isLoggedIn() {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    return !cloudSession().refreshToken.empty();
}

int CloudSave::getState() {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    return cloudSession().state;
}

std::string CloudSave::getStatusMessage() {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    return cloudSession().statusMessage;
}

DeviceCodeInfo CloudSave::getDeviceCodeInfo() {
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    return cloudSession().deviceCode;
}

}  // namespace zr
