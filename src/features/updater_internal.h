// State shared by the updater's two files (updater.cpp: check, prompt
// logic; update_install.cpp: download, verification, installation).
// Nothing outside src/features/update*.cpp includes this header.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "features/updater.h"

namespace zr {

// Guards s_updateState, s_updateStatus, s_releaseInfo and the queued messages.
extern std::mutex s_updaterMutex;
extern int s_updateState;
extern std::string s_updateStatus;
extern UpdateReleaseInfo s_releaseInfo;
extern std::atomic<bool> s_promptActive;
extern std::atomic<float> s_downloadProgress;
extern std::atomic<uint64_t> s_downloadedBytes;
extern std::atomic<uint64_t> s_totalBytes;
// Check and download threads still running (they use libcurl).
extern std::atomic<int> s_activeWorkers;

// Largest release document and largest download accepted.
constexpr size_t kMaxReleaseJsonBytes = size_t(4) << 20;
constexpr uint64_t kMaxDownloadBytes = uint64_t(1) << 30;

// Queues an on-screen message for the main thread; s_updaterMutex held.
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
