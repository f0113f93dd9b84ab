// The cloud-save dialog's behaviour: its row in the host's feature table
// (start-up and shutdown of the account, F4 and the options screen's
// entry, the dialog and its keys), opening and closing, keys and clicks,
// and the per-frame work (messages from the workers, the reset after a
// restore). Its drawing is cloud_dialog_draw.cpp. Everything here runs on
// the main thread; the frame hook runs without the global lock (the reset
// takes it itself).

#include <SDL.h>

#include "features/cloud_internal.h"
#include "platform/host_features.h"
#include "platform/localization.h"
#include "platform/platform.h"

namespace zr {

int cloudDialogKey(int sdlKey) {
    if (const int code = dialogCommonKey(sdlKey)) return code;
    switch (sdlKey) {
    case SDLK_1: case SDLK_KP_1: return 49;
    case SDLK_2: case SDLK_KP_2: return 50;
    case SDLK_3: case SDLK_KP_3: return 51;
    default: return 0;
    }
}

int cloudDialogButton(int button) {
    if (const int code = dialogCommonButton(button)) return code;
    if (button == SDL_CONTROLLER_BUTTON_X) return 50;
    if (button == SDL_CONTROLLER_BUTTON_Y) return 51;
    return 0;
}

namespace {

void cloudInput(int code, VM* vm) { CloudSave::handleInput(code, vm); }
void cloudFrame(VM& vm) { CloudSave::update(&vm); }

const ModalDialogHooks kCloudDialog{"cloud_save",         CloudSave::isModalActive, cloudInput, CloudSave::handleClick,
                                    CloudSave::drawModal, cloudDialogKey,           cloudDialogButton};
const HostKey kKeys[] = {{"cloud_save", SDLK_F4, [](VM& vm) { CloudSave::openModal(&vm); }}, {nullptr, 0, nullptr}};

}  // namespace

void registerCloudSave() {
    registerHostFeature({"cloud_save", CloudSave::init, nullptr, cloudFrame, CloudSave::shutdown, CloudSave::openModal,
                         kKeys, &kCloudDialog});
}

static bool isBusy(int state) { return state == kCloudUploading || state == kCloudRestoring; }

// After a finished operation the dialog shows the resting page again.
static void settleFinishedStateLocked() {
    if (cloudSession().state == kCloudSucceeded || cloudSession().state == kCloudFailed)
        cloudSession().state = cloudSession().refreshToken.empty() ? kCloudDisconnected : kCloudConnected;
}

void CloudSave::openModal(VM* vm) {
    if (vm) cloudSession().activeVm = vm;
    bool query;
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().statusMessage.clear();
        cloudSession().statusMsgId = -1;
        settleFinishedStateLocked();
        query = !cloudSession().refreshToken.empty() && !cloudSession().backup.exists;
    }
    cloudSession().modalActive = true;
    if (query) queryCloudBackupAsync();
}

void CloudSave::closeModal() {
    cloudSession().modalActive = false;
    const int state = getState();
    if (state == kCloudRequestingCode || state == kCloudWaitingApproval) {
        cancelLogin();
        return;
    }
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    cloudSession().statusMessage.clear();
    cloudSession().statusMsgId = -1;
    settleFinishedStateLocked();
}

bool CloudSave::isModalActive() { return cloudSession().modalActive; }

// The primary action: connect, upload, or confirm the restore.
static void primaryAction(int state, bool loggedIn, VM* vm) {
    if (state == kCloudDisconnected || state == kCloudFailed) CloudSave::startLogin();
    else if (state == kCloudConfirmRestore) CloudSave::confirmRestore(vm);
    else if (loggedIn && (state == kCloudConnected || state == kCloudSucceeded)) CloudSave::uploadBackupAsync();
}

static void backAction(int state) {
    if (state == kCloudConfirmRestore) CloudSave::cancelRestore();
    else CloudSave::closeModal();
}

bool CloudSave::handleInput(int keyCode, VM* vm) {
    if (!cloudSession().modalActive) return false;
    if (vm) cloudSession().activeVm = vm;
    const int state = getState();
    const bool loggedIn = isLoggedIn();
    switch (keyCode) {
    case -8: case -7: case 27:
        backAction(state);
        break;
    case 13: case 32: case 53:
        primaryAction(state, loggedIn, vm);
        break;
    case 49:  // '1'
        // One operation at a time: a second upload while one runs would
        // race it to create a second backup file.
        if (isBusy(state)) break;
        // On the confirmation page '1' is the hint of the confirm button:
        // uploading there would overwrite the very backup the player asked
        // to restore.
        if (state == kCloudConfirmRestore) confirmRestore(vm);
        else if (loggedIn) uploadBackupAsync();
        else startLogin();
        break;
    case 50:  // '2'
        if (loggedIn && !isBusy(state) && state != kCloudConfirmRestore) requestRestore();
        break;
    case 51:  // '3'
        if (loggedIn) logout();
        break;
    default:
        break;
    }
    return true;
}

void CloudSave::handleClick(int x, int y, VM* vm) {
    if (!cloudSession().modalActive) return;
    if (vm) cloudSession().activeVm = vm;
    const int state = getState();
    const bool loggedIn = isLoggedIn();
    auto hit = [&](CloudButton b) { return cloudSession().buttons[int(b)].contains(x, y); };
    if (hit(CloudButton::Close) || hit(CloudButton::Cancel)) {
        backAction(state);
    } else if (hit(CloudButton::Action1)) {
        primaryAction(state, loggedIn, vm);
    } else if (hit(CloudButton::Action2)) {
        if (loggedIn && state != kCloudConfirmRestore && !isBusy(state)) requestRestore();
    } else if (hit(CloudButton::Action3)) {
        if (loggedIn) logout();
    }
}

void CloudSave::update(VM* vm) {
    if (vm) cloudSession().activeVm = vm;
    std::string osd;
    int osdRow;
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        osd.swap(cloudSession().pendingOsd);
        osdRow = cloudSession().pendingOsdRow;
        cloudSession().pendingOsdRow = -1;
    }
    if (osdRow >= 0) osd = translation(osdRow);
    if (!osd.empty()) Platform::showOsdMessage(osd);
    VM* active = cloudSession().activeVm;
    if (active && cloudSession().pendingVmReload.exchange(false)) resetGameAfterRestore(*active);
}

}  // namespace zr
