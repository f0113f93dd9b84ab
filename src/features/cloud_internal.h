// State and helpers shared by the cloud save's files (account, backup,
// dialog) and its tests. Everything named s_ here is guarded by
// s_cloudMutex, except the atomics, which workers read without it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "features/cloud_save.h"
#include "platform/settings.h"

namespace zr {

extern std::mutex s_cloudMutex;
extern std::string s_refreshToken;
extern std::string s_accessToken;
extern int64_t s_tokenExpiryEpoch;  // wall-clock seconds
extern int s_state;
extern std::string s_statusMessage;  // free text (Portuguese)
extern int s_statusMsgId;            // row of s_translations shown instead; -1 none
extern DeviceCodeInfo s_deviceCode;
extern std::string s_appFolderId;
extern CloudBackupInfo s_cloudBackup;
// An on-screen message a worker asks for; the main thread shows it in
// CloudSave::update (the message line is not thread-safe).
extern std::string s_pendingOsd;

extern std::atomic<bool> s_loginActive;
extern std::atomic<bool> s_pendingVmReload;
extern std::atomic<bool> s_modalActive;
extern VM* s_activeVm;  // main thread only

// The device-flow worker's sleep between polls; tests replace it.
extern void (*s_cloudPollSleep)(int seconds);

// Sets state and free status text (row cleared); call with s_cloudMutex held.
void setCloudStatusLocked(int state, const std::string& text);

// Workers started through here are counted, so tests (and shutdown) can tell
// when none is left running.
void runCloudWorker(std::function<void()> body);
int cloudWorkersRunning();

// ---- account
bool ensureValidAccessToken();
// Under the lock: a copy of the access token for a request.
std::string currentAccessToken();
void loadTokensFromFile();
void saveTokensToFile();
std::string getAuthFilePath();

// ---- backup
std::string getOrCreateAppFolder();
std::string buildBackupPackage(const std::string& rmsDir, const std::string& date);
std::string getLocalSavesSummary();
std::string getLocalSavesDate();
int64_t portableTimegm(int year, int month, int day, int hour, int minute, int second);
// True for a name restore may write: a plain ".rms" file name.
bool isSafeRestoreName(const std::string& name);
// Writes `bytes` to dir/name through a temporary file renamed over it.
bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned mode);
// The reset of the running game after a restore (main thread; takes the
// VM's global lock itself).
void resetGameAfterRestore(VM& vm);

}  // namespace zr
