// The key codes the game sees in keyPressed/keyReleased and the game
// actions of Canvas.getGameAction, as the phone reported them: the digit
// keys, '*' and '#' by their characters, the others by the handset's
// negative codes. The host adds two codes of its own that never reach the
// game: kKeyOverlayToggle and kKeyPreviousPotion.
#pragma once

#include <cstdint>

namespace zr {

enum KeyCode : int32_t {
    kKeyUp = -1,
    kKeyDown = -2,
    kKeyLeft = -3,
    kKeyRight = -4,
    kKeyFire = -5,
    kKeySoftLeft = -6,
    kKeySoftRight = -7,
    kKeyClear = -8,
    kKeyNum0 = '0',
    kKeyNum1 = '1',
    kKeyNum2 = '2',
    kKeyNum3 = '3',
    kKeyNum4 = '4',
    kKeyNum5 = '5',
    kKeyNum6 = '6',
    kKeyNum7 = '7',
    kKeyNum8 = '8',
    kKeyNum9 = '9',
    kKeyStar = '*',
    kKeyPound = '#',
    // host-only: the touch overlay's eye button, and the previous potion
    kKeyOverlayToggle = -999,
    kKeyPreviousPotion = -101,
};

enum GameAction : int32_t {
    kActionNone = 0,
    kActionUp = 1,
    kActionLeft = 2,
    kActionRight = 5,
    kActionDown = 6,
    kActionFire = 8,
};

}  // namespace zr
