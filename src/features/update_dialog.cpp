// The updater as the host shows it: its row in the host's feature table
// (libcurl's set-up first of all features, the check at start-up, F9 and
// the options screen's manual check, the prompt) and the prompt's drawing
// over the game: one page per updater state (new release, download
// progress, installed, failure), with the panel and its buttons recorded
// for Updater::handleClick. Sizes follow the dialog kit's scale rule.
//
// The prompt takes only the keys every dialog shares (confirm and back).
// Asking whether it is open is also where the main thread shows the
// messages the updater's workers queued: the presenter asks every frame.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "features/updater.h"
#include "platform/dialog_kit.h"
#include "platform/host_features.h"
#include "platform/localization.h"

namespace zr {

namespace {

bool promptActive() {
    Updater::postPendingMessages();
    return Updater::isPromptActive();
}
// The VM only writes the saves before a restart.
void promptInput(int code, VM* vm) { Updater::handleInput(code, vm); }
void promptClick(int x, int y, VM* vm) { Updater::handleClick(x, y, vm); }
// A check the player asked for: its outcome is also shown on screen.
void manualCheck(VM*) { Updater::checkAsync(true); }

const ModalDialogHooks kPrompt{"updater", promptActive, promptInput, promptClick, Updater::drawModal,
                               dialogCommonKey, dialogCommonButton};
const HostKey kKeys[] = {{"update_check", SDLK_F9, [](VM&) { Updater::checkAsync(true); }}, {nullptr, 0, nullptr}};

}  // namespace

// The updater's init is libcurl's global set-up, which every network worker
// (the cloud save's start-up query included) needs before its first
// request: the app registers the updater first.
void registerUpdater() {
    registerHostFeature({"updater", Updater::init, [] { Updater::checkAsync(false); }, nullptr, Updater::shutdown,
                         manualCheck, kKeys, &kPrompt});
}

namespace {

const Colour kBackdrop{0, 0, 0, 205};
const Colour kShadow{0, 0, 0, 170};
const Colour kPanel{15, 20, 30, 252};
const Colour kPanelBorder{50, 70, 95, 255};
const Colour kGold{190, 150, 60, 255};
const Colour kHeader{24, 34, 52, 255};
const Colour kCloseFill{38, 48, 68, 220};
const Colour kCloseBorder{110, 130, 165, 255};
const Colour kCloseX{215, 225, 245, 255};
const Colour kTitle{240, 205, 110, 255};
const Colour kWhite{255, 255, 255, 255};
const Colour kHint{205, 220, 240, 255};

struct ButtonStyle {
    Colour fill, border;
};
const ButtonStyle kConfirmButton{{18, 55, 80, 255}, {45, 190, 240, 255}};
const ButtonStyle kCancelButton{{42, 48, 62, 255}, {85, 98, 120, 255}};

const char* const kConfirmHint = "[ A / ENTER ]";
const char* const kCancelHint = "[ ESC / B ]";

// Draws (or, in the measuring pass, only lays out) one page top to bottom.
class PagePainter {
public:
    PagePainter(SDL_Renderer* renderer, DialogScale scale, bool measuring)
        : k{renderer, measuring}, s_(scale) {
        pad = s_(20);
        body = s_(17);
        buttonH = s_(58);
    }

    DialogCanvas k;
    int pad, body, buttonH;
    SDL_Rect panel{};
    int y = 0;

    // A paragraph centred in the panel, advancing y.
    void paragraph(const std::string& t, int size, Colour c) {
        for (const std::string& line : k.wrap(t, size, panel.w - 2 * pad)) {
            k.centred(line, panel.x, panel.w, y, size, c);
            y += size + size / 3;
        }
    }

    // A full-width button with its label and key hint; returns its rectangle.
    HitRect button(const std::string& label, const char* hint, const ButtonStyle& style, int x, int w) {
        const SDL_Rect r{x, y, w, buttonH};
        k.box(r, style.fill, style.border);
        const int labelSize = s_(18);
        const int hintSize = s_(12);
        const int top = r.y + (buttonH - labelSize - hintSize - 3) / 2;
        k.centred(label, r.x, r.w, top, labelSize, kWhite);
        k.centred(hint, r.x, r.w, top + labelSize + 3, hintSize, kHint);
        return hitRect(r);
    }

private:
    DialogScale s_;
};

int panelWidth(int width, int height) {
    const int w = width < height ? percentOf(width, 93) : std::max(percentOf(height, 80), percentOf(width, 55));
    return std::min(w, percentOf(width, 95));
}

std::string progressText() {
    char text[96];
    const double mb = 1048576.0;
    snprintf(text, sizeof text, "%.1f MB / %.1f MB (%d%%)", double(Updater::getDownloadedBytes()) / mb,
             double(Updater::getTotalBytes()) / mb, int(Updater::getDownloadProgress() * 100.0f));
    return text;
}

// The page of `state` below the header; y starts under it. Records the
// buttons it draws into `rects`.
void drawPage(PagePainter& p, int state, const std::string& status, UpdateDialogRects& rects) {
    const int inner = p.panel.w - 2 * p.pad;
    const int left = p.panel.x + p.pad;
    const int gap = p.pad / 2;
    switch (state) {
    case kUpdateAvailable: {
        const UpdateReleaseInfo info = Updater::getReleaseInfo();
        const SDL_Rect versions{left, p.y, inner, p.body * 2 + p.pad / 2};
        p.k.box(versions, {18, 28, 44, 255}, {65, 135, 195, 255});
        p.k.centred(Updater::getLocalVersion() + "  ->  " + info.tagName, p.panel.x, p.panel.w,
                    versions.y + (versions.h - p.body) / 2, p.body, {180, 225, 255, 255});
        p.y += versions.h + gap;

        const int lineH = p.body + p.body / 3;
        const SDL_Rect notice{left, p.y, inner, 3 * lineH + p.pad};
        p.k.box(notice, {28, 22, 14, 255}, {185, 135, 45, 255});
        p.k.fill({notice.x, notice.y, std::max(2, p.pad / 5), notice.h}, {240, 185, 60, 255});
        p.y = notice.y + p.pad / 2;
        p.paragraph(tr(UpdateStr::ImportantNotice), p.body, {255, 200, 75, 255});
        p.paragraph(tr(UpdateStr::SaveBeforeProceeding), p.body, {240, 230, 220, 255});
        p.paragraph(tr(UpdateStr::AppWillRestart), p.body, {255, 145, 125, 255});
        p.y = notice.y + notice.h + p.pad;

        const int half = (inner - gap) / 2;
        rects.confirm = p.button(tr(UpdateStr::Update), kConfirmHint, kConfirmButton, left, half);
        rects.cancel = p.button(tr(UpdateStr::Cancel), kCancelHint, kCancelButton, left + half + gap, half);
        p.y += p.buttonH;
        break;
    }
    case kUpdateDownloading: {
        p.paragraph(status, p.body, {215, 230, 250, 255});
        p.y += gap;
        const SDL_Rect bar{left, p.y, inner, std::max(8, p.pad)};
        p.k.box(bar, {10, 14, 20, 255}, {70, 100, 135, 255});
        const float f = std::clamp(Updater::getDownloadProgress(), 0.0f, 1.0f);
        if (f > 0) p.k.fill({bar.x + 1, bar.y + 1, int(float(bar.w - 2) * f), bar.h - 2}, {0, 215, 255, 255});
        p.y += bar.h + gap;
        p.paragraph(progressText(), p.body, kWhite);
        p.paragraph(tr(UpdateStr::PleaseWait), p.body, kWhite);
        break;
    }
    case kUpdateInstalled:
        p.paragraph(tr(UpdateStr::FileInstalled), p.body, kWhite);
        p.paragraph(tr(UpdateStr::RestartToApply), p.body, kWhite);
        p.y += gap;
        rects.confirm = p.button(tr(UpdateStr::Restart), kConfirmHint, kConfirmButton, left, inner);
        p.y += p.buttonH;
        break;
    case kUpdateCheckFailed:
    case kUpdateFailed:
        p.paragraph(status, p.body, kWhite);
        p.paragraph(tr(UpdateStr::UpdateFailed), p.body, kWhite);
        p.y += gap;
        rects.cancel = p.button(tr(UpdateStr::Close), kCancelHint, kCancelButton, left, inner);
        p.y += p.buttonH;
        break;
    default:  // checking or up to date: only the status
        p.paragraph(status, p.body, kWhite);
        break;
    }
}

const char* pageTitle(int state) {
    switch (state) {
    case kUpdateAvailable: return tr(UpdateStr::UpdateAvailable);
    case kUpdateDownloading: return tr(UpdateStr::Downloading);
    case kUpdateInstalled: return tr(UpdateStr::UpdateComplete);
    default: return tr(UpdateStr::UpdateNotice);
    }
}

}  // namespace

void Updater::drawModal(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || !isPromptActive() || width <= 0 || height <= 0) return;
    initTtfFont(renderer);
    const int state = getState();
    const std::string status = getStatusMessage();
    const DialogScale s = DialogScale::forOutput(width, height);
    const int titleSize = s(25);

    // First pass: the page's height; second pass: the drawing.
    UpdateDialogRects rects;
    PagePainter measure(renderer, s, true);
    measure.panel = {0, 0, panelWidth(width, height), 0};
    const int headerH = titleSize + measure.pad;
    measure.y = headerH + measure.pad;
    drawPage(measure, state, status, rects);
    const int panelH = std::min(measure.y + measure.pad, percentOf(height, 95));

    PagePainter p(renderer, s, false);
    p.panel = {(width - measure.panel.w) / 2, (height - panelH) / 2, measure.panel.w, panelH};

    SDL_BlendMode oldBlend;
    SDL_GetRenderDrawBlendMode(renderer, &oldBlend);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    p.k.fill({0, 0, width, height}, kBackdrop);
    const int shadow = std::max(3, s(6));
    p.k.fill({p.panel.x + shadow, p.panel.y + shadow, p.panel.w, p.panel.h}, kShadow);
    p.k.box(p.panel, kPanel, kPanelBorder);

    const SDL_Rect header{p.panel.x + 1, p.panel.y + 1, p.panel.w - 2, headerH};
    p.k.fill(header, kHeader);
    p.k.fill({header.x, header.y + header.h, header.w, std::max(2, s(3))}, kGold);
    p.k.text(pageTitle(state), p.panel.x + p.pad, header.y + (headerH - titleSize) / 2, titleSize, kTitle);

    const int closeSize = headerH - p.pad / 2;
    const SDL_Rect close{header.x + header.w - closeSize - p.pad / 4, header.y + (headerH - closeSize) / 2, closeSize,
                         closeSize};
    p.k.box(close, kCloseFill, kCloseBorder);
    p.k.centred("X", close.x, close.w, close.y + (close.h - titleSize * 3 / 4) / 2, titleSize * 3 / 4, kCloseX);

    rects = UpdateDialogRects{};
    p.y = p.panel.y + headerH + p.pad;
    drawPage(p, state, status, rects);
    rects.panel = hitRect(p.panel);
    rects.close = hitRect(close);
    dialogRects() = rects;

    SDL_SetRenderDrawBlendMode(renderer, oldBlend);
}

}  // namespace zr
