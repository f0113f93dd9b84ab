// The updater's prompt, drawn over the game: one page per updater state
// (new release, download progress, installed, failure), with the panel and
// its buttons recorded for Updater::handleClick. Sizes follow the output
// like the cloud-save dialog: scale min(width, height) / 720, never below
// 0.85.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "features/updater.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "platform/ui_text.h"

namespace zr {

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Alpha values only take effect because drawModal switches the renderer to SDL_BLENDMODE_BLEND
// before any fill; 205 darkens the game behind the panel without hiding it.
const Rgba kBackdrop{0, 0, 0, 205};
const Rgba kShadow{0, 0, 0, 170};
const Rgba kPanel{15, 20, 30, 252};
const Rgba kPanelBorder{50, 70, 95, 255};
const Rgba kGold{190, 150, 60, 255};
const Rgba kHeader{24, 34, 52, 255};
const Rgba kCloseFill{38, 48, 68, 220};
const Rgba kCloseBorder{110, 130, 165, 255};
const Rgba kCloseX{215, 225, 245, 255};
const Rgba kTitle{240, 205, 110, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kHint{205, 220, 240, 255};

struct ButtonStyle {
    Rgba fill, border;
};
const ButtonStyle kConfirmButton{{18, 55, 80, 255}, {45, 190, 240, 255}};
const ButtonStyle kCancelButton{{42, 48, 62, 255}, {85, 98, 120, 255}};

const char* const kConfirmHint = "[ A / ENTER ]";
const char* const kCancelHint = "[ ESC / B ]";

// Draws (or, in the measuring pass, only lays out) one page top to bottom.
class PagePainter {
public:
    // Metrics scale with the output, for example s = 1.0 gives pad 20, body 17 and buttonH 58,
    // while the 0.85 floor gives 17, 14 and 49.
    PagePainter(SDL_Renderer* renderer, float scale, bool measuring)
        : renderer_(renderer), measuring_(measuring), s_(scale) {
        pad = int(20 * s_);
        body = int(17 * s_);
        buttonH = int(58 * s_);
    }

    int pad, body, buttonH;
    SDL_Rect panel{};
    // Running top of the next element, moved down by paragraph and by callers after each block; in
    // the measuring pass its final value is the page's height.
    int y = 0;

    // In the measuring pass nothing touches the renderer, so the same drawPage code can lay a page
    // out before its panel size is known.
    void fill(const SDL_Rect& r, Rgba c) {
        if (measuring_) return;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &r);
    }
    void frame(const SDL_Rect& r, Rgba c) {
        if (measuring_) return;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderDrawRect(renderer_, &r);
    }
    void box(const SDL_Rect& r, Rgba fillColor, Rgba border) {
        fill(r, fillColor);
        frame(r, border);
    }

    // Must match what text() draws. Without the atlas, drawTextColored falls back to cells
    // int(size * 0.6) wide, and getTextWidth then counts one cell per byte: at size 17 the cell is
    // 10, so "Close" measures 50.
    int textWidth(const std::string& text, int size) const {
        // The bitmap stand-in draws cells 0.6 x size wide.
        return s_uiFont.ready ? Platform::getTextWidth(text, size, 0)
                              : Platform::getTextWidth(text, std::max(1, int(float(size) * 0.6f)), 0);
    }
    void text(const std::string& t, int x, int ty, int size, Rgba c) {
        if (!measuring_) Platform::drawTextColored(renderer_, t, x, ty, size, c.r, c.g, c.b, c.a);
    }
    void centred(const std::string& t, int cx, int ty, int size, Rgba c) { text(t, cx - textWidth(t, size) / 2, ty, size, c); }

    // Lines of `t` that fit `width` pixels, broken at spaces (and at '\n').
    std::vector<std::string> wrap(const std::string& t, int size, int width) const {
        std::vector<std::string> lines;
        std::string line, word;
        auto flushWord = [&]() {
            if (word.empty()) return;
            const std::string joined = line.empty() ? word : line + " " + word;
            // The first word of a line is always taken, even when it alone overflows, so wrapping
            // always makes progress.
            if (!line.empty() && textWidth(joined, size) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            word.clear();
        };
        for (char c : t) {
            if (c == ' ' || c == '\n') {
                flushWord();
                if (c == '\n') {
                    lines.push_back(line);
                    line.clear();
                }
            } else {
                word += c;
            }
        }
        flushWord();
        // A trailing empty line is dropped when earlier lines exist, so text ending in '\n' adds
        // no extra blank line.
        if (!line.empty() || lines.empty()) lines.push_back(line);
        return lines;
    }

    // A paragraph centred in the panel, advancing y.
    void paragraph(const std::string& t, int size, Rgba c) {
        for (const std::string& line : wrap(t, size, panel.w - 2 * pad)) {
            centred(line, panel.x + panel.w / 2, y, size, c);
            // Line pitch is size plus a third: body 17 steps 22 pixels.
            y += size + size / 3;
        }
    }

    // A full-width button with its label and key hint; returns its rectangle.
    UpdateHitRect button(const std::string& label, const char* hint, const ButtonStyle& style, int x, int w) {
        const SDL_Rect r{x, y, w, buttonH};
        box(r, style.fill, style.border);
        const int labelSize = int(18 * s_);
        const int hintSize = int(12 * s_);
        const int top = r.y + (buttonH - labelSize - hintSize - 3) / 2;
        centred(label, r.x + r.w / 2, top, labelSize, kWhite);
        centred(hint, r.x + r.w / 2, top + labelSize + 3, hintSize, kHint);
        return {r.x, r.y, r.w, r.h};
    }

private:
    SDL_Renderer* renderer_;
    bool measuring_;
    float s_;
};

// 1280 x 720 gives 1.0; 800 x 600 gives 0.833, raised to 0.85.
float dialogScale(int width, int height) {
    const float s = float(std::min(width, height)) / 720.0f;
    return s > 0.85f ? s : 0.85f;
}

// Portrait outputs use 93% of the width; landscape takes the larger of 80% of the height and 55%
// of the width, capped at 95% of the width. 1280 x 720 gives max(576, 704) = 704.
int panelWidth(int width, int height) {
    const float w = width < height ? 0.93f * float(width) : std::max(0.8f * float(height), 0.55f * float(width));
    return std::min(int(w), int(0.95f * float(width)));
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
        p.box(versions, {18, 28, 44, 255}, {65, 135, 195, 255});
        p.centred(Updater::getLocalVersion() + "  ->  " + info.tagName, p.panel.x + p.panel.w / 2,
                  versions.y + (versions.h - p.body) / 2, p.body, {180, 225, 255, 255});
        p.y += versions.h + gap;

        // The notice box has a fixed height of three body lines plus a pad; after its paragraphs,
        // y is set below the box whatever the wrapped text took, so the buttons' place does not
        // depend on the translation.
        const int lineH = p.body + p.body / 3;
        const SDL_Rect notice{left, p.y, inner, 3 * lineH + p.pad};
        p.box(notice, {28, 22, 14, 255}, {185, 135, 45, 255});
        // Accent stripe along the box's left edge, at least 2 pixels wide.
        p.fill({notice.x, notice.y, std::max(2, p.pad / 5), notice.h}, {240, 185, 60, 255});
        p.y = notice.y + p.pad / 2;
        p.paragraph(tr(UpdateStr::ImportantNotice), p.body, {255, 200, 75, 255});
        p.paragraph(tr(UpdateStr::SaveBeforeProceeding), p.body, {240, 230, 220, 255});
        p.paragraph(tr(UpdateStr::AppWillRestart), p.body, {255, 145, 125, 255});
        p.y = notice.y + notice.h + p.pad;

        // Two buttons share the inner width with a gap between: inner 664 and gap 10 give 327
        // each.
        const int half = (inner - gap) / 2;
        rects.confirm = p.button(tr(UpdateStr::Update), kConfirmHint, kConfirmButton, left, half);
        rects.cancel = p.button(tr(UpdateStr::Cancel), kCancelHint, kCancelButton, left + half + gap, half);
        p.y += p.buttonH;
        break;
    }
    case kUpdateDownloading: {
        p.paragraph(status, p.body, {215, 230, 250, 255});
        p.y += gap;
        // Bar at least 8 pixels tall. The fill sits 1 pixel inside the border and its fraction is
        // clamped to 0..1; a zero fraction draws nothing.
        const SDL_Rect bar{left, p.y, inner, std::max(8, p.pad)};
        p.box(bar, {10, 14, 20, 255}, {70, 100, 135, 255});
        const float f = std::clamp(Updater::getDownloadProgress(), 0.0f, 1.0f);
        if (f > 0) p.fill({bar.x + 1, bar.y + 1, int(float(bar.w - 2) * f), bar.h - 2}, {0, 215, 255, 255});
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

// The two failure states share the generic notice title with checking and up to date.
const char* pageTitle(int state) {
    switch (state) {
    case kUpdateAvailable: return tr(UpdateStr::UpdateAvailable);
    case kUpdateDownloading: return tr(UpdateStr::Downloading);
    case kUpdateInstalled: return tr(UpdateStr::UpdateComplete);
    default: return tr(UpdateStr::UpdateNotice);
    }
}

}  // namespace

// The font is initialised first so the measuring pass's textWidth, which checks s_uiFont.ready,
// measures with the same font that is then drawn.
void Updater::drawModal(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || !isPromptActive() || width <= 0 || height <= 0) return;
    initTtfFont(renderer);
    const int state = getState();
    const std::string status = getStatusMessage();
    const float s = dialogScale(width, height);
    const int titleSize = int(25 * s);

    // First pass: the page's height; second pass: the drawing.
    UpdateDialogRects rects;
    PagePainter measure(renderer, s, true);
    measure.panel = {0, 0, panelWidth(width, height), 0};
    // Both passes start the page one pad below the header, so measure.y and the drawing pass
    // agree.
    const int headerH = titleSize + measure.pad;
    measure.y = headerH + measure.pad;
    drawPage(measure, state, status, rects);
    // Measured content plus a bottom pad, capped at 95% of the output height.
    const int panelH = std::min(measure.y + measure.pad, int(0.95f * float(height)));

    PagePainter p(renderer, s, false);
    p.panel = {(width - measure.panel.w) / 2, (height - panelH) / 2, measure.panel.w, panelH};

    // The caller's blend mode is saved and restored at the end, so drawing the modal leaves the
    // renderer as it was.
    SDL_BlendMode oldBlend;
    SDL_GetRenderDrawBlendMode(renderer, &oldBlend);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    p.fill({0, 0, width, height}, kBackdrop);
    const int shadow = std::max(3, int(6 * s));
    p.fill({p.panel.x + shadow, p.panel.y + shadow, p.panel.w, p.panel.h}, kShadow);
    p.box(p.panel, kPanel, kPanelBorder);

    const SDL_Rect header{p.panel.x + 1, p.panel.y + 1, p.panel.w - 2, headerH};
    p.fill(header, kHeader);
    p.fill({header.x, header.y + header.h, header.w, std::max(2, int(3 * s))}, kGold);
    p.text(pageTitle(state), p.panel.x + p.pad, header.y + (headerH - titleSize) / 2, titleSize, kTitle);

    // A square slightly shorter than the header, inset a quarter pad from its right edge.
    const int closeSize = headerH - p.pad / 2;
    const SDL_Rect close{header.x + header.w - closeSize - p.pad / 4, header.y + (headerH - closeSize) / 2, closeSize,
                         closeSize};
    p.box(close, kCloseFill, kCloseBorder);
    p.centred("X", close.x + close.w / 2, close.y + (close.h - titleSize * 3 / 4) / 2, titleSize * 3 / 4, kCloseX);

    // Rects recorded by the measuring pass are dropped; pages that draw no button leave confirm
    // and cancel at their defaults.
    rects = UpdateDialogRects{};
    p.y = p.panel.y + headerH + p.pad;
    drawPage(p, state, status, rects);
    rects.panel = {p.panel.x, p.panel.y, p.panel.w, p.panel.h};
    rects.close = {close.x, close.y, close.w, close.h};
    // Published only after drawing, so the hit rectangles always match the frame just drawn.
    dialogRects() = rects;

    SDL_SetRenderDrawBlendMode(renderer, oldBlend);
}

}  // namespace zr
