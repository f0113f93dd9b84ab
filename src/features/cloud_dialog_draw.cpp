// The cloud-save dialog's drawing: a panel over a dimmed game with a page
// per state (connect, device code, connected, restore warning), and the
// button rectangles that clicks are tested against (cloudSession().buttons, read
// by CloudSave::handleClick). Layout is computed in two passes over the
// same code, one that only measures and one that draws, with the dialog
// kit's scale rule and text measure; every text is recorded with the box
// it must stay inside.

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/cloud_internal.h"
#include "platform/dialog_kit.h"
#include "platform/localization.h"

namespace zr {

namespace {

struct ButtonStyle {
    Colour fill, border;
};

const ButtonStyle kGreen{{32, 105, 52}, {55, 175, 90}};
const ButtonStyle kGrey{{42, 48, 62}, {85, 98, 120}};
const ButtonStyle kBlue{{26, 75, 135}, {50, 130, 220}};
const ButtonStyle kRed{{105, 35, 35}, {190, 60, 60}};
const ButtonStyle kConfirmRestore{{130, 42, 35}, {225, 75, 65}};
const ButtonStyle kCancelLogin{{55, 42, 42}, {145, 75, 75}};

struct Metrics {
    float s;
    int pad, title, body, status, buttonH;
};

Metrics metricsFor(int width, int height) {
    const DialogScale s = DialogScale::forOutput(width, height);
    return {s.factor(), s(20), s(25), s(17), s(18), s(58)};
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
    CloudSession& c = cloudSession();
    Snapshot snap;
    std::lock_guard<std::mutex> lock(c.mutex);
    snap.state = c.state;
    snap.loggedIn = !c.refreshToken.empty();
    snap.status = c.statusMsgId >= 0 ? translation(c.statusMsgId) : c.statusMessage;
    snap.code = c.deviceCode;
    snap.backup = c.backup;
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
    if (at != std::string::npos) text.replace(at, 2, "Linux");
    return text;
}

// Lays out (and, with a renderer, draws) the contents of the panel
// top-down from `y`. Every text is drawn inside a box of its own (a
// button, an information box, the panel's content column) and fits it:
// lines wrap, labels shrink, and buttons that do not fit side by side
// stack in rows.
class Painter {
public:
    Painter(const DialogCanvas& k, const Metrics& m, int left, int width, int y)
        : k(k), m_(m), left_(left), width_(width), y_(y) {}

    const DialogCanvas k;

    int y() const { return y_; }
    void gap(int pixels) { y_ += pixels; }

    void fill(int x, int y, int w, int h, Colour c) { k.fill({x, y, w, h}, c); }
    void frame(int x, int y, int w, int h, Colour c) { k.frame({x, y, w, h}, c); }
    void text(const std::string& t, int x, int y, int size, Colour c, const SDL_Rect& box) {
        k.text(t, x, y, size, c, box);
    }

    // Centred lines of text in the content column, wrapped to its width.
    void centred(const std::string& t, int size, Colour c) {
        for (const std::string& line : k.wrap(t, size, width_)) {
            const int w = k.textWidth(line, size);
            const int lineH = int(size * 1.45f);
            text(line, left_ + (width_ - w) / 2, y_, size, c, {left_, y_, width_, lineH});
            y_ += lineH;
        }
    }

    // A framed box of information: the title, then one or two entries
    // (wrapped), or the placeholder in its grey.
    void infoBox(const std::string& title, Colour stripe, Colour titleColor, const std::string& line1,
                 const std::string& line2, const std::string& placeholder) {
        const int inner = int(m_.pad * 0.6f);
        const int stripeW = std::max(1, int(4 * m_.s));
        const int x = left_ + inner + stripeW + 4;
        const int textW = std::max(1, left_ + width_ - inner - x);
        const int lineH = int(m_.body * 1.5f);
        struct Line {
            std::string text;
            Colour color;
        };
        std::vector<Line> lines;
        const auto add = [&](const std::string& t, Colour c) {
            for (std::string& l : k.wrap(t, m_.body, textW)) lines.push_back({std::move(l), c});
        };
        add(title, titleColor);
        if (line1.empty() && line2.empty()) {
            add(placeholder, {175, 185, 200, 200});
        } else {
            add(line1, {255, 255, 255});
            if (!line2.empty()) add(line2, {165, 180, 205, 220});
        }
        const int h = inner * 2 + lineH * int(lines.size());
        fill(left_, y_, width_, h, {20, 26, 40});
        frame(left_, y_, width_, h, {45, 65, 95});
        fill(left_, y_, stripeW, h, stripe);
        const SDL_Rect box{left_, y_, width_, h};
        int ty = y_ + inner;
        for (const Line& l : lines) {
            text(l.text, x, ty, m_.body, l.color, box);
            ty += lineH;
        }
        y_ += h + m_.pad / 2;
    }

    void button(CloudButton id, int x, int w, const std::string& label, const char* hint, const ButtonStyle& st) {
        const int h = m_.buttonH;
        cloudSession().buttons[int(id)] = hitRect(x, y_, w, h);
        fill(x, y_, w, h, st.fill);
        const auto brighten = [](uint8_t v) { return uint8_t(std::min(255, v + 35)); };
        fill(x, y_, w, 1, {brighten(st.fill.r), brighten(st.fill.g), brighten(st.fill.b)});
        fill(x, y_ + h - 1, w, 1, {uint8_t(st.fill.r / 2), uint8_t(st.fill.g / 2), uint8_t(st.fill.b / 2)});
        frame(x, y_, w, h, st.border);
        const int room = w - 2 * labelMargin();
        const int labelSize = k.fittingSize(label, m_.body, 5, room);
        const int hintSize = k.fittingSize(hint, std::max(8, int(m_.body * 0.72f)), 5, room);
        const int block = labelSize + 3 + hintSize;
        const int ty = y_ + (h - block) / 2;
        const SDL_Rect box{x, y_, w, h};
        text(label, x + (w - k.textWidth(label, labelSize)) / 2, ty, labelSize, {255, 255, 255}, box);
        text(hint, x + (w - k.textWidth(hint, hintSize)) / 2, ty + labelSize + 3, hintSize,
             {205, 220, 240, 220}, box);
    }

    struct ButtonSpec {
        CloudButton id;
        int row;
        const char* hint;
        ButtonStyle style;
    };
    // The buttons side by side when their labels fit at a readable size,
    // else in rows of two, else one under the other.
    void buttonRow(const std::vector<ButtonSpec>& specs) {
        const int gapX = m_.pad / 2;
        const int n = int(specs.size());
        const int readable = std::max(5, int(m_.body * 0.8f));
        int perRow = n;
        for (int columns : {n, 2, 1}) {
            if (columns > n) continue;
            perRow = columns;
            const int w = (width_ - gapX * (columns - 1)) / columns;
            bool fits = true;
            for (const ButtonSpec& b : specs)
                fits = fits && k.textWidth(translation(b.row), readable) <= w - 2 * labelMargin();
            if (fits) break;
        }
        const int w = (width_ - gapX * (perRow - 1)) / perRow;
        for (int i = 0; i < n; i++) {
            const int col = i % perRow;
            if (i > 0 && col == 0) y_ += m_.buttonH + gapX;
            button(specs[size_t(i)].id, left_ + col * (w + gapX), w, translation(specs[size_t(i)].row),
                   specs[size_t(i)].hint, specs[size_t(i)].style);
        }
        y_ += m_.buttonH;
    }

    const Metrics& metrics() const { return m_; }
    int left() const { return left_; }
    int width() const { return width_; }

private:
    int labelMargin() const { return std::max(2, m_.pad / 4); }

    SDL_Renderer* r_;
    Metrics m_;
    int left_, width_, y_;
};

const Colour kStatusBlue{180, 200, 225};

void localBox(Painter& p, const LocalInfo& local) {
    // "No local save" is the box's own placeholder, in its grey.
    const bool none = local.summary.empty() || local.summary == translation(kMsgNoLocalSave);
    p.infoBox(withPlatform(translation(kMsgLocalHeading)), {65, 195, 125}, {130, 215, 155}, none ? std::string() : local.summary,
              none || local.date.empty() ? std::string() : translation(kMsgDatePrefix) + local.date, translation(kMsgNoLocalSave));
}

void drawPage(Painter& p, const Snapshot& snap) {
    const Metrics& m = p.metrics();
    switch (snap.state) {
    case kCloudWaitingApproval: {
        p.centred(translation(kMsgOpenLink), m.body, {255, 255, 255});
        p.centred(snap.code.verificationUrl, m.body, {90, 175, 255});
        p.gap(m.pad / 2);
        p.centred(translation(kMsgEnterCode), m.body, {255, 255, 255});
        const int codeSize = p.k.fittingSize(snap.code.userCode, int(m.title * 1.6f), 6, p.width() - 2 * m.pad);
        const int boxH = int(codeSize * 1.7f);
        const int boxW = std::min(p.width(), p.k.textWidth(snap.code.userCode, codeSize) + 4 * m.pad);
        const int boxX = p.left() + (p.width() - boxW) / 2;
        p.fill(boxX, p.y(), boxW, boxH, {26, 36, 54});
        p.text(snap.code.userCode, boxX + (boxW - p.k.textWidth(snap.code.userCode, codeSize)) / 2,
               p.y() + (boxH - codeSize) / 2, codeSize, {255, 220, 100}, {boxX, p.y(), boxW, boxH});
        p.gap(boxH + m.pad / 2);
        p.centred(translation(kMsgWaitingForBrowser), m.status, kStatusBlue);
        p.gap(m.pad / 2);
        p.buttonRow({{CloudButton::Cancel, kMsgCancel, "[ ESC / B ]", kCancelLogin}});
        return;
    }
    case kCloudConfirmRestore: {
        const int lineH = int(m.body * 1.45f);
        const int boxH = m.pad + lineH * 4 + m.pad / 2;
        p.fill(p.left(), p.y(), p.width(), boxH, {48, 24, 18});
        p.gap(m.pad / 2);
        p.centred(translation(kMsgRestoreWarningTitle), m.body, {255, 195, 70});
        p.centred(translation(kMsgRestoreWarning1), m.body, {255, 255, 255});
        p.centred(translation(kMsgRestoreWarning2), m.body, {255, 255, 255});
        p.centred(translation(kMsgRestoreWarning3), m.body, {255, 140, 120});
        p.gap(m.pad);
        p.buttonRow({{CloudButton::Action1, kMsgConfirm, "[ 1 / A ]", kConfirmRestore},
                     {CloudButton::Cancel, kMsgCancel, "[ ESC / B ]", kGrey}});
        return;
    }
    case kCloudConnected:
    case kCloudUploading:
    case kCloudRestoring:
    case kCloudSucceeded: {
        const LocalInfo& local = localInfo();
        p.centred(translation(kMsgConnectedStatus), m.body, {75, 215, 120});
        p.gap(m.pad / 2);
        const std::string cloudLine = snap.backup.exists ? translation(kMsgDatePrefix) + snap.backup.dateText : std::string();
        p.infoBox(translation(kMsgCloudHeading), {65, 145, 235}, {140, 190, 245}, cloudLine,
                  snap.backup.exists ? snap.backup.description : std::string(), translation(kMsgNoCloudBackup));
        localBox(p, local);
        if (!snap.status.empty()) p.centred(snap.status, m.status, kStatusBlue);
        p.gap(m.pad / 2);
        p.buttonRow({{CloudButton::Action1, kMsgUploadBackup, "[ 1 / A ]", kGreen},
                     {CloudButton::Action2, kMsgRestore, "[ 2 / X ]", kBlue},
                     {CloudButton::Action3, kMsgDisconnect, "[ 3 / Y ]", kRed},
                     {CloudButton::Cancel, kMsgClose, "[ ESC / B ]", kGrey}});
        return;
    }
    default: {  // disconnected, requesting a code, failed
        const LocalInfo& local = localInfo();
        p.centred(translation(kMsgSyncLine1), m.body, {215, 225, 245});
        p.centred(translation(kMsgSyncLine2), m.body, {215, 225, 245});
        p.gap(m.pad / 2);
        localBox(p, local);
        const std::string status = snap.status.empty() ? std::string(translation(kMsgDisconnectedStatus)) : snap.status;
        p.centred(status, m.status, snap.state == kCloudFailed ? Colour{245, 90, 80} : kStatusBlue);
        p.gap(m.pad / 2);
        p.buttonRow({{CloudButton::Action1, kMsgConnect, "[ 1 / A ]", kGreen},
                     {CloudButton::Cancel, kMsgClose, "[ ESC / B ]", kGrey}});
        return;
    }
    }
}

}  // namespace

void CloudSave::drawModal(SDL_Renderer* renderer, int width, int height) {
    for (HitRect& r : cloudSession().buttons) r.shown = false;
    // A dialog that opens shows the saves as they are now, not as they were
    // when it was last open.
    static bool wasOpen = false;
    if (!cloudSession().modalActive) wasOpen = false;
    if (!cloudSession().modalActive || !renderer || width <= 0 || height <= 0) return;
    if (!wasOpen) s_local.valid = false;
    wasOpen = true;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    Metrics m = metricsFor(width, height);
    int panelW = height > width ? percentOf(width, 93) : std::max(percentOf(height, 115), percentOf(width, 70));
    panelW = std::min(panelW, width - 8);
    const Snapshot snap = takeSnapshot();

    // First pass: the height of the page. In a window too small for the
    // fixed sizes everything shrinks until the buttons are on screen again.
    int titleBarH = 0, panelH = 0;
    for (int attempt = 0; attempt < 8; attempt++) {
        titleBarH = int(m.title * 1.9f);
        Painter measure({renderer, true}, m, 0, panelW - 2 * m.pad, 0);
        drawPage(measure, snap);
        const int needed = titleBarH + m.pad + measure.y() + m.pad;
        const int room = percentOf(height, 95);
        panelH = std::min(room, needed);
        if (needed <= room) break;
        const float f = float(room) / float(needed) * 0.98f;
        const auto shrink = [f](int v, int least) { return std::max(least, int(v * f)); };
        m = {m.s * f, shrink(m.pad, 2), shrink(m.title, 8), shrink(m.body, 7), shrink(m.status, 7),
             shrink(m.buttonH, 18)};
    }
    const int px = (width - panelW) / 2, py = (height - panelH) / 2;

    Painter p({renderer}, m, px + m.pad, panelW - 2 * m.pad, py + titleBarH + m.pad);
    p.fill(0, 0, width, height, {0, 0, 0, 215});
    p.fill(px + 6, py + 6, panelW, panelH, {0, 0, 0, 160});
    p.fill(px, py, panelW, panelH, {16, 22, 34, 252});
    p.frame(px, py, panelW, panelH, {45, 62, 88});
    p.fill(px + 1, py + 1, panelW - 2, titleBarH, {24, 34, 52});
    p.fill(px + 1, py + titleBarH, panelW - 2, std::max(2, int(2 * m.s)), {190, 150, 60});
    const int box = titleBarH - m.pad / 2 * 2;
    const int bx = px + panelW - m.pad / 2 - box, by = py + m.pad / 2;
    // The title keeps clear of the close box, smaller if it must be.
    const SDL_Rect titleBox{px + 1, py + 1, bx - px - 2, titleBarH};
    const int titleSize = p.k.fittingSize(translation(kMsgCloudTitle), m.title, 6, titleBox.w - m.pad - m.pad / 2);
    p.text(translation(kMsgCloudTitle), px + m.pad, py + (titleBarH - titleSize) / 2, titleSize, {240, 205, 110}, titleBox);

    p.fill(bx, by, box, box, {38, 48, 68, 220});
    const int xSize = p.k.fittingSize("X", m.title, 5, box - 2);
    p.text("X", bx + (box - p.k.textWidth("X", xSize)) / 2, by + (box - xSize) / 2, xSize,
           {215, 225, 245}, {bx, by, box, box});
    cloudSession().buttons[int(CloudButton::Close)] = hitRect(bx, by, box, box);

    drawPage(p, snap);
}

}  // namespace zr
