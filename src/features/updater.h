// The updater: asks the project's release host for the latest release,
// compares its tag with our own version and, when the player agrees,
// downloads the AppImage asset, checks it against the SHA-256 digest the
// release announces, and puts it in place of the running AppImage.
//
// Threads: the check ("ZR_CheckUpdate") and the download ("ZR_Download")
// run on detached worker threads. They never touch Java objects or the
// renderer; they publish state, texts and the release record under
// the updater's mutex (progress through atomics), and queue their on-screen
// messages for the main thread, which shows them the next time it asks
// whether the prompt is open (postPendingMessages).
//
// The prompt (drawModal, in update_dialog.cpp with the updater's row in the
// host's feature table) is a modal dialog active while isPromptActive() is
// true.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_kit.h"

namespace zr {

struct VM;

// Updater states, as the dialog and the options screen see them.
enum UpdaterState : int {
    kUpdateIdle = 0,
    kUpdateChecking = 1,
    kUpdateAvailable = 2,
    kUpdateUpToDate = 3,
    kUpdateCheckFailed = 4,
    kUpdateDownloading = 6,
    kUpdateFailed = 8,
    kUpdateInstalled = 10,
};

struct UpdateReleaseInfo {
    std::string tagName;
    std::string assetName;
    std::string downloadUrl;
    uint64_t size = 0;   // announced byte count, 0 when none was announced
    std::string digest;  // "sha256:<64 hex>" as announced, empty when none
};

// One record of the textual asset scan.
struct ReleaseAsset {
    std::string name;
    std::string url;
    uint64_t size = 0;
    std::string digest;
};

// Rectangles of the prompt's last drawing, in output pixels; one not drawn
// is empty.
struct UpdateDialogRects {
    HitRect panel, close, confirm, cancel;
};

// Adds the updater to the host's features (platform/host_features.h).
void registerUpdater();

class Updater {
public:
    // libcurl's global set-up (the only one in the program; the cloud save
    // relies on it too), prompt off, state idle.
    static void init();
    static void shutdown();

    // Starts a release check unless one is running or a download is; a
    // manual check reports its outcome on screen as well.
    static void checkAsync(bool manual);
    static void startDownload();
    // Checks the downloaded file against the release's digest and size and
    // puts it in place of the target; false leaves the target untouched.
    static bool applyUpdate();
    // State 2: download; state 10: restart into the new file, after the
    // game's open changed record stores in `vm` are written.
    static void confirmUpdate(VM* vm = nullptr);
    static void dismissPrompt();

    static std::string getLocalVersion();
    static int getState();
    static std::string getStatusMessage();
    static bool isPromptActive();
    static void showPrompt(bool on);
    static float getDownloadProgress();
    static uint64_t getDownloadedBytes();
    static uint64_t getTotalBytes();
    static UpdateReleaseInfo getReleaseInfo();

    // Main thread: shows the on-screen messages the workers queued.
    static void postPendingMessages();

    // ---- the prompt (modal dialog; the VM only for the saves at restart)
    static void handleInput(int code, VM* vm = nullptr);
    static void handleClick(int x, int y, VM* vm = nullptr);
    static void drawModal(SDL_Renderer* renderer, int width, int height);
    // Where the last drawing put the panel and its buttons.
    static UpdateDialogRects& dialogRects();
};

// ---- pure pieces of the check, shared with the tests

// The releases endpoint from the build's defaults, each part overridable by
// the environment (ZR_UPDATE_API_HOST, ZR_UPDATE_OWNER, ZR_UPDATE_REPO).
// Empty when the host is configured empty: no check is then made.
std::string releasesEndpoint();
// Addresses the updater talks to: https://..., or plain http:// only
// towards this machine (127.0.0.1, localhost, [::1]) for local tests.
bool isAcceptedUpdateUrl(const std::string& url);

// The textual scan of a release document for (name, address, size, digest)
// records.
std::vector<ReleaseAsset> collectReleaseAssets(const std::string& json);
// The record for the first wanted name that a record equals or, failing
// that, contains; null when none.
const ReleaseAsset* chooseReleaseAsset(const std::vector<ReleaseAsset>& assets);
// True only when `tag` (one leading 'v'/'V' dropped) is strictly greater
// than `localVersion` (its first character dropped) as major.minor.patch.
bool isNewerVersion(const std::string& tag, const std::string& localVersion);

// Where the download is written: storage directory + "/" + the asset name
// (reduced to a plain file name) + ".download".
std::string updateDownloadPath(const std::string& assetName);
// The file an update replaces: $APPIMAGE, else our own path when it is an
// AppImage, else "ember_saga_linux_x86_64.AppImage" in the working directory.
std::string updateTargetPath();

// Lowercase hex SHA-256 of a file; empty when it cannot be read.
std::string sha256File(const std::string& path);

// Test hook: replaces the release record and the state, as a finished
// check would leave them.
void setUpdaterStateForTest(int state, const UpdateReleaseInfo& info, bool prompt);

}  // namespace zr
