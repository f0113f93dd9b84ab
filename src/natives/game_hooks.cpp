// The options screen's constructor and key handler, the player's SP and HP
// changes, and the registration of every game-method replacement.
//
// The game's options screen (class `l`, a menu `g`) has five rows; these
// natives make it eleven, the last six driving host settings and dialogs.
// The game's own navigation (`b:(II)Z`) and fallback (`c:(II)Z`) still run,
// so up/down, sounds and the game's other keys behave as before.
//
// The player's (class `b`) SP and HP changes go through the host so that
// infinite SP and god mode hold at the moment the game applies a cost or a
// hit, not only at the next frame's enforcement.

#include "natives/game_hooks.h"

#include <cstdint>

#include "midp/keys.h"
#include "natives/game_access.h"
#include "natives/natives.h"

namespace zr {

// ---- the host behind the bridge

namespace {

void runAtOnce(VM* vm, void (*action)(VM*)) { action(vm); }
void noAction(VM*) {}
std::string noLanguageName() { return ""; }
bool yes() { return true; }
bool no() { return false; }
int thirty() { return 30; }
int zero() { return 0; }

constexpr GameHost kWindowless = {
    .runOnMainThread = runAtOnce,
    .nextLanguage = noAction,
    .prevLanguage = noAction,
    .toggleFps = noAction,
    .nextAspect = noAction,
    .prevAspect = noAction,
    .openCloudSave = noAction,
    .checkForUpdates = noAction,
    .openCheats = noAction,
    .languageName = noLanguageName,
    .portuguese = yes,
    .targetFps = thirty,
    .aspectMode = zero,
    .infiniteSp = no,
    .godMode = no,
};

GameHost s_host = kWindowless;

}  // namespace

void installGameHost(const GameHost& h) {
    s_host = kWindowless;
    keepGiven(s_host.runOnMainThread, h.runOnMainThread);
    keepGiven(s_host.nextLanguage, h.nextLanguage);
    keepGiven(s_host.prevLanguage, h.prevLanguage);
    keepGiven(s_host.toggleFps, h.toggleFps);
    keepGiven(s_host.nextAspect, h.nextAspect);
    keepGiven(s_host.prevAspect, h.prevAspect);
    keepGiven(s_host.openCloudSave, h.openCloudSave);
    keepGiven(s_host.checkForUpdates, h.checkForUpdates);
    keepGiven(s_host.openCheats, h.openCheats);
    keepGiven(s_host.languageName, h.languageName);
    keepGiven(s_host.portuguese, h.portuguese);
    keepGiven(s_host.targetFps, h.targetFps);
    keepGiven(s_host.aspectMode, h.aspectMode);
    keepGiven(s_host.infiniteSp, h.infiniteSp);
    keepGiven(s_host.godMode, h.godMode);
}

const GameHost& gameHost() { return s_host; }

namespace {

// Non-negative remainder: the game's bytes may hold values outside their
// range, and a negative option value must still land on a valid one.
int32_t wrap(int64_t v, int32_t n) {
    const int64_t r = v % n;
    return int32_t(r < 0 ? r + n : r);
}

// A byte field holds what a Java store to it would: the low eight bits,
// sign-extended.
int32_t asByte(int32_t v) { return int32_t(int8_t(uint8_t(v))); }

// The game passes either a game action or a raw key code as `action`; a
// desktop keyboard also delivers backspace, escape, return and space as
// their characters.
bool isBackKey(int32_t action, int32_t key) {
    return key == kKeyClear || key == kKeySoftRight || key == '\b' || key == 27 || action == kKeyClear ||
           action == kKeySoftRight;
}
bool isSelectKey(int32_t key) { return key == kKeyFire || key == '\r' || key == ' ' || key == kKeyNum5; }
bool isLeftKey(int32_t action, int32_t key) {
    return key == kKeyNum4 || action == kActionLeft || key == kKeyLeft || action == kKeyLeft;
}
bool isRightKey(int32_t action, int32_t key) {
    return key == kKeyNum6 || action == kActionRight || key == kKeyRight || action == kKeyRight;
}

// The host rows change the window, the renderer, the settings and the
// on-screen message, which the main thread uses without the global lock:
// a key that reaches this screen on a game thread only asks for the change,
// and the main thread makes it at its next frame.
void onMain(VM& vm, void (*action)(VM*)) { s_host.runOnMainThread(&vm, action); }

void selectHostRow(VM& vm, int32_t row) {
    switch (row) {
    case kRowLanguage: onMain(vm, s_host.nextLanguage); break;
    case kRowFps: onMain(vm, s_host.toggleFps); break;
    case kRowAspect: onMain(vm, s_host.nextAspect); break;
    case kRowCloud: onMain(vm, s_host.openCloudSave); break;
    case kRowUpdate: onMain(vm, s_host.checkForUpdates); break;
    case kRowCheats: onMain(vm, s_host.openCheats); break;
    default: break;
    }
}

// Leaves the options screen for its parent menu, saving the options first.
void closeOptionsMenu(VM& vm, Object* self) {
    if (ClassInfo* cj = gameClass(vm, "cj")) {
        Value* opt4 = gameStatic(vm, cj, "d:Z");
        if (opt4 && opt4->i) {
            Value* b = gameStatic(vm, "u", "b:I");
            Value* c = gameStatic(vm, "u", "c:I");
            Value* d = gameStatic(vm, "u", "d:I");
            Value* e = gameStatic(vm, "u", "e:I");
            if (b && c && d && e) {
                d->i = b->i;
                e->i = c->i;
            }
        }
        if (Value* settings = gameStatic(vm, cj, "a:Lcj;"); settings && settings->ref)
            callVirtual(vm, settings->ref, "j:()V", {});
    }
    ClassInfo* g = gameClass(vm, "g");
    Value* parentSlot = gameField(vm, self, g, "a:Lg;");
    Object* parent = parentSlot ? parentSlot->ref : nullptr;
    if (!isPlainInstance(parent)) return;
    if (Value* v = gameField(vm, parent, g, "b:Lg;")) v->ref = nullptr;
    if (Value* v = gameField(vm, parent, g, "h:B")) v->i = 2;
    if (Value* v = gameField(vm, parent, g, "e:Z")) v->i = 1;
    if (Value* v = gameField(vm, parent, g, "d:Z")) v->i = 1;
    callVirtual(vm, parent, "b:(I)V", {intValue(2)});
}

// Option 0: a level out of `ak.a:I` (5 when the game does not say).
void stepLevel(VM& vm, Object* self, bool left) {
    ClassInfo* ak = gameClass(vm, "ak");
    int32_t n = 5;
    if (Value* levels = gameStatic(vm, ak, "a:I")) n = levels->i;
    Value* level = gameStatic(vm, "cj", "b:B");
    if (!level || n < 1) return;
    const int64_t old = level->i;
    const int32_t now = left ? wrap(n + old - 1, n) : wrap(old + 1, n);
    level->i = asByte(now);
    callStatic(vm, ak, "a:(I)V", {intValue(now)});
    if (now != 0) callVirtual(vm, self, "a:()V", {});
    else callStatic(vm, ak, "b:()V", {});
}

// Changes the option on the selected row (left or right pressed).
void changeOption(VM& vm, Object* self, int32_t sel, bool left) {
    ClassInfo* cj = gameClass(vm, "cj");
    switch (sel) {
    case 0:
        stepLevel(vm, self, left);
        break;
    case 1:
        if (Value* v = gameStatic(vm, cj, "b:Z")) {
            const bool was = v->i != 0;
            v->i = was ? 0 : 1;
            if (was) callStatic(vm, gameClass(vm, "ak"), "b:()V", {});
        }
        break;
    case 2:
        if (Value* v = gameStatic(vm, cj, "c:Z")) {
            const bool was = v->i != 0;
            v->i = was ? 0 : 1;
            if (!was) callStatic(vm, gameClass(vm, "ak"), "a:(B)V", {intValue(2)});
        }
        break;
    case 3:
        if (Value* v = gameStatic(vm, cj, "a:B")) {
            const int32_t now = left ? wrap(int64_t(v->i) + 3, 4) : wrap(int64_t(v->i) + 1, 4);
            v->i = now;
            if (Value* settings = gameStatic(vm, cj, "a:Lcj;"); settings && settings->ref)
                callVirtual(vm, settings->ref, "a:(B)V", {intValue(now)});
        }
        break;
    case 4:
        if (Value* v = gameStatic(vm, cj, "d:Z")) v->i = v->i ? 0 : 1;
        break;
    case kRowLanguage: onMain(vm, left ? s_host.prevLanguage : s_host.nextLanguage); break;
    case kRowAspect: onMain(vm, left ? s_host.prevAspect : s_host.nextAspect); break;
    case kRowFps:
    case kRowCloud:
    case kRowUpdate:
    case kRowCheats: selectHostRow(vm, sel); break;
    default: break;
    }
}

}  // namespace

// l.<init>(g parent, boolean ownPanel): the menu is built with eleven rows;
// nothing of the game's own constructor body runs.
void l_init_native(VM& vm, Value* args, Value*) {
    Object* self = args[0].ref;
    if (!isPlainInstance(self)) return;
    ClassInfo* g = gameClass(vm, "g");
    if (g && vm.findMethod(g, "<init>:(Lg;B)V")) {
        Value a[6] = {};
        a[0].ref = self;
        a[1].ref = args[1].ref;
        a[2].i = kOptionRows;
        Value unused{};
        vm.invoke(vm.findMethod(g, "<init>:(Lg;B)V"), a, &unused);
    }
    if (Value* own = gameField(vm, self, "a:Z")) own->i = args[2].i ? 1 : 0;
    if (g) {
        if (Value* v = gameField(vm, self, g, "f:Z")) v->i = 1;
        if (Value* v = gameField(vm, self, g, "i:B")) v->i = kOptionRows;
    }
}

// l.a(int action, int keyCode) -> boolean consumed.
void l_a_native(VM& vm, Value* args, Value* result) {
    result->i = 0;
    Object* self = args[0].ref;
    if (!isPlainInstance(self)) return;
    const int32_t action = args[1].i;
    const int32_t key = args[2].i;

    // The game may have reset the count; the host rows must stay reachable.
    ClassInfo* g = gameClass(vm, "g");
    int32_t sel = 0;
    if (g) {
        if (Value* rows = gameField(vm, self, g, "i:B")) rows->i = kOptionRows;
        if (Value* v = gameField(vm, self, g, "h:B")) sel = v->i;
    }

    Value handled{};
    if (callVirtual(vm, self, "b:(II)Z", {intValue(action), intValue(key)}, &handled) && handled.i) {
        result->i = 1;
        return;
    }

    if (isBackKey(action, key)) {
        closeOptionsMenu(vm, self);
        result->i = 1;
        return;
    }

    if (isSelectKey(key) && sel >= 0 && sel < kOptionRows) {
        if (sel >= kRowLanguage) selectHostRow(vm, sel);
        else closeOptionsMenu(vm, self);  // the game's five rows
        result->i = 1;
        return;
    }

    const bool left = isLeftKey(action, key);
    if (left || isRightKey(action, key)) changeOption(vm, self, sel, left);

    Value fallback{};
    if (callVirtual(vm, self, "c:(II)Z", {intValue(action), intValue(key)}, &fallback)) result->i = fallback.i;
}

// ---- player

namespace {

// cur + delta within [0, max], computed wide: a huge gain from the game's
// scripts must not wrap round into a loss.
int32_t clampedAdd(int32_t cur, int32_t delta, int32_t max) {
    const int64_t next = int64_t(cur) + delta;
    if (next > max) return max;
    if (next < 0) return 0;
    return int32_t(next);
}

// Raises one of the HUD's redraw flags on the object in `bd.a`.
void raiseHudFlag(VM& vm, const char* key) {
    Value* hud = gameStatic(vm, "bd", "a:Lbd;");
    if (!hud || !hud->ref) return;
    if (Value* flag = gameField(vm, hud->ref, key)) flag->i = 1;
}

}  // namespace

// b.a(int delta): SP change.
void player_changeSp_native(VM& vm, Value* args, Value*) {
    Object* self = args[0].ref;
    if (!self) return;
    ClassInfo* b = gameClass(vm, "b");
    Value* cur = gameField(vm, self, b, "b:I");
    Value* max = gameField(vm, self, b, "e:I");
    if (b && cur && max) cur->i = s_host.infiniteSp() ? max->i : clampedAdd(cur->i, args[1].i, max->i);
    raiseHudFlag(vm, "e:Z");
}

// b.b(int delta): HP change, negative for damage; at 0 HP the player dies
// unless the game says death is suspended (`n.b`).
void player_takeDamage_native(VM& vm, Value* args, Value*) {
    Object* self = args[0].ref;
    if (!self) return;
    ClassInfo* b = gameClass(vm, "b");
    Value* cur = gameField(vm, self, b, "a:I");
    Value* max = gameField(vm, self, b, "d:I");
    if (!b || !cur || !max) {
        raiseHudFlag(vm, "d:Z");
        return;
    }
    const bool god = s_host.godMode();
    cur->i = god ? max->i : clampedAdd(cur->i, args[1].i, max->i);
    raiseHudFlag(vm, "d:Z");
    if (god || cur->i != 0) return;

    if (Value* noDeath = gameStatic(vm, "n", "b:Z"); noDeath && noDeath->i) return;
    callVirtual(vm, self, "f:(B)V", {intValue(6)});
    if (Value* v = gameField(vm, self, "v:B")) v->i = 0;
}

static const NativeEntry kGameHooks[] = {
    {"l.<init>:(Lg;Z)V", l_init_native},
    {"l.a:(II)Z", l_a_native},
    {"l.a:(II)V", l_draw_native},
    {"l.b:(II)V", l_cursor_native},
    {"bw.a:(Ljavax/microedition/lcdui/Graphics;)V", bw_a_native},
    {"b.a:(I)V", player_changeSp_native},
    {"b.b:(I)V", player_takeDamage_native},
};

void registerGameHooks(VM& vm) { registerTable(vm, kGameHooks); }

}  // namespace zr
