// The player's SP and HP changes (class `b`), routed through the host so
// that infinite SP and god mode hold at the moment the game applies a cost
// or a hit, not only at the next frame's enforcement.

#include <cstdint>

#include "features/cheats.h"
#include "natives/game_hooks.h"
#include "platform/game_access.h"

namespace zr {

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
    if (b && cur && max) cur->i = Cheats::isInfiniteSp() ? max->i : clampedAdd(cur->i, args[1].i, max->i);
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
    const bool god = Cheats::isGodMode();
    cur->i = god ? max->i : clampedAdd(cur->i, args[1].i, max->i);
    raiseHudFlag(vm, "d:Z");
    if (god || cur->i != 0) return;

    if (Value* noDeath = gameStatic(vm, "n", "b:Z"); noDeath && noDeath->i) return;
    callVirtual(vm, self, "f:(B)V", {intValue(6)});
    if (Value* v = gameField(vm, self, "v:B")) v->i = 0;
}

}  // namespace zr
