// The cloud save: one backup of the game's record stores in the user's
// Google Drive, reached through the OAuth 2.0 device authorization grant,
// and the modal dialog that drives it.
//
// Network work runs on detached "ZR_CloudThread" workers. They never touch
// Java objects: they publish results through the shared state guarded by
// the cloud mutex, and the main thread applies them in `update` (the reset
// of the running game after a restore, on-screen messages).
#pragma once

#include <string>

struct SDL_Renderer;

namespace zr {

struct VM;

// The current device-authorization request.
struct DeviceCodeInfo {
    std::string userCode;         // shown to the user
    std::string deviceCode;       // sent back when polling (never shown)
    std::string verificationUrl;  // where the user enters the code
    int expiresIn = 0;            // seconds
    int interval = 0;             // seconds between polls
};

// What is known of the backup on Drive.
struct CloudBackupInfo {
    bool exists = false;
    std::string fileId;
    std::string dateText;     // local "%Y-%m-%d %H:%M" (or the raw time text)
    std::string description;  // platform and summary, as uploaded
};

// Cloud state numbers (getState).
enum CloudStateNumber : int {
    kCloudDisconnected = 0,
    kCloudRequestingCode = 1,
    kCloudWaitingApproval = 2,
    kCloudConnected = 3,
    kCloudUploading = 5,
    kCloudRestoring = 6,
    kCloudConfirmRestore = 7,
    kCloudSucceeded = 8,
    kCloudFailed = 9,
};

// Adds the cloud save to the host's features (platform/host_features.h).
void registerCloudSave();
// The dialog's codes for an SDL key or controller button (0: ignored): the
// shared confirm and back, and its three numbered actions.
int cloudDialogKey(int sdlKey);
int cloudDialogButton(int button);

class CloudSave {
public:
    // ---- account (cloud_auth.cpp)
    // Start-up: loads the token file; connected (and a backup query started)
    // with a refresh token, disconnected otherwise.
    static void init();
    static void shutdown();
    // Network workers of the cloud save still running (they use libcurl).
    static int workersRunning();
    static void startLogin();
    static void cancelLogin();
    static void logout();
    static bool isLoggedIn();
    static int getState();
    static std::string getStatusMessage();
    static DeviceCodeInfo getDeviceCodeInfo();

    // ---- backup (cloud_backup.cpp)
    static void queryCloudBackupAsync();
    static void uploadBackupAsync();
    static void requestRestore();
    static void cancelRestore();
    static void confirmRestore(VM* vm);
    static CloudBackupInfo getCloudBackupInfo();

    // ---- dialog (cloud_dialog.cpp; drawModal in cloud_dialog_draw.cpp)
    static void openModal(VM* vm);
    static void closeModal();
    static bool isModalActive();
    // True when the dialog consumed the key (an open dialog takes every key).
    static bool handleInput(int keyCode, VM* vm);
    static void handleClick(int x, int y, VM* vm);
    // Every frame, main thread, without the global lock: shows messages the
    // workers left and runs the reset that follows a finished restore.
    static void update(VM* vm);
    static void drawModal(SDL_Renderer* renderer, int width, int height);
};

}  // namespace zr
