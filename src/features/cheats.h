// The cheat menu: a host dialog over the game with three switches the host
// enforces on the running game (god mode, infinite SP, zero cooldown), one
// action (add 100,000 gold) and the choice of the player's honour rank.
//
// It follows the host's modal-dialog pattern: openModal / closeModal /
// isModalActive, handleInput and handleClick while open, update every frame
// whether open or not, drawModal over the finished frame (the drawing, the
// keys and the host's feature row live in cheats_dialog.cpp).
//
// Everything runs on the main thread. update, addMoney, setRank and
// openModal touch Java objects and need the global lock; so do handleInput
// and handleClick, which reach them. The switches are not saved: they start
// off at every launch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_kit.h"

namespace zr {

struct VM;

// A click rectangle recorded by drawModal. type: 0..5 the row of that
// number (4 is also the rank name box), 10 the "<" rank button, 11 the ">"
// rank button, 20 the close button.
struct CheatHitbox : HitRect {
    int32_t type = 0;
};

// Adds the cheat menu to the host's features (platform/host_features.h).
void registerCheats();
// The menu's codes for an SDL key or controller button (0: ignored): the
// shared confirm and back, and the keypad directions.
int cheatsDialogKey(int sdlKey);
int cheatsDialogButton(int button);

class Cheats {
public:
    static constexpr int kRows = 6;
    static constexpr int kRankCount = 15;
    static constexpr int kGoldStep = 100000;
    enum HitType : int32_t { kHitRankPrev = 10, kHitRankNext = 11, kHitClose = 20 };

    // Switches off, row 0, rank 14, no feedback, and forgets the VM and the
    // field slots looked up so far.
    static void init();

    static void openModal(VM* vm);
    static void closeModal();
    static bool isModalActive();
    // One phone key code while open; true for every key while open.
    static bool handleInput(int keyCode, VM* vm);
    // A pointer press in drawModal's output pixels.
    static void handleClick(int x, int y, VM* vm);
    // Enforces the switches that are on; a null VM does nothing.
    static void update(VM* vm);
    static void update(VM& vm) { update(&vm); }
    // Draws the menu over the frame and records the click rectangles.
    static void drawModal(SDL_Renderer* renderer, int width, int height);

    static bool isGodMode();
    static bool isInfiniteSp();
    static bool isZeroCooldown();
    static void setGodMode(bool on);
    static void setInfiniteSp(bool on);
    static void setZeroCooldown(bool on);
    // Flip the switch with a feedback message; switching on applies it at once.
    static void toggleGodMode();
    static void toggleInfiniteSp();
    static void toggleZeroCooldown();

    // Adds `amount` gold (total kept within 0..99,999,999).
    static void addMoney(VM* vm, int amount);
    // Gives the player honour rank `rank` (clamped to 0..14) and its points.
    static void setRank(VM* vm, int rank);
    static const char* getRankName(int rank, bool portuguese);
    static int getSelectedRank();
    static int getSelectedItem();
    // The feedback text while it has not expired, else "".
    static std::string getFeedback();
    static const std::vector<CheatHitbox>& getHitboxes();

private:
    static void setFeedback(const std::string& text, uint32_t durationMs);
    static void stepRank(int delta);
    static void activateRow(int row);
    static void toggleRow(int row);

    static bool s_modalActive;
    static int s_selectedItem;
    static int s_selectedRank;
    static bool s_godMode;
    static bool s_infiniteSp;
    static bool s_zeroCooldown;
    static std::string s_feedbackMsg;
    static uint32_t s_feedbackTimer;
    static VM* s_vm;
    static std::vector<CheatHitbox> s_hitboxes;
};

}  // namespace zr
