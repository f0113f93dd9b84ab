// State shared by the updater's two files (updater.cpp: check, prompt
// logic; update_install.cpp: download, verification, installation).
// Nothing outside src/features/update*.cpp includes this header.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "features/updater.h"

namespace zr {

// The updater's session: the check's and the download's state and texts,
// the release found, the progress and the on-screen messages queued for
// the main thread. The check and download threads share it with the main
// thread: the plain fields are guarded by `mutex`, the atomics are read
// without it.
struct UpdaterSession {
    std::mutex mutex;
    int state = kUpdateIdle;
    std::string status;
    UpdateReleaseInfo release;
    std::vector<std::string> pendingOsd;  // shown by Updater::postPendingMessages
    std::atomic<bool> promptActive{false};
    std::atomic<float> downloadProgress{0.0f};
    std::atomic<uint64_t> downloadedBytes{0};
    std::atomic<uint64_t> totalBytes{0};
    // Check and download threads still running (they use libcurl).
    std::atomic<int> activeWorkers{0};
};

UpdaterSession& updaterSession();

// Largest release document and largest download accepted.
constexpr size_t kMaxReleaseJsonBytes = size_t(4) << 20;
constexpr uint64_t kMaxDownloadBytes = uint64_t(1) << 30;

// Queues an on-screen message for the main thread; updaterSession().mutex held.
void queueOsdLocked(const std::string& text);

// URL, user agent, redirects, TLS verification (peer and host), no
// signals, and the protocols the address may use: HTTPS, or plain HTTP
// only towards this machine's loopback (a local test server).
void setUpdaterCurlOptions(CURL* curl, const std::string& url);

// Starts fn(arg) on a detached thread called `name` with a 1 MiB stack,
// or the default stack when that size is refused. False when no thread
// could be started (arg is then still the caller's).
bool startUpdaterThread(const char* name, void* (*fn)(void*), void* arg);

}  // namespace zr
