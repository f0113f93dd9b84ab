// Drawing of the cheat menu over the finished frame, in renderer output
// pixels, and its entry point from the game's options screen. The layout
// scales with the output's shorter side (720 pixels = scale 1, never below
// 0.85) and has a portrait and a landscape form. Every rectangle a click can
// hit is recorded here, in drawing order, for Cheats::handleClick.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "features/cheats.h"
#include "platform/localization.h"
#include "platform/platform.h"

namespace zr {

void Platform::openCheats(VM* vm) { Cheats::openModal(vm); }

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

void fill(SDL_Renderer* r, int x, int y, int w, int h, Rgba c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    const SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(r, &rect);
}

void frame(SDL_Renderer* r, int x, int y, int w, int h, Rgba c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    const SDL_Rect rect{x, y, w, h};
    SDL_RenderDrawRect(r, &rect);
}

// The width drawTextColored gives `text` at `size`: the TrueType font's
// advances, or bitmap cells 0.6 x size wide without it.
int textWidth(SDL_Renderer* r, const std::string& text, int size) {
    if (initTtfFont(r)) return Platform::getTextWidth(text, size, 0);
    const int cell = int(float(size) * 0.6f);
    return Platform::getTextWidth(text, cell, cell);
}

void text(SDL_Renderer* r, const std::string& s, int x, int y, int size, Rgba c) {
    Platform::drawTextColored(r, s, x, y, size, c.r, c.g, c.b, c.a);
}

void textCentred(SDL_Renderer* r, const std::string& s, int left, int width, int y, int size, Rgba c) {
    text(r, s, left + (width - textWidth(r, s, size)) / 2, y, size, c);
}

// The layout's scale as an exact fraction (the shorter side over 720, or
// 17/20 at the minimum): whole-pixel sizes are floor(v * scale), and a
// float scale such as 840/720 would land a pixel short on exact products.
struct Scale {
    int num = 17, den = 20;
    int operator()(int v) const { return int(int64_t(v) * num / den); }
};

// floor(w * percent / 100) for the panel's proportions of the output.
int percentOf(int w, int percent) { return int(int64_t(w) * percent / 100); }

const char* pick(bool pt, const char* ptText, const char* enText) { return pt ? ptText : enText; }

}  // namespace

void Cheats::drawModal(SDL_Renderer* r, int w, int h) {
    if (!s_modalActive || !r) return;
    s_hitboxes.clear();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const bool pt = isPortuguese();

    // 1. Scale and the sizes that follow from it.
    Scale s;
    int T = 13, Ti = 17, Sm = 10, G = 5, F = 47;
    if (int64_t(std::min(w, h)) * 20 > int64_t(720) * 17) {
        s = Scale{std::min(w, h), 720};
        T = s(16);
        Ti = s(20);
        Sm = s(12);
        G = s(6);
        F = s(56);
    }

    // 2. Geometry.
    const bool portrait = w < h;
    int PW, HH, RH, RT, ST, SS, CB, HT, I;
    if (portrait) {
        PW = percentOf(w, 93);
        HH = s(54);
        RH = s(52);
        RT = s(17);
        ST = T;
        SS = Sm;
        CB = s(32);
        HT = s(22);
        I = Ti;
    } else {
        const int wide = s(590);
        PW = wide > 469 ? std::min(wide, percentOf(w, 88)) : 470;
        HH = s(48);
        RH = s(44);
        RT = s(15);
        ST = s(14);
        SS = s(11);
        CB = s(28);
        HT = Ti;
        I = T;
    }
    const int PH = std::min(percentOf(h, 95), HH + Sm + 6 * RH + 6 * G + F);
    const int PX = (w - PW) / 2;
    const int step = RH + G;
    const int IW = PW - 2 * I;
    int PY;
    if (!portrait) {
        PY = (h - PH) / 2;
    } else {
        // On a short output the 40-pixel foot margin would push the panel's
        // top, with its close button, above the screen: the top wins.
        const int p = percentOf(h, 16);
        PY = p < 30 ? 30 : std::max(0, std::min(p, h - PH - 40));
    }

    // 3. Dimmed game, shadow, panel, header band.
    fill(r, 0, 0, w, h, {0, 0, 0, 215});
    fill(r, PX + 6, PY + 6, PW, PH, {0, 0, 0, 160});
    fill(r, PX, PY, PW, PH, {15, 22, 34, 252});
    frame(r, PX, PY, PW, PH, {45, 62, 88, 255});
    frame(r, PX + 3, PY + 3, PW - 6, PH - 6, {190, 150, 60, 220});
    fill(r, PX + 4, PY + 4, PW - 8, HH, {24, 34, 52, 255});
    SDL_SetRenderDrawColor(r, 190, 150, 60, 180);
    SDL_RenderDrawLine(r, PX + 4, PY + HH + 3, PX + PW - 5, PY + HH + 3);

    // 4. Heading and subtitle.
    textCentred(r, pick(pt, "MENU DE CHEATS", "CHEAT MENU"), PX, PW, PY + s(8), HT, {255, 230, 130, 255});
    textCentred(r, pick(pt, "MODO DESENVOLVEDOR / TRAPACAS", "DEVELOPER / CHEAT MODE"), PX, PW,
                PY + s(32), SS, {120, 190, 255, 220});

    // 5. Close button.
    const int cbx = PX + PW - CB - Sm;
    const int cby = PY + (HH - CB) / 2 + 2;
    fill(r, cbx, cby, CB, CB, {35, 50, 75, 220});
    frame(r, cbx, cby, CB, CB, {90, 140, 190, 255});
    text(r, "X", cbx + (CB - textWidth(r, "X", T)) / 2, cby + (CB - T) / 2, T, {255, 255, 255, 240});
    s_hitboxes.push_back({cbx - s(10), PY, Ti + CB, HH + 4, kHitClose});

    // 6-7. Rows.
    static const char* const kLabels[kRows][2] = {
        {"Modo Deus (HP Infinito)", "God Mode (Infinite HP)"},
        {"SP Infinito (Mana Ilimitada)", "Infinite SP (Unlimited Mana)"},
        {"Zero Cooldown (Sem Recarga)", "Zero Cooldown (Instant Skills)"},
        {"Adicionar Ouro (+100.000 G)", "Add Gold (+100,000 G)"},
        {"Patente / Rank de Honra", "Honor Rank / Title"},
        {"Fechar / Retornar ao Jogo", "Close / Return to Game"},
    };
    const bool switches[3] = {s_godMode, s_infiniteSp, s_zeroCooldown};
    const int R = PX + I + IW - s(14);
    for (int row = 0; row < kRows; row++) {
        const int x = PX + I;
        const int y = PY + HH + s(10) + row * step;
        s_hitboxes.push_back({x, y, IW, RH, row});
        const bool selected = row == s_selectedItem;
        int labelX = x + s(14);
        if (selected) {
            fill(r, x, y, IW, RH, {30, 60, 95, 240});
            frame(r, x, y, IW, RH, {100, 190, 255, 255});
            text(r, ">", labelX, y + (RH - RT) / 2, RT, {255, 220, 80, 255});
            labelX += s(18);
        } else {
            fill(r, x, y, IW, RH, {18, 28, 42, 200});
            frame(r, x, y, IW, RH, {38, 55, 80, 200});
        }
        text(r, kLabels[row][pt ? 0 : 1], labelX, y + (RH - RT) / 2, RT,
             selected ? Rgba{255, 255, 255, 255} : Rgba{210, 220, 230, 255});

        const int sy = y + (RH - ST) / 2;
        auto rightText = [&](const std::string& s2, Rgba c) { text(r, s2, R - textWidth(r, s2, ST), sy, ST, c); };
        if (row <= 2) {
            if (switches[row]) rightText(pick(pt, "[ ATIVADO ]", "[ ENABLED ]"), {80, 240, 130, 255});
            else rightText(pick(pt, "[ DESATIVADO ]", "[ DISABLED ]"), {140, 150, 165, 230});
        } else if (row == 3) {
            rightText(pick(pt, "[ EXECUTAR ]", "[ EXECUTE ]"), {255, 215, 60, 255});
        } else if (row == 5) {
            rightText(pick(pt, "[ SAIR ]", "[ EXIT ]"), {220, 220, 220, 220});
        } else {
            const int AW = portrait ? s(42) : s(32);
            const int CH = portrait ? s(36) : s(28);
            const int BW = portrait ? s(230) : s(185);
            const int V = portrait ? s(8) : G;
            const int cy = y + (RH - CH) / 2;
            const int nextX = R - AW;
            const int boxX = R - AW - V - BW;
            const int prevX = boxX - V - AW;
            for (const auto& [bx, glyph] : {std::pair<int, const char*>{prevX, "<"}, {nextX, ">"}}) {
                fill(r, bx, cy, AW, CH, {28, 48, 76, 230});
                frame(r, bx, cy, AW, CH, {70, 140, 210, 255});
                text(r, glyph, bx + (AW - textWidth(r, glyph, ST)) / 2, cy + (CH - ST) / 2, ST, {255, 255, 255, 255});
            }
            fill(r, boxX, cy, BW, CH, {14, 24, 38, 220});
            frame(r, boxX, cy, BW, CH, {48, 76, 110, 200});
            textCentred(r, getRankName(s_selectedRank, pt), boxX, BW, cy + (CH - ST) / 2, ST, {120, 215, 255, 255});
            s_hitboxes.push_back({prevX - s(10), y, T + AW, RH, kHitRankPrev});
            s_hitboxes.push_back({boxX, y, BW, RH, 4});
            s_hitboxes.push_back({nextX - V, y, T + AW, RH, kHitRankNext});
        }
    }

    // 8. Feedback.
    const std::string feedback = getFeedback();
    if (!feedback.empty()) {
        const int fy = PY + PH - s(48);
        fill(r, PX + I, fy - s(3), IW, s(26), {24, 42, 64, 230});
        frame(r, PX + I, fy - s(3), IW, s(26), {80, 160, 230, 255});
        textCentred(r, feedback, PX, PW, fy, s(13), {255, 230, 100, 255});
    }

    // 9. Footer.
    textCentred(r,
                pick(pt, "[ Toque / 5 / A ] Selecionar/Alterar    [ 7 / B ] Voltar",
                     "[ Touch / 5 / A ] Select/Toggle    [ 7 / B ] Back"),
                PX, PW, PY + PH - Ti, Sm, {150, 175, 205, 220});
}

}  // namespace zr
