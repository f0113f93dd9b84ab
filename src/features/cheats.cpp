// The cheat menu's state, its edits of the running game and its input.
// The game's state is reached through its class records: the player is the
// object in `u.a`, gold and honour points are statics of `u`, HP, SP and
// rank are fields of the player (class `b`), and `bd.a`'s flags ask the HUD
// to redraw.

#include "features/cheats.h"

#include <cstdio>

#include "natives/game_access.h"
#include "platform/localization.h"
#include "platform/platform.h"

namespace zr {

// Keeps the whole cheat menu's state in static members and file-scope slot caches, so there is one
// menu per process. Keys and clicks reach handleInput or handleClick, which move the selection and
// dispatch through activateRow to the toggles, addMoney or stepRank; these write the game through
// update or setRank. update runs each frame and rewrites HP, SP and the cooldown array while a
// switch is on. Field slots are looked up on first use and kept until init clears them. s_vm
// remembers the last VM passed in, so calls given a null VM act on that one.
bool Cheats::s_modalActive = false;
int Cheats::s_selectedItem = 0;
// Starts on the highest rank, the same value init sets as kRankCount - 1.
int Cheats::s_selectedRank = 14;
bool Cheats::s_godMode = false;
bool Cheats::s_infiniteSp = false;
bool Cheats::s_zeroCooldown = false;
std::string Cheats::s_feedbackMsg;
// An absolute deadline in Platform::getTicks units, not a duration.
uint32_t Cheats::s_feedbackTimer = 0;
// The last non-null VM handed to any entry point; actions called with null fall back to it.
VM* Cheats::s_vm = nullptr;
// Rebuilt by every drawModal call, so clicks are tested against the rectangles of the last frame
// drawn.
std::vector<CheatHitbox> Cheats::s_hitboxes;

namespace {

// Slots of the game's fields, looked up on first use and kept (-1: not yet).
int32_t s_idxPlayer = -1;     // static u.a:Lb;
int32_t s_idxRank = -1;       // b.b:B
int32_t s_idxGold = -1;       // static u.f:I
int32_t s_idxHonor = -1;      // static u.g:I
int32_t s_idxCurrentHp = -1;  // b.a:I
int32_t s_idxMaxHp = -1;      // b.d:I
int32_t s_idxCurrentSp = -1;  // b.b:I
int32_t s_idxMaxSp = -1;      // b.e:I
int32_t s_idxCooldowns = -1;  // static u.a:[I
int32_t s_idxHud = -1;        // static bd.a:Lbd;
int32_t s_idxHpFlag = -1;     // bd.d:Z (of s_hudClass)
int32_t s_idxSpFlag = -1;     // bd.e:Z (of s_hudClass)
// A HUD object of another class makes findHud look the two flag slots up again.
ClassInfo* s_hudClass = nullptr;  // the class the flag slots were found in

constexpr uint32_t kShortFeedbackMs = 2500;
constexpr uint32_t kLongFeedbackMs = 3000;
// The ceiling addMoney clamps the gold total to.
constexpr int32_t kMaxGold = 99999999;

// Indexed by rank 0..14; the Portuguese table keeps the same order.
const char* const s_rankNamesEn[Cheats::kRankCount] = {
    "Trainee",         "Mercenary",           "Light Infantry", "Light Cavalry",      "Corporal",
    "Centurion",       "Squire",              "Junior Knight",  "Full Knight",        "Knight Order Member",
    "Knight Captain",  "Royal Guard Member",  "Royal Guard Captain", "Commander",     "Supreme Commander",
};
const char* const s_rankNamesPt[Cheats::kRankCount] = {
    "Recruta",          "Mercenario",   "Infantaria Leve",   "Cavalaria Leve", "Cabo",
    "Centuriao",        "Escudeiro",    "Cavaleiro Junior",  "Cavaleiro Pleno", "Membro da Ordem",
    "Capitao da Ordem", "Guarda Real",  "Capitao da Guarda", "Comandante",      "Comandante Supremo",
};

// Pins out-of-range ranks to the ends: -3 gives 0 and 20 gives 14.
int clampRank(int rank) { return rank < 0 ? 0 : rank >= Cheats::kRankCount ? Cheats::kRankCount - 1 : rank; }

const char* pick(const char* pt, const char* en) { return isPortuguese() ? pt : en; }

// Looks the slot up only while the cache is negative, so a negative result is kept as "not yet"
// and the lookup is tried again on the next call.
int32_t cachedSlot(int32_t& cache, VM& vm, ClassInfo* cls, const char* key, bool isStatic) {
    if (cache < 0) cache = gameFieldSlot(vm, cls, key, isStatic);
    return cache;
}

// The player object, or null while no game is loaded.
Object* findPlayer(VM& vm, ClassInfo* u) {
    Value* v = staticAt(u, cachedSlot(s_idxPlayer, vm, u, "a:Lb;", true));
    // Anything but a plain instance (including no reference) counts as no player.
    return v && isPlainInstance(v->ref) ? v->ref : nullptr;
}

// The HUD object, or null. Its redraw-flag slots are found once per class
// of HUD object: update runs every frame.
Object* findHud(VM& vm) {
    ClassInfo* bd = gameClass(vm, "bd");
    Value* v = staticAt(bd, cachedSlot(s_idxHud, vm, bd, "a:Lbd;", true));
    Object* hud = v && isPlainInstance(v->ref) ? v->ref : nullptr;
    // Also true on first use, while s_hudClass is still null.
    if (hud && hud->cls != s_hudClass) {
        s_hudClass = hud->cls;
        s_idxHpFlag = gameFieldSlot(vm, hud->cls, "d:Z", false);
        s_idxSpFlag = gameFieldSlot(vm, hud->cls, "e:Z", false);
    }
    return hud;
}

}  // namespace

// ---- lifecycle

void Cheats::init() {
    s_modalActive = false;
    s_selectedItem = 0;
    s_selectedRank = kRankCount - 1;
    s_godMode = s_infiniteSp = s_zeroCooldown = false;
    s_feedbackMsg.clear();
    s_feedbackTimer = 0;
    s_vm = nullptr;
    s_hitboxes.clear();
    // Every slot goes back to -1 so the next use looks it up again, for example against a new VM's
    // classes.
    for (int32_t* idx : {&s_idxPlayer, &s_idxRank, &s_idxGold, &s_idxHonor, &s_idxCurrentHp, &s_idxMaxHp,
                         &s_idxCurrentSp, &s_idxMaxSp, &s_idxCooldowns, &s_idxHud, &s_idxHpFlag, &s_idxSpFlag})
        *idx = -1;
    s_hudClass = nullptr;
}

void Cheats::openModal(VM* vm) {
    s_modalActive = true;
    s_feedbackMsg.clear();
    s_feedbackTimer = 0;
    s_selectedItem = 0;
    // A null argument keeps the VM remembered earlier.
    if (vm) s_vm = vm;
    if (!s_vm) return;
    // The rank row starts on the player's own rank.
    VM& v = *s_vm;
    ClassInfo* u = gameClass(v, "u");
    Object* player = u ? findPlayer(v, u) : nullptr;
    // Without a loaded game the rank row keeps its previous selection.
    if (!player) return;
    ClassInfo* b = gameClass(v, "b");
    if (Value* rank = fieldAt(player, cachedSlot(s_idxRank, v, b, "b:B", false)))
        s_selectedRank = clampRank(int32_t(int8_t(uint8_t(rank->i))));
}

// The feedback is cleared here too, so reopening the menu shows no stale message.
void Cheats::closeModal() {
    s_modalActive = false;
    s_feedbackMsg.clear();
    s_feedbackTimer = 0;
}

bool Cheats::isModalActive() { return s_modalActive; }

// ---- switches

bool Cheats::isGodMode() { return s_godMode; }
bool Cheats::isInfiniteSp() { return s_infiniteSp; }
bool Cheats::isZeroCooldown() { return s_zeroCooldown; }
void Cheats::setGodMode(bool on) { s_godMode = on; }
void Cheats::setInfiniteSp(bool on) { s_infiniteSp = on; }
void Cheats::setZeroCooldown(bool on) { s_zeroCooldown = on; }

void Cheats::toggleGodMode() {
    s_godMode = !s_godMode;
    setFeedback(s_godMode ? pick("Modo Deus: ATIVADO!", "God Mode: ENABLED!")
                          : pick("Modo Deus: DESATIVADO!", "God Mode: DISABLED!"),
                kShortFeedbackMs);
    // Applies the switch at once instead of waiting for the next frame; switching off leaves the
    // game's current values as they are.
    if (s_godMode && s_vm) update(s_vm);
}

void Cheats::toggleInfiniteSp() {
    s_infiniteSp = !s_infiniteSp;
    setFeedback(s_infiniteSp ? pick("SP Infinito: ATIVADO!", "Infinite SP: ENABLED!")
                             : pick("SP Infinito: DESATIVADO!", "Infinite SP: DISABLED!"),
                kShortFeedbackMs);
    if (s_infiniteSp && s_vm) update(s_vm);
}

void Cheats::toggleZeroCooldown() {
    s_zeroCooldown = !s_zeroCooldown;
    setFeedback(s_zeroCooldown ? pick("Zero Cooldown: ATIVADO!", "Zero Cooldown: ENABLED!")
                               : pick("Zero Cooldown: DESATIVADO!", "Zero Cooldown: DISABLED!"),
                kShortFeedbackMs);
    if (s_zeroCooldown && s_vm) update(s_vm);
}

// ---- actions

void Cheats::addMoney(VM* vm, int amount) {
    if (!vm) vm = s_vm;
    if (!vm) return setFeedback(pick("Erro: VM indisponivel", "Error: VM unavailable"), kShortFeedbackMs);
    ClassInfo* u = gameClass(*vm, "u");
    if (!u) return setFeedback(pick("Erro: Classe u nao encontrada", "Error: Class u not found"), kShortFeedbackMs);
    // Gold written before a game exists would be lost (or land in a game the
    // player has not chosen yet) while the message claimed success.
    Value* gold = staticAt(u, cachedSlot(s_idxGold, *vm, u, "f:I", true));
    // Both the gold slot and a player are required before anything is written.
    if (!gold || !findPlayer(*vm, u))
        return setFeedback(pick("Carregue um jogo primeiro!", "Load a game first!"), kShortFeedbackMs);

    // The sum is taken in 64 bits so it cannot overflow: 99,950,000 + 100,000 = 100,050,000 is cut
    // to 99,999,999, and a negative amount can bring the total no lower than 0. The message still
    // shows the requested amount.
    int64_t total = int64_t(gold->i) + amount;
    if (total < 0) total = 0;
    if (total > kMaxGold) total = kMaxGold;
    gold->i = int32_t(total);
    char msg[64];
    std::snprintf(msg, sizeof msg, pick("+%d Gold adicionado! (Total: %d)", "+%d Gold added! (Total: %d)"), amount,
                  int(total));
    setFeedback(msg, kLongFeedbackMs);
}

void Cheats::setRank(VM* vm, int rank) {
    if (!vm) vm = s_vm;
    if (!vm) return setFeedback(pick("Erro: VM indisponivel", "Error: VM unavailable"), kShortFeedbackMs);
    ClassInfo* u = gameClass(*vm, "u");
    if (!u) return setFeedback(pick("Erro: Classe u nao encontrada", "Error: Class u not found"), kShortFeedbackMs);
    Object* player = findPlayer(*vm, u);
    ClassInfo* b = player ? gameClass(*vm, "b") : nullptr;
    // The rank slot belongs to the player's class `b`, looked up only once a player exists.
    Value* slot = b ? fieldAt(player, cachedSlot(s_idxRank, *vm, b, "b:B", false)) : nullptr;
    if (!slot) return setFeedback(pick("Carregue um jogo primeiro!", "Load a game first!"), kShortFeedbackMs);

    rank = clampRank(rank);
    slot->i = rank;
    // Honour points follow the rank: rank 0 gets 200, rank 14 gets 3,000. A missing points slot
    // leaves the points alone but the rank is still written.
    if (Value* honor = staticAt(u, cachedSlot(s_idxHonor, *vm, u, "g:I", true))) honor->i = rank * 200 + 200;
    setFeedback(isPortuguese() ? std::string("Patente aplicada: ") + getRankName(rank, true) + "!"
                               : std::string("Rank applied: ") + getRankName(rank, false) + "!",
                kLongFeedbackMs);
}

const char* Cheats::getRankName(int rank, bool portuguese) {
    return (portuguese ? s_rankNamesPt : s_rankNamesEn)[clampRank(rank)];
}

int Cheats::getSelectedRank() { return s_selectedRank; }
int Cheats::getSelectedItem() { return s_selectedItem; }

std::string Cheats::getFeedback() {
    // Empty once the deadline is reached, even though the text itself is kept.
    return !s_feedbackMsg.empty() && Platform::getTicks() < s_feedbackTimer ? s_feedbackMsg : std::string();
}

const std::vector<CheatHitbox>& Cheats::getHitboxes() { return s_hitboxes; }

void Cheats::setFeedback(const std::string& text, uint32_t durationMs) {
    s_feedbackMsg = text;
    s_feedbackTimer = Platform::getTicks() + durationMs;
}

// ---- enforcement

void Cheats::update(VM* vm) {
    if (!vm) return;
    // The VM is remembered even with every switch off, so a later toggle can apply itself at once.
    s_vm = vm;
    if (!s_godMode && !s_infiniteSp && !s_zeroCooldown) return;
    ClassInfo* u = gameClass(*vm, "u");
    Object* player = u ? findPlayer(*vm, u) : nullptr;
    if (!player) return;
    ClassInfo* b = gameClass(*vm, "b");
    // All four player slots are looked up together, gated only on the HP slot.
    if (s_idxCurrentHp < 0) {
        s_idxCurrentHp = gameFieldSlot(*vm, b, "a:I", false);
        s_idxMaxHp = gameFieldSlot(*vm, b, "d:I", false);
        s_idxCurrentSp = gameFieldSlot(*vm, b, "b:I", false);
        s_idxMaxSp = gameFieldSlot(*vm, b, "e:I", false);
    }
    Object* hud = findHud(*vm);
    Value* hpFlag = fieldAt(hud, s_idxHpFlag);
    Value* spFlag = fieldAt(hud, s_idxSpFlag);

    // Skips a value whose maximum is not positive. The redraw flag is raised on every call while
    // the switch is on, even when the value was already full.
    auto fill = [](Value* cur, Value* max, Value* flag) {
        if (!cur || !max || max->i <= 0) return;
        if (cur->i != max->i) cur->i = max->i;
        if (flag) flag->i = 1;
    };
    if (s_godMode) fill(fieldAt(player, s_idxCurrentHp), fieldAt(player, s_idxMaxHp), hpFlag);
    if (s_infiniteSp) fill(fieldAt(player, s_idxCurrentSp), fieldAt(player, s_idxMaxSp), spFlag);
    if (s_zeroCooldown) {
        Value* v = staticAt(u, cachedSlot(s_idxCooldowns, *vm, u, "a:[I", true));
        Object* o = v ? v->ref : nullptr;
        // Only an int array is touched; each element is set to -1.
        if (o && o->kind == Kind::Array && static_cast<Array*>(o)->elemType == 'I') {
            Array* a = static_cast<Array*>(o);
            for (int32_t i = 0; i < a->length; i++) a->as<int32_t>()[i] = -1;
        }
    }
}

// ---- input

void Cheats::stepRank(int delta) {
    // Wraps in both directions: from 14 a delta of 1 gives 0, and from 0 a delta of 14 gives 14,
    // one step back. The new rank is written to the game at once.
    s_selectedRank = ((s_selectedRank + delta) % kRankCount + kRankCount) % kRankCount;
    setRank(s_vm, s_selectedRank);
}

void Cheats::toggleRow(int row) {
    if (row == 0) toggleGodMode();
    else if (row == 1) toggleInfiniteSp();
    else if (row == 2) toggleZeroCooldown();
}

// Select on a row (key or click on the row).
void Cheats::activateRow(int row) {
    switch (row) {
    case 0: case 1: case 2: toggleRow(row); break;
    // Each selection of row 3 adds kGoldStep more.
    case 3: addMoney(s_vm, kGoldStep); break;
    // Selecting the rank row steps one rank up, wrapping after the last.
    case 4: stepRank(1); break;
    case 5: closeModal(); break;
    default: break;
    }
}

bool Cheats::handleInput(int keyCode, VM* vm) {
    if (!s_modalActive) return false;
    if (vm) s_vm = vm;
    switch (keyCode) {
    case 50: case -1:
        // Moving up from row 0 wraps to row 5.
        s_selectedItem = (s_selectedItem + kRows - 1) % kRows;
        break;
    case 56: case -2:
        s_selectedItem = (s_selectedItem + 1) % kRows;
        break;
    case 52: case -3:
        // Left and right both flip a switch row; rows 3 and 5 ignore horizontal keys.
        if (s_selectedItem <= 2) toggleRow(s_selectedItem);
        else if (s_selectedItem == 4) stepRank(kRankCount - 1);
        break;
    case 54: case -4:
        if (s_selectedItem <= 2) toggleRow(s_selectedItem);
        else if (s_selectedItem == 4) stepRank(1);
        break;
    case 53: case -5: case 13: case 32:
        activateRow(s_selectedItem);
        break;
    case 55: case -7: case 8: case 27:
        closeModal();
        break;
    default:
        break;
    }
    // Every key is reported as used while the menu is open, so the game sees none of them.
    return true;
}

void Cheats::handleClick(int x, int y, VM* vm) {
    if (!s_modalActive) return;
    if (vm) s_vm = vm;
    // Buttons first: they lie inside row 4's own rectangle.
    for (const CheatHitbox& b : s_hitboxes) {
        if (!b.contains(x, y)) continue;
        if (b.type == kHitClose) return closeModal();
        if (b.type == kHitRankPrev || b.type == kHitRankNext) {
            s_selectedItem = 4;
            // A rank button also moves the selection to the rank row.
            return stepRank(b.type == kHitRankPrev ? kRankCount - 1 : 1);
        }
    }
    for (const CheatHitbox& b : s_hitboxes) {
        // Only types 0..5 name rows; the first match in drawing order wins, and the rank name
        // box's type 4 activates the rank row, stepping up.
        if (b.type < 0 || b.type >= kRows || !b.contains(x, y)) continue;
        s_selectedItem = b.type;
        return activateRow(b.type);
    }
}

}  // namespace zr
