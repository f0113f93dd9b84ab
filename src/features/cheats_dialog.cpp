// The cheat menu as the host shows it: its row in the host's feature table
// (the menu's dialog, the per-frame enforcement of the switches, the entry
// the options screen opens), its keys, and its drawing over the finished
// frame in renderer output pixels. The layout scales with the output's
// shorter side (the dialog kit's rule) and has a portrait and a landscape
// form. Every rectangle a click can hit is recorded here, in drawing order,
// for Cheats::handleClick.
//
// Keys, clicks and the frame hook can edit the game (gold, rank, the
// switches applied at once), so they run under the global lock.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "features/cheats.h"
#include "platform/dialog_kit.h"
#include "platform/host_features.h"
#include "platform/host_internal.h"
#include "platform/localization.h"

namespace zr {

// Maps SDL keys and controller buttons to the menu's codes: the dialog kit's shared confirm and
// back come first, then digit, WASD, arrow and keypad keys (or the D-pad), each direction giving
// the same code as its digit key; anything else is 0. registerCheats puts the menu in the host's
// feature table with a frame hook calling Cheats::update, Cheats::openModal as the opener, and
// dialog hooks pairing isModalActive and drawModal with locked wrappers around handleInput and
// handleClick. drawModal derives the layout from the output size, draws the panel and rebuilds the
// click rectangles in drawing order, the close button first and each row before its rank buttons.
int cheatsDialogKey(int sdlKey) {
    if (const int code = dialogCommonKey(sdlKey)) return code;
    switch (sdlKey) {
    case SDLK_2: case SDLK_w: case SDLK_UP: case SDLK_KP_2: return 50;
    case SDLK_4: case SDLK_a: case SDLK_LEFT: case SDLK_KP_4: return 52;
    case SDLK_6: case SDLK_d: case SDLK_RIGHT: case SDLK_KP_6: return 54;
    case SDLK_8: case SDLK_s: case SDLK_DOWN: case SDLK_KP_8: return 56;
    default: return 0;
    }
}

int cheatsDialogButton(int button) {
    if (const int code = dialogCommonButton(button)) return code;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 50;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 56;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 52;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 54;
    default: return 0;
    }
}

namespace {

// Input without a VM is dropped, since no lock can be taken; the lock covers handleInput because
// it can write gold, rank and the switches.
void cheatsInput(int code, VM* vm) {
    if (!vm) return;
    GilScope lock(*vm);
    Cheats::handleInput(code, vm);
}

void cheatsClick(int x, int y, VM* vm) {
    if (!vm) return;
    GilScope lock(*vm);
    Cheats::handleClick(x, y, vm);
}

// Takes the lock every frame, even when update returns early with every switch off.
void cheatsFrame(VM& vm) {
    GilScope lock(vm);
    Cheats::update(vm);
}

const ModalDialogHooks kCheatsDialog{"cheats",          Cheats::isModalActive, cheatsInput,       cheatsClick,
                                     Cheats::drawModal, cheatsDialogKey,       cheatsDialogButton};

// Takes the language flag computed once per draw instead of asking for it again for each text.
const char* pick(bool pt, const char* ptText, const char* enText) { return pt ? ptText : enText; }

}  // namespace

void registerCheats() {
    // Only the frame hook, the opener and the dialog are given; the other entries stay null.
    registerHostFeature({"cheats", nullptr, nullptr, cheatsFrame, nullptr, Cheats::openModal, nullptr, &kCheatsDialog});
}

void Cheats::drawModal(SDL_Renderer* r, int w, int h) {
    // While closed, nothing is drawn and the old rectangles stay, but handleClick ignores clicks
    // then.
    if (!s_modalActive || !r) return;
    s_hitboxes.clear();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const bool pt = isPortuguese();

    const DialogCanvas k{r};

    // 1. Scale and the sizes that follow from it.
    const DialogScale s = DialogScale::forOutput(w, h);
    const int T = s(16), Ti = s(20), Sm = s(12), G = s(6), F = s(56);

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
        // Landscape width is the scaled 590 capped at 88% of the output, but a scaled value of 469
        // or less gives a fixed 470: s(590) = 400 gives 470, and s(590) = 700 on a 1000-pixel
        // output gives min(700, 880) = 700.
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
    // The natural height (header, a small gap, six rows with their gaps and the footer) capped at
    // 95% of the output height.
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
        // For example, with h = 800 and PH = 700, 16% is 128, but only 60 pixels keep the 40-pixel
        // margin below, so PY is 60; a 16% value under 30 gives 30.
        PY = p < 30 ? 30 : std::max(0, std::min(p, h - PH - 40));
    }

    // 3. Dimmed game, shadow, panel, header band.
    k.fill({0, 0, w, h}, {0, 0, 0, 215});
    k.fill({PX + 6, PY + 6, PW, PH}, {0, 0, 0, 160});
    k.box({PX, PY, PW, PH}, {15, 22, 34, 252}, {45, 62, 88, 255});
    k.frame({PX + 3, PY + 3, PW - 6, PH - 6}, {190, 150, 60, 220});
    k.fill({PX + 4, PY + 4, PW - 8, HH}, {24, 34, 52, 255});
    SDL_SetRenderDrawColor(r, 190, 150, 60, 180);
    SDL_RenderDrawLine(r, PX + 4, PY + HH + 3, PX + PW - 5, PY + HH + 3);

    // 4. Heading and subtitle.
    k.centred(pick(pt, "MENU DE CHEATS", "CHEAT MENU"), PX, PW, PY + s(8), HT, {255, 230, 130, 255});
    k.centred(pick(pt, "MODO DESENVOLVEDOR / TRAPACAS", "DEVELOPER / CHEAT MODE"), PX, PW, PY + s(32), SS,
              {120, 190, 255, 220});

    // 5. Close button.
    const int cbx = PX + PW - CB - Sm;
    const int cby = PY + (HH - CB) / 2 + 2;
    k.box({cbx, cby, CB, CB}, {35, 50, 75, 220}, {90, 140, 190, 255});
    k.text("X", cbx + (CB - k.textWidth("X", T)) / 2, cby + (CB - T) / 2, T, {255, 255, 255, 240});
    // The close rectangle reaches s(10) left of the button and spans the header's full height; it
    // is recorded first, so handleClick finds it before any row.
    s_hitboxes.push_back({hitRect(cbx - s(10), PY, Ti + CB, HH + 4), kHitClose});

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
    // The right edge that the state texts and the rank controls are aligned to, s(14) inside the
    // row.
    const int R = PX + I + IW - s(14);
    for (int row = 0; row < kRows; row++) {
        const int x = PX + I;
        const int y = PY + HH + s(10) + row * step;
        s_hitboxes.push_back({hitRect(x, y, IW, RH), row});
        const bool selected = row == s_selectedItem;
        int labelX = x + s(14);
        if (selected) {
            k.box({x, y, IW, RH}, {30, 60, 95, 240}, {100, 190, 255, 255});
            k.text(">", labelX, y + (RH - RT) / 2, RT, {255, 220, 80, 255});
            // The label moves right to leave room for the selection marker.
            labelX += s(18);
        } else {
            k.box({x, y, IW, RH}, {18, 28, 42, 200}, {38, 55, 80, 200});
        }
        k.text(kLabels[row][pt ? 0 : 1], labelX, y + (RH - RT) / 2, RT,
               selected ? Colour{255, 255, 255, 255} : Colour{210, 220, 230, 255});

        const int sy = y + (RH - ST) / 2;
        auto rightText = [&](const std::string& s2, Colour c) { k.text(s2, R - k.textWidth(s2, ST), sy, ST, c); };
        if (row <= 2) {
            if (switches[row]) rightText(pick(pt, "[ ATIVADO ]", "[ ENABLED ]"), {80, 240, 130, 255});
            else rightText(pick(pt, "[ DESATIVADO ]", "[ DISABLED ]"), {140, 150, 165, 230});
        } else if (row == 3) {
            rightText(pick(pt, "[ EXECUTAR ]", "[ EXECUTE ]"), {255, 215, 60, 255});
        } else if (row == 5) {
            rightText(pick(pt, "[ SAIR ]", "[ EXIT ]"), {220, 220, 220, 220});
        } else {
            // The rank controls are laid out from the right edge: the ">" button, a gap V, the
            // name box, another gap, then the "<" button.
            const int AW = portrait ? s(42) : s(32);
            const int CH = portrait ? s(36) : s(28);
            const int BW = portrait ? s(230) : s(185);
            const int V = portrait ? s(8) : G;
            const int cy = y + (RH - CH) / 2;
            const int nextX = R - AW;
            const int boxX = R - AW - V - BW;
            const int prevX = boxX - V - AW;
            for (const auto& [bx, glyph] : {std::pair<int, const char*>{prevX, "<"}, {nextX, ">"}}) {
                k.box({bx, cy, AW, CH}, {28, 48, 76, 230}, {70, 140, 210, 255});
                k.text(glyph, bx + (AW - k.textWidth(glyph, ST)) / 2, cy + (CH - ST) / 2, ST, {255, 255, 255, 255});
            }
            k.box({boxX, cy, BW, CH}, {14, 24, 38, 220}, {48, 76, 110, 200});
            k.centred(getRankName(s_selectedRank, pt), boxX, BW, cy + (CH - ST) / 2, ST, {120, 215, 255, 255});
            // Both button rectangles are widened beyond the drawn buttons and overlap row 4's own
            // rectangle, which is why handleClick tests button types before rows.
            s_hitboxes.push_back({hitRect(prevX - s(10), y, T + AW, RH), kHitRankPrev});
            // A click on the name box acts as selecting row 4, stepping the rank up.
            s_hitboxes.push_back({hitRect(boxX, y, BW, RH), 4});
            s_hitboxes.push_back({hitRect(nextX - V, y, T + AW, RH), kHitRankNext});
        }
    }

    // 8. Feedback.
    const std::string feedback = getFeedback();
    if (!feedback.empty()) {
        // The feedback band sits s(48) above the panel's bottom, above the footer line.
        const int fy = PY + PH - s(48);
        k.box({PX + I, fy - s(3), IW, s(26)}, {24, 42, 64, 230}, {80, 160, 230, 255});
        k.centred(feedback, PX, PW, fy, s(13), {255, 230, 100, 255});
    }

    // 9. Footer.
    k.centred(pick(pt, "[ Toque / 5 / A ] Selecionar/Alterar    [ 7 / B ] Voltar",
                   "[ Touch / 5 / A ] Select/Toggle    [ 7 / B ] Back"),
              PX, PW, PY + PH - Ti, Sm, {150, 175, 205, 220});
}

}  // namespace zr
