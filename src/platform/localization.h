// The host's four interface languages: the current code and its index, the
// fixed translation tables of the host's own dialogs, and the interface
// font that draws them. The switch itself, the live patch of the game's
// texts and the text drawing are members of Platform (platform.h).
//
// Every table is message-major: entry = message x 4 + language index, in the
// column order pt, en, it, es. The tables are constant.
#pragma once

#include <string>

struct SDL_Renderer;

namespace zr {

constexpr int kLanguageCount = 4;

// Column of the current language in the tables: "en" 1, "it" 2, "es" 3,
// anything else ("pt", "pt_br", unknown codes) 0.
int getLangIndex();
int langIndexOf(const std::string& code);
// The current language is Portuguese ("pt" or "pt_br"): the host texts that
// exist only in Portuguese and English use English otherwise.
bool isPortuguese();

// Rows of s_translations: the cloud-save dialog's texts and the host's
// own on-screen messages.
enum HostMessage : int {
    kMsgCloudTitle = 0,
    kMsgSyncLine1,
    kMsgSyncLine2,
    kMsgCloudHeading,
    kMsgLocalHeading,
    kMsgDatePrefix,
    kMsgNoCloudBackup,
    kMsgNoLocalSave,
    kMsgDisconnectedStatus,
    kMsgConnectedStatus,
    kMsgRequestingCode,
    kMsgOpenLink,
    kMsgEnterCode,
    kMsgWaitingForBrowser,
    kMsgUploading,
    kMsgUploaded,
    kMsgDownloading,
    kMsgRestored,
    kMsgAuthCancelled,
    kMsgAccountDisconnected,
    kMsgRestoreWarningTitle,
    kMsgRestoreWarning1,
    kMsgRestoreWarning2,
    kMsgRestoreWarning3,
    kMsgConnect,
    kMsgClose,
    kMsgCancel,
    kMsgUploadBackup,
    kMsgRestore,
    kMsgConfirm,
    kMsgDisconnect,
    kMsgLevelPrefix,
    kMsgOsdConnected,
    kMsgOsdDisconnected,
    kMsgOsdUploaded,
    kMsgOsdUploadFailed,
    kMsgOsdRestored,
    kMsgOsdDownloadFailed,
    kMsgSaveFailed,
    kMsgSettingsFailed,
    kMsgScreenshotSaved,  // followed by the file's name
    kMsgScreenshotFailed,
    kMsgSoundFontFailed,  // the player's SoundFont did not load: the bundled one plays
    kMsgScaleLinear,  // the scale filter, in ScaleFilter order (settings.h)
    kMsgScaleNearest,
    kMsgScaleInteger,
};
constexpr int kTranslationRows = kMsgScaleInteger + 1;
extern const char* const s_translations[kTranslationRows * kLanguageCount];
// Row `row` of s_translations in the current language; "" out of range.
const char* translation(int row);

// The updater dialog's messages; the value is the row of s_updateTranslations.
enum class UpdateStr : int {
    UpdateAvailable = 0,
    ImportantNotice,
    SaveBeforeProceeding,
    AppWillRestart,
    Update,
    Cancel,
    Downloading,
    PleaseWait,
    UpdateComplete,
    FileInstalled,
    RestartToApply,
    Restart,
    UpdateNotice,
    UpdateFailed,
    Close,
};
constexpr int kUpdateTranslationRows = 15;
extern const char* const s_updateTranslations[kUpdateTranslationRows * kLanguageCount];
const char* tr(UpdateStr id);

// Bakes "fonts/ui_font.ttf" into the glyph atlas once (later calls return
// the stored readiness). False leaves the bitmap font in use.
bool initTtfFont(SDL_Renderer* renderer);

}  // namespace zr
