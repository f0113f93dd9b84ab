// Drawing of the cloud-save dialog: a panel over a dimmed game with a page
// per state (connect, device code, connected, restore warning), and the
// button rectangles that clicks are tested against. Layout is computed in
// two passes over the same code: one that only measures, one that draws.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "features/cloud_internal.h"
#include "platform/localization.h"
#include "platform/platform.h"

namespace zr {

namespace {

// A colour for SDL draw calls; alpha defaults to 255, so the three-value initializers below are
// opaque.
struct Rgba {
    uint8_t r, g, b, a = 255;
};

struct ButtonStyle {
    Rgba fill, border;
};

// Button fills and borders. kConfirmRestore and kCancelLogin are the redder variants used on the
// restore-warning and device-code pages.
const ButtonStyle kGreen{{32, 105, 52}, {55, 175, 90}};
const ButtonStyle kGrey{{42, 48, 62}, {85, 98, 120}};
const ButtonStyle kBlue{{26, 75, 135}, {50, 130, 220}};
const ButtonStyle kRed{{105, 35, 35}, {190, 60, 60}};
const ButtonStyle kConfirmRestore{{130, 42, 35}, {225, 75, 65}};
const ButtonStyle kCancelLogin{{55, 42, 42}, {145, 75, 75}};

// s is the layout scale. The int fields are pixel sizes: padding, the title, body and status text
// heights, and the button height.
struct Metrics {
    float s;
    int pad, title, body, status, buttonH;
};

Metrics metricsFor(int width, int height) {
    // Example: a 1920x1080 output gives s = 1.5, so after rounding pad is 30, title 38, body 26,
    // status 27 and button height 87.
    const float s = float(std::min(width, height)) / 720.0f;
    if (s > 0.85f)
        return {s, int(std::lround(20 * s)), int(std::lround(25 * s)), int(std::lround(17 * s)),
                int(std::lround(18 * s)), int(std::lround(58 * s))};
    // At or below 0.85 the sizes stay at 0.85 times the base values, rounded down: 17, 21, 14, 15
    // and 49.
    return {0.85f, 17, 21, 14, 15, 49};
}

// What one page needs to know, read once per frame under the cloud lock.
struct Snapshot {
    int state;
    bool loggedIn;
    std::string status;  // the row's text, else the free text
    DeviceCodeInfo code;
    CloudBackupInfo backup;
};

Snapshot takeSnapshot() {
    Snapshot snap;
    // The lock is held only while copying, so drawing never waits on other holders of s_cloudMutex
    // and the page sees one consistent state.
    std::lock_guard<std::mutex> lock(s_cloudMutex);
    snap.state = s_state;
    snap.loggedIn = !s_refreshToken.empty();
    // A non-negative message id is translated now; otherwise the free-form text is used as stored.
    snap.status = s_statusMsgId >= 0 ? translation(s_statusMsgId) : s_statusMessage;
    snap.code = s_deviceCode;
    snap.backup = s_cloudBackup;
    return snap;
}

// The local summary reads files: refreshed once a second, not every frame.
struct LocalInfo {
    std::string summary, date;
    uint32_t readAt = 0;
    bool valid = false;
};
LocalInfo s_local;

const LocalInfo& localInfo() {
    const uint32_t now = SDL_GetTicks();
    // Unsigned subtraction gives the elapsed milliseconds even across the 32-bit tick counter's
    // wrap; the first call always reads, because valid starts false.
    if (!s_local.valid || now - s_local.readAt > 1000) {
        s_local.summary = getLocalSavesSummary();
        s_local.date = getLocalSavesDate();
        s_local.readAt = now;
        s_local.valid = true;
    }
    return s_local;
}

std::string withPlatform(const char* pattern) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    // Only the first %s is replaced, and a pattern without one is returned unchanged.
    if (at != std::string::npos) text.replace(at, 2, "Linux");
    return text;
}

// Lays out (and, with a renderer, draws) the contents of the panel
// top-down from `y`.
class Painter {
public:
    // A null renderer makes this a measuring painter: every draw call is skipped, but y_ advances
    // exactly as it does when drawing.
    Painter(SDL_Renderer* r, const Metrics& m, int left, int width, int y)
        : r_(r), m_(m), left_(left), width_(width), y_(y) {}

    int y() const { return y_; }
    void gap(int pixels) { y_ += pixels; }

    void fill(int x, int y, int w, int h, Rgba c) {
        if (!r_) return;
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_Rect rect{x, y, w, h};
        SDL_RenderFillRect(r_, &rect);
    }
    void frame(int x, int y, int w, int h, Rgba c) {
        if (!r_) return;
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_Rect rect{x, y, w, h};
        SDL_RenderDrawRect(r_, &rect);
    }
    void text(const std::string& t, int x, int y, int size, Rgba c) {
        if (r_ && !t.empty()) Platform::drawTextColored(r_, t, x, y, size, c.r, c.g, c.b, c.a);
    }

    // One centred line of text.
    void centred(const std::string& t, int size, Rgba c) {
        const int w = Platform::getTextWidth(t, size, 0);
        text(t, left_ + (width_ - w) / 2, y_, size, c);
        // Each centred line advances by 1.45 times its text size, truncated.
        y_ += int(size * 1.45f);
    }

    // A framed box of information: the title, then one or two lines, or
    // the placeholder in its grey.
    void infoBox(const std::string& title, Rgba stripe, Rgba titleColor, const std::string& line1,
                 const std::string& line2, const std::string& placeholder) {
        const int inner = int(m_.pad * 0.6f);
        // Both lines empty (the placeholder) or only line2 empty counts as one line; any non-empty
        // line2 makes two.
        const int lines = line1.empty() && line2.empty() ? 1 : (line2.empty() ? 1 : 2);
        // The title row plus the content rows, each 1.5 body heights tall. Example: pad 20 and
        // body 17 give inner 12, and with two lines the box is 24 + 3 * 25 = 99 pixels tall.
        const int h = inner * 2 + int(m_.body * 1.5f) * (1 + lines);
        fill(left_, y_, width_, h, {20, 26, 40});
        frame(left_, y_, width_, h, {45, 65, 95});
        fill(left_, y_, std::max(1, int(4 * m_.s)), h, stripe);
        const int x = left_ + inner + int(4 * m_.s) + 4;
        int ty = y_ + inner;
        text(title, x, ty, m_.body, titleColor);
        ty += int(m_.body * 1.5f);
        if (line1.empty() && line2.empty()) {
            text(placeholder, x, ty, m_.body, {175, 185, 200, 200});
        } else {
            text(line1, x, ty, m_.body, {255, 255, 255});
            if (!line2.empty()) text(line2, x, ty + int(m_.body * 1.5f), m_.body, {165, 180, 205, 220});
        }
        // Boxes stack with half a pad between them.
        y_ += h + m_.pad / 2;
    }

    void button(CloudButton id, int x, int w, const std::string& label, const char* hint, const ButtonStyle& st) {
        const int h = m_.buttonH;
        // The rectangle is recorded even while measuring; the drawing pass runs afterwards and
        // overwrites it with the real position.
        CloudRect& rect = s_cloudButtons[int(id)];
        rect = {x, y_, w, h, true};
        fill(x, y_, w, h, st.fill);
        const auto brighten = [](uint8_t v) { return uint8_t(std::min(255, v + 35)); };
        // A one-pixel top edge 35 levels brighter (capped at 255) and a bottom edge at half the
        // fill give the button a raised look.
        fill(x, y_, w, 1, {brighten(st.fill.r), brighten(st.fill.g), brighten(st.fill.b)});
        fill(x, y_ + h - 1, w, 1, {uint8_t(st.fill.r / 2), uint8_t(st.fill.g / 2), uint8_t(st.fill.b / 2)});
        frame(x, y_, w, h, st.border);
        const int hintSize = std::max(8, int(m_.body * 0.72f));
        const int block = m_.body + 3 + hintSize;
        // Label and hint are centred as one block. Example: body 17 gives hint 12 and block 32, so
        // in a 58-pixel button the label starts 13 pixels down.
        const int ty = y_ + (h - block) / 2;
        text(label, x + (w - Platform::getTextWidth(label, m_.body, 0)) / 2, ty, m_.body, {255, 255, 255});
        text(hint, x + (w - Platform::getTextWidth(hint, hintSize, 0)) / 2, ty + m_.body + 3, hintSize,
             {205, 220, 240, 220});
    }

    struct ButtonSpec {
        CloudButton id;
        int row;
        const char* hint;
        ButtonStyle style;
    };
    void buttonRow(const std::vector<ButtonSpec>& specs) {
        const int gapX = m_.pad / 2;
        const int n = int(specs.size());
        // Buttons get equal widths with pad/2 between them, and the division's remainder is left
        // at the right. Example: width 600, pad 20 and four buttons give gap 10 and width 142.
        const int w = (width_ - gapX * (n - 1)) / n;
        for (int i = 0; i < n; i++)
            button(specs[size_t(i)].id, left_ + i * (w + gapX), w, translation(specs[size_t(i)].row),
                   specs[size_t(i)].hint, specs[size_t(i)].style);
        // Only the button height is added; callers add any gap below the row.
        y_ += m_.buttonH;
    }

    const Metrics& metrics() const { return m_; }
    int left() const { return left_; }
    int width() const { return width_; }

private:
    SDL_Renderer* r_;
    Metrics m_;
    int left_, width_, y_;
};

const Rgba kStatusBlue{180, 200, 225};

void localBox(Painter& p, const LocalInfo& local) {
    // "No local save" is the box's own placeholder, in its grey.
    const bool none = local.summary.empty() || local.summary == translation(7);
    p.infoBox(withPlatform(translation(4)), {65, 195, 125}, {130, 215, 155}, none ? std::string() : local.summary,
              none || local.date.empty() ? std::string() : translation(5) + local.date, translation(7));
}

void drawPage(Painter& p, const Snapshot& snap) {
    const Metrics& m = p.metrics();
    switch (snap.state) {
    case kCloudWaitingApproval: {
        p.centred(translation(11), m.body, {255, 255, 255});
        p.centred(snap.code.verificationUrl, m.body, {90, 175, 255});
        p.gap(m.pad / 2);
        p.centred(translation(12), m.body, {255, 255, 255});
        // The code is drawn at 1.6 times the title size in a box 1.7 times that tall, as wide as
        // the text plus four pads but never wider than the page.
        const int codeSize = int(m.title * 1.6f);
        const int boxH = int(codeSize * 1.7f);
        const int boxW = std::min(p.width(), Platform::getTextWidth(snap.code.userCode, codeSize, 0) + 4 * m.pad);
        const int boxX = p.left() + (p.width() - boxW) / 2;
        p.fill(boxX, p.y(), boxW, boxH, {26, 36, 54});
        p.text(snap.code.userCode, boxX + (boxW - Platform::getTextWidth(snap.code.userCode, codeSize, 0)) / 2,
               p.y() + (boxH - codeSize) / 2, codeSize, {255, 220, 100});
        // fill and text do not move the cursor, so the box's height is added here by hand.
        p.gap(boxH + m.pad / 2);
        p.centred(translation(13), m.status, kStatusBlue);
        p.gap(m.pad / 2);
        p.buttonRow({{CloudButton::Cancel, 26, "[ ESC / B ]", kCancelLogin}});
        return;
    }
    case kCloudConfirmRestore: {
        const int lineH = int(m.body * 1.45f);
        // The tinted background is sized for the four centred lines that follow (each 1.45 body
        // heights) plus a pad and a half, and is drawn before them.
        const int boxH = m.pad + lineH * 4 + m.pad / 2;
        p.fill(p.left(), p.y(), p.width(), boxH, {48, 24, 18});
        p.gap(m.pad / 2);
        p.centred(translation(20), m.body, {255, 195, 70});
        p.centred(translation(21), m.body, {255, 255, 255});
        p.centred(translation(22), m.body, {255, 255, 255});
        p.centred(translation(23), m.body, {255, 140, 120});
        p.gap(m.pad);
        p.buttonRow({{CloudButton::Action1, 29, "[ 1 / A ]", kConfirmRestore},
                     {CloudButton::Cancel, 26, "[ ESC / B ]", kGrey}});
        return;
    }
    case kCloudConnected:
    case kCloudUploading:
    case kCloudRestoring:
    case kCloudSucceeded: {
        const LocalInfo& local = localInfo();
        p.centred(translation(9), m.body, {75, 215, 120});
        p.gap(m.pad / 2);
        // With no cloud backup both lines are empty, so the box shows its placeholder instead of a
        // date.
        const std::string cloudLine = snap.backup.exists ? translation(5) + snap.backup.dateText : std::string();
        p.infoBox(translation(3), {65, 145, 235}, {140, 190, 245}, cloudLine,
                  snap.backup.exists ? snap.backup.description : std::string(), translation(6));
        localBox(p, local);
        if (!snap.status.empty()) p.centred(snap.status, m.status, kStatusBlue);
        p.gap(m.pad / 2);
        p.buttonRow({{CloudButton::Action1, 27, "[ 1 / A ]", kGreen},
                     {CloudButton::Action2, 28, "[ 2 / X ]", kBlue},
                     {CloudButton::Action3, 30, "[ 3 / Y ]", kRed},
                     {CloudButton::Cancel, 25, "[ ESC / B ]", kGrey}});
        return;
    }
    default: {  // disconnected, requesting a code, failed
        const LocalInfo& local = localInfo();
        p.centred(translation(1), m.body, {215, 225, 245});
        p.centred(translation(2), m.body, {215, 225, 245});
        p.gap(m.pad / 2);
        localBox(p, local);
        // Without a status the page falls back to a fixed prompt, and in the failed state the line
        // turns red.
        const std::string status = snap.status.empty() ? std::string(translation(8)) : snap.status;
        p.centred(status, m.status, snap.state == kCloudFailed ? Rgba{245, 90, 80} : kStatusBlue);
        p.gap(m.pad / 2);
        p.buttonRow({{CloudButton::Action1, 24, "[ 1 / A ]", kGreen},
                     {CloudButton::Cancel, 25, "[ ESC / B ]", kGrey}});
        return;
    }
    }
}

}  // namespace

void CloudSave::drawModal(SDL_Renderer* renderer, int width, int height) {
    // Cleared before any early return, so a closed or undrawable dialog leaves no stale rectangle
    // to take a click.
    for (CloudRect& r : s_cloudButtons) r.shown = false;
    if (!s_modalActive || !renderer || width <= 0 || height <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    Metrics m = metricsFor(width, height);
    // Portrait uses 93% of the width; landscape uses the larger of 1.15 times the height and 70%
    // of the width, then the panel is kept 8 pixels narrower than the output. Example: 1280x720
    // gives max(828, 896) = 896.
    int panelW = height > width ? int(0.93f * width) : int(std::max(1.15f * height, 0.7f * width));
    panelW = std::min(panelW, width - 8);
    const Snapshot snap = takeSnapshot();

    // First pass: the height of the page. In a window too small for the
    // fixed sizes everything shrinks until the buttons are on screen again.
    int titleBarH = 0, panelH = 0;
    // At most four measurements are made. Each one that overflows 95% of the height scales every
    // size by the overflow ratio, with an extra 2% margin, but not below the fixed minima.
    for (int attempt = 0; attempt < 4; attempt++) {
        titleBarH = int(m.title * 1.9f);
        // Measured from y = 0, so measure.y() afterwards is the page's content height.
        Painter measure(nullptr, m, 0, panelW - 2 * m.pad, 0);
        drawPage(measure, snap);
        const int needed = titleBarH + m.pad + measure.y() + m.pad;
        const int room = int(0.95f * height);
        // If all four attempts still overflow, the panel height is capped at the available room.
        panelH = std::min(room, needed);
        if (needed <= room) break;
        const float f = float(room) / float(needed) * 0.98f;
        const auto shrink = [f](int v, int least) { return std::max(least, int(v * f)); };
        m = {m.s * f, shrink(m.pad, 2), shrink(m.title, 8), shrink(m.body, 7), shrink(m.status, 7),
             shrink(m.buttonH, 18)};
    }
    const int px = (width - panelW) / 2, py = (height - panelH) / 2;

    // The page's cursor starts one pad below the title bar and is inset by a pad on both sides.
    Painter p(renderer, m, px + m.pad, panelW - 2 * m.pad, py + titleBarH + m.pad);
    p.fill(0, 0, width, height, {0, 0, 0, 215});
    p.fill(px + 6, py + 6, panelW, panelH, {0, 0, 0, 160});
    p.fill(px, py, panelW, panelH, {16, 22, 34, 252});
    p.frame(px, py, panelW, panelH, {45, 62, 88});
    p.fill(px + 1, py + 1, panelW - 2, titleBarH, {24, 34, 52});
    p.fill(px + 1, py + titleBarH, panelW - 2, std::max(2, int(2 * m.s)), {190, 150, 60});
    p.text(translation(0), px + m.pad, py + (titleBarH - m.title) / 2, m.title, {240, 205, 110});

    // pad / 2 * 2 rounds an odd pad down, so the square close box is inset by pad/2 at both the
    // top and the bottom of the title bar.
    const int box = titleBarH - m.pad / 2 * 2;
    const int bx = px + panelW - m.pad / 2 - box, by = py + m.pad / 2;
    p.fill(bx, by, box, box, {38, 48, 68, 220});
    p.text("X", bx + (box - Platform::getTextWidth("X", m.title, 0)) / 2, by + (box - m.title) / 2, m.title,
           {215, 225, 245});
    // Recorded for click tests, like the page buttons drawn next.
    s_cloudButtons[int(CloudButton::Close)] = {bx, by, box, box, true};

    // The page is drawn last, over the panel and title bar.
    drawPage(p, snap);
}

}  // namespace zr
