// State and helpers shared by the cloud save's files (account, backup,
// dialog, its drawing, the reset after a restore) and its tests; nothing
// outside src/features and the tests includes it. Their shared state is one
// record, CloudSession.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "features/cloud_save.h"
#include "platform/dialog_kit.h"
#include "platform/settings.h"

namespace zr {

// The buttons of the cloud dialog, in the order of its rectangles.
enum class CloudButton { Close = 0, Cancel, Action1, Action2, Action3, Count };

// The cloud save's session: the account's tokens, the status the dialog
// shows, the device code, the backup found and the messages for the main
// thread. The main thread and the workers share it: the plain fields are
// guarded by `mutex`, the atomics are read without it, and `buttons` is the
// main thread's alone.
struct CloudSession {
    std::mutex mutex;
    std::string refreshToken;
    std::string accessToken;
    int64_t tokenExpiryEpoch = 0;  // wall-clock seconds
    int state = kCloudDisconnected;
    std::string statusMessage;  // free text (Portuguese)
    int statusMsgId = -1;       // row of s_translations shown instead; -1 none
    DeviceCodeInfo deviceCode;
    std::string appFolderId;
    CloudBackupInfo backup;
    // An on-screen message a worker asks for, as text or as a row of
    // s_translations (-1: none); the main thread shows it in CloudSave::update,
    // in the language current then (the message line and the language are the
    // main thread's).
    std::string pendingOsd;
    int pendingOsdRow = -1;

    std::atomic<bool> loginActive{false};
    std::atomic<bool> pendingVmReload{false};
    std::atomic<bool> modalActive{false};
    // The VM last given to a dialog function or to update; workers read it for
    // the record-store directory.
    std::atomic<VM*> activeVm{nullptr};

    // The buttons' rectangles of the last drawing of the dialog (output
    // pixels); written by drawModal, read by handleClick.
    HitRect buttons[int(CloudButton::Count)];
};

CloudSession& cloudSession();

// Sleeps between the device-flow worker's polls; null restores the real
// sleep. Tests record the sleeps instead; set it while no worker runs.
void setCloudPollSleep(void (*sleep)(int seconds));

// Sets state and free status text (row cleared); call with cloudSession().mutex held.
void setCloudStatusLocked(int state, const std::string& text);
// Sets state and a status row of s_translations (free text cleared).
void setCloudStatusRowLocked(int state, int row);

// Workers started through here are counted, so tests (and shutdown) can tell
// when none is left running. When no thread can be started the state
// becomes 9 with a message and false is returned; call without cloudSession().mutex.
bool runCloudWorker(std::function<void()> body);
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
// The package of every record store in `rmsDir`, with the summary given or
// made from the same files.
std::string buildBackupPackage(const std::string& rmsDir, const std::string& date);
std::string buildBackupPackage(const std::string& rmsDir, const std::string& date, const std::string& summary);
// Of the active VM's record-store directory, or of `rmsDir`.
std::string getLocalSavesSummary();
std::string getLocalSavesSummary(const std::string& rmsDir);
std::string getLocalSavesDate();
std::string getLocalSavesDate(const std::string& rmsDir);
// `t` (or now) as local "%Y-%m-%d %H:%M"; empty when it cannot be formatted.
std::string formatLocalTime(time_t t);
std::string currentLocalDate();
int64_t portableTimegm(int year, int month, int day, int hour, int minute, int second);
// True for a name restore may write: a plain ".rms" file name.
bool isSafeRestoreName(const std::string& name);

// The files of a downloaded backup package, in the order they appear: safe
// ".rms" names only, each once (its first entry), empty values skipped, at
// most 256. The package is untrusted: one pass over it, whatever it holds.
struct BackupEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<BackupEntry> parseBackupPackage(const std::string& body);
// Writes `bytes` to `path` through a temporary file beside it that is
// renamed over it, with the given mode; false (old file intact) on failure.
bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned mode);
// The directories a restore writes to: the VM's record-store directory
// (created), the data directory's "rms" when it exists and differs, then
// the development layouts under the working directory that exist.
std::vector<std::string> restoreTargets(VM* vm, const std::string& dataDir);
// The reset of the running game after a restore (main thread; takes the
// VM's global lock itself).
void resetGameAfterRestore(VM& vm);

}  // namespace zr
