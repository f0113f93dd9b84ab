// The updater's download and installation: the download thread, the check
// of the downloaded file against the digest and size the release
// announced, and the replacement of the program file.
//
// The program file is only ever replaced by a rename: either the download
// itself is renamed over it, or (across file systems) a copy made beside it
// is. A failure at any step leaves the old program in place.

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "features/updater.h"
#include "features/updater_internal.h"
#include "platform/platform.h"
#include "vm/log.h"

namespace zr {

static const char* const kDefaultTarget = "ember_saga_linux_x86_64.AppImage";

// ---- paths

std::string updateDownloadPath(const std::string& assetName) {
    // The name comes from the release document: it must not be able to
    // point the download anywhere but into the storage directory.
    std::string file;
    for (char c : assetName) file += (isalnum(uint8_t(c)) || c == '.' || c == '_' || c == '-') ? c : '_';
    if (file.empty() || file[0] == '.') file.insert(0, "_");
    return Platform::getStorageDir() + "/" + file + ".download";
}

std::string updateTargetPath() {
    const char* appImage = getenv("APPIMAGE");
    if (appImage && *appImage) return appImage;
    const std::string self = Platform::getExecutablePath();
    if (!self.empty() && self.find(".AppImage") != std::string::npos) return self;
    return kDefaultTarget;
}

// ---- verification

std::string sha256File(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    std::unique_ptr<unsigned char[]> buf(new unsigned char[65536]);
    while (ok) {
        const size_t n = fread(buf.get(), 1, 65536, f);
        if (n > 0) ok = EVP_DigestUpdate(ctx, buf.get(), n) == 1;
        if (n < 65536) {
            ok = ok && !ferror(f);
            break;
        }
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, md, &len) == 1;
    EVP_MD_CTX_free(ctx);
    fclose(f);
    if (!ok) return "";
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < len; i++) {
        snprintf(two, sizeof two, "%02x", md[i]);
        hex += two;
    }
    return hex;
}

// The 64 hex digits of a "sha256:<hex>" digest, lowercased; empty when the
// digest is missing or of another form.
static std::string expectedSha256(const std::string& digest) {
    if (digest.rfind("sha256:", 0) != 0 || digest.size() != 7 + 64) return "";
    std::string hex = digest.substr(7);
    for (char& c : hex) {
        if (!isxdigit(uint8_t(c))) return "";
        c = char(tolower(uint8_t(c)));
    }
    return hex;
}

namespace {

enum class Install { Done, NoDigest, WrongSize, WrongDigest, WriteFailed };

bool fileSize(const std::string& path, uint64_t* size) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    *size = uint64_t(st.st_size);
    return true;
}

// Copies `from` into a new file beside `target` and renames it over the
// target. The partial copy is removed on failure.
bool copyBesideAndRename(const std::string& from, const std::string& target) {
    std::string staging = target + ".XXXXXX";
    const int out = mkstemp(staging.data());
    if (out < 0) return false;
    FILE* in = fopen(from.c_str(), "rb");
    bool ok = in != nullptr;
    std::unique_ptr<char[]> buf(new char[65536]);
    while (ok) {
        const size_t n = fread(buf.get(), 1, 65536, in);
        for (size_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buf.get() + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += size_t(w);
        }
        if (n < 65536) {
            ok = ok && !ferror(in);
            break;
        }
    }
    if (in) fclose(in);
    ok = fchmod(out, 0755) == 0 && ok;
    ok = fsync(out) == 0 && ok;
    ok = close(out) == 0 && ok;
    ok = ok && rename(staging.c_str(), target.c_str()) == 0;
    if (!ok) unlink(staging.c_str());
    return ok;
}

// Checks the download against the release record, then puts it in place.
// A download that fails the check is deleted; one that could not be
// installed is kept, so the player can put it in place by hand.
Install installDownload(const UpdateReleaseInfo& info) {
    const std::string download = updateDownloadPath(info.assetName);
    const std::string expected = expectedSha256(info.digest);
    if (expected.empty()) {
        remove(download.c_str());
        return Install::NoDigest;
    }
    uint64_t size = 0;
    if (!fileSize(download, &size)) return Install::WriteFailed;
    if (info.size > 0 && size != info.size) {
        boot_log("[Updater] Tamanho do download %llu, anunciado %llu.\n", (unsigned long long)size,
                 (unsigned long long)info.size);
        remove(download.c_str());
        return Install::WrongSize;
    }
    if (sha256File(download) != expected) {
        remove(download.c_str());
        return Install::WrongDigest;
    }

    chmod(download.c_str(), 0755);
    const std::string target = updateTargetPath();
    if (rename(download.c_str(), target.c_str()) != 0 && !copyBesideAndRename(download, target)) {
        boot_log("[Updater] Falha ao instalar em %s: %s\n", target.c_str(), strerror(errno));
        return Install::WriteFailed;
    }
    remove(download.c_str());
    chmod(target.c_str(), 0755);
    boot_log("[Updater] Atualizacao %s instalada em %s.\n", info.tagName.c_str(), target.c_str());
    return Install::Done;
}

const char* installFailureText(Install result) {
    switch (result) {
    case Install::NoDigest: return "Release sem digest SHA-256; atualizacao recusada.";
    case Install::WrongSize: return "Tamanho do download difere do anunciado; atualizacao recusada.";
    case Install::WrongDigest: return "SHA-256 do download nao confere; atualizacao recusada.";
    default: return "Falha ao gravar arquivo de atualizacao.";
    }
}

// ---- the download thread

struct DownloadJob {
    std::string url;
    std::string assetName;
};

struct Sink {
    FILE* file;
    uint64_t written = 0;
    bool tooLarge = false;
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->written + n > kMaxDownloadBytes) {
        sink->tooLarge = true;
        return 0;
    }
    sink->written += n;
    return fwrite(data, 1, n, sink->file);
}

int reportProgress(void*, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    if (total <= 0) return 0;
    updaterSession().totalBytes = uint64_t(total);
    updaterSession().downloadedBytes = uint64_t(now);
    updaterSession().downloadProgress = float(double(now) / double(total));
    return 0;
}

void failDownloadLocked(const char* status, const char* osd) {
    updaterSession().state = kUpdateFailed;
    updaterSession().status = status;
    queueOsdLocked(osd);
}

void* downloadThread(void* arg) {
    std::unique_ptr<DownloadJob> job(static_cast<DownloadJob*>(arg));
    const std::string path = updateDownloadPath(job->assetName);
    // A new file of the player's alone: whatever is there (a leftover, or a
    // link planted to redirect the download over another file) is removed,
    // never followed.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file && fd >= 0) ::close(fd);
    if (!file) {
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        failDownloadLocked("Falha no download da atualizacao.", "Falha no download da atualizacao.");
        return nullptr;
    }

    Sink sink{file};
    long status = 0;
    CURLcode rc = CURLE_FAILED_INIT;
    if (CURL* curl = curl_easy_init()) {
        setUpdaterCurlOptions(curl, job->url);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxDownloadBytes));
        // No overall timeout (a large file on a slow line is fine), but a
        // connection that stops moving is given up instead of hanging the
        // updater in "downloading" for the rest of the session.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    const bool closed = fclose(file) == 0;

    UpdateReleaseInfo info;
    {
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        if (rc != CURLE_OK || !closed || status < 200 || status > 299) {
            if (rc != CURLE_OK)
                boot_log("[Updater] Falha no download: %s\n", sink.tooLarge ? "arquivo grande demais" : curl_easy_strerror(rc));
            else
                boot_log("[Updater] Download respondeu HTTP %ld.\n", status);
            remove(path.c_str());  // a partial file or an error page: nothing to install
            failDownloadLocked("Falha no download da atualizacao.", "Falha no download da atualizacao.");
            return nullptr;
        }
        updaterSession().downloadProgress = 1.0f;
        updaterSession().status = "Download concluido! Aplicando...";
        info = updaterSession().release;
        info.assetName = job->assetName;
    }

    // Hashing and copying take a while: done without the lock so that the
    // dialog keeps drawing.
    const Install result = installDownload(info);
    std::lock_guard<std::mutex> lock(updaterSession().mutex);
    if (result == Install::Done) {
        updaterSession().state = kUpdateInstalled;
        updaterSession().status = "Atualizacao concluida! Reinicie o aplicativo.";
        queueOsdLocked("Atualizado! Reinicie o aplicativo.");
    } else if (result == Install::WriteFailed) {
        failDownloadLocked(installFailureText(result), "Falha ao gravar atualizacao.");
    } else {
        failDownloadLocked(installFailureText(result), installFailureText(result));
    }
    return nullptr;
}

}  // namespace

bool Updater::applyUpdate() {
    const UpdateReleaseInfo info = getReleaseInfo();
    const bool done = installDownload(info) == Install::Done;
    if (done) {
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        queueOsdLocked("Atualizado! Reinicie o aplicativo.");
    }
    return done;
}

void Updater::startDownload() {
    std::unique_ptr<DownloadJob> job;
    {
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        if (updaterSession().release.downloadUrl.empty()) return;
        if (expectedSha256(updaterSession().release.digest).empty()) {
            // Without a digest the file could not be checked: do not fetch it.
            failDownloadLocked(installFailureText(Install::NoDigest), installFailureText(Install::NoDigest));
        } else if (!isAcceptedUpdateUrl(updaterSession().release.downloadUrl)) {
            boot_log("[Updater] Endereco de download recusado: %s\n", updaterSession().release.downloadUrl.c_str());
            failDownloadLocked("Falha no download da atualizacao.", "Falha no download da atualizacao.");
        } else {
            updaterSession().state = kUpdateDownloading;
            updaterSession().downloadProgress = 0.0f;
            updaterSession().downloadedBytes = 0;
            updaterSession().totalBytes = updaterSession().release.size;
            updaterSession().status = "Baixando atualizacao: " + updaterSession().release.assetName;
            job.reset(new DownloadJob{updaterSession().release.downloadUrl, updaterSession().release.assetName});
        }
    }
    if (job && startUpdaterThread("ZR_Download", downloadThread, job.get())) {
        job.release();
    } else if (job) {
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        failDownloadLocked("Falha no download da atualizacao.", "Falha no download da atualizacao.");
    }
    postPendingMessages();
}

}  // namespace zr
