// What the host writes into the running game: the screen geometry after a
// width change (the game lays out its HUD, menus and title screen from
// statics spread over several of its classes), and the quick-item step
// behind the previous-potion key. The classes and fields named here are the
// game's own obfuscated ones; the doubled writes ("a" and "var_int_a")
// cover both naming styles its builds use.

#include "platform/viewport.h"

#include "midp/framebuffer.h"
#include "midp/graphics.h"
#include "midp/keys.h"
#include "midp/midp.h"
#include "natives/game_access.h"
#include "platform/host_internal.h"
#include "vm/vm.h"

namespace zr {

// The quick-item slots, first to last.
static const int j_slots[3] = {24, 25, 26};


void updateJavaViewportVariables(VM& vm) {
    hostWindow().lastVm = &vm;
    const int w = g_screenWidth, h = g_screenHeight;

    setVmStaticInt(vm, "com/pqm/lcdui/XDisplay", "width", w);
    setVmStaticInt(vm, "com/pqm/lcdui/XDisplay", "height2", h);

    setVmStaticInt(vm, "bw", "g", w);
    setVmStaticInt(vm, "bw", "h", h);
    setVmStaticInt(vm, "bw", "i", w >> 1);
    setVmStaticInt(vm, "bw", "j", h >> 1);

    // The HUD's centre column: the map scroll origin in `u` moves with it.
    const int oldC = getVmStaticInt(vm, "bd", "c", 112);
    const int newC = (w - 16) >> 1;
    const int delta = newC - oldC;

    setVmStaticInt(vm, "bd", "a", w);
    setVmStaticInt(vm, "bd", "var_int_a", w);
    setVmStaticInt(vm, "bd", "b", h - 26);
    setVmStaticInt(vm, "bd", "var_int_b", h - 26);
    setVmStaticInt(vm, "bd", "c", newC);
    setVmStaticInt(vm, "bd", "var_int_c", newC);
    setVmStaticInt(vm, "bd", "d", (h - 26) >> 1);
    setVmStaticInt(vm, "bd", "var_int_d", (h - 26) >> 1);
    for (const char* flag : {"a", "var_boolean_a", "b", "var_boolean_b", "c", "var_boolean_c", "q"})
        setVmStaticBool(vm, "bd", flag);

    if (displayableCurrent())
        for (const char* flag : {"f", "d", "e", "var_boolean_d", "var_boolean_e"})
            setVmInstanceBool(g_display->current, flag);

    if (delta != 0) {
        const int b0 = getVmStaticInt(vm, "u", "b", 0);
        const int d0 = getVmStaticInt(vm, "u", "d", 0);
        setVmStaticInt(vm, "u", "b", b0 + delta);
        setVmStaticInt(vm, "u", "var_int_b", b0 + delta);
        setVmStaticInt(vm, "u", "d", d0 + delta);
        setVmStaticInt(vm, "u", "var_int_d", d0 + delta);
    }

    // Dialog boxes (120 x 117) centred on the screen.
    const int x = (w - 120) >> 1;
    const int y = (h - 117) >> 1;
    setVmStaticInt(vm, "ck", "a", x);
    setVmStaticInt(vm, "ck", "var_int_a", x);
    setVmStaticInt(vm, "ck", "b", y);
    setVmStaticInt(vm, "ck", "var_int_b", y);
    setVmStaticInt(vm, "bv", "a", x);
    setVmStaticInt(vm, "bv", "var_int_a", x);
    setVmStaticInt(vm, "cm", "c", x);
    setVmStaticInt(vm, "o", "a", x);
    setVmStaticInt(vm, "o", "var_int_a", x);

    // Every open menu redraws itself for the new size. Without the menu
    // class loaded there is no menu to find.
    if (ClassInfo* menuClass = loadedGameClass(vm, "g")) {
        vm.forEachObject([&vm, menuClass](Object* o) {
            if (!isPlainInstance(o) || !vm.isSubclass(o->cls, menuClass)) return;
            setVmInstanceBool(o, "d");
            setVmInstanceBool(o, "e");
        });
    }

    if (g_screenGraphics) g_screenGraphics->resetClip();
}

// The quick-item holder (`u.a`, class `ci`) shows one of three slots; its
// method a(slot, 0) selects a slot and returns the item there, negative
// when the slot is empty. Stepping back skips empty slots, at most once
// round.
void cyclePotionPrev(VM& vm) {
    if (!displayableCurrent()) return;
    // The whole step runs under the lock: the holder's fields are the game
    // thread's as much as ours.
    GilScope lock(vm);
    Object* holder = getVmStaticObjectByDesc(vm, "u", "a", "Lci;");
    if (!holder) holder = getVmStaticObjectByDesc(vm, "u", "var_ci_a", "Lci;");
    if (!holder) {
        // No holder yet: the game's own '#' handling steps the item.
        sendKeyPressed(vm, kKeyPound);
        sendKeyReleased(vm, kKeyPound);
        return;
    }
    if (holder->kind != Kind::Instance) return;

    FieldInfo* slotField = nullptr;
    FieldInfo* itemField = nullptr;
    for (ClassInfo* c = holder->cls; c; c = c->super)
        for (FieldInfo& f : c->fields) {
            if (f.isStatic || f.desc != "B") continue;
            if (f.name == "c" || f.name == "var_byte_c") slotField = &f;
            else if (f.name == "a" || f.name == "var_byte_a") itemField = &f;
        }
    const uint32_t n = holder->cls->instanceSlots;
    if (!slotField || !itemField || slotField->slot >= n || itemField->slot >= n) return;
    // A holder without the selector would end the VM at the call.
    if (!vm.findMethod(holder->cls, "a:(BB)B")) return;

    Value* fields = slotsOf(holder);
    int i = int8_t(fields[slotField->slot].i);
    int item = -1;
    try {
        for (int attempt = 0; attempt < 3; attempt++) {
            int slot;
            if (--i < 0) {
                slot = j_slots[2];
                i = 2;
            } else {
                if (i > 2) i = 2;  // only three slots: a larger index starts from the last
                slot = j_slots[i];
            }
            Value args[2];
            args[0].j = slot;
            args[1].j = 0;
            Value res{};
            vm.invokeVirtual(holder, "a:(BB)B", args, 2, &res);
            if (int8_t(res.i) >= 0) {
                item = int8_t(res.i);
                fields[slotField->slot].i = i;
                break;
            }
        }
    } catch (const JavaThrow&) {
        return;  // the game's own failure: nothing more is written
    }
    fields[itemField->slot].i = item;
    setVmStaticBool(vm, "bd", "c");
    setVmStaticBool(vm, "bd", "var_boolean_c");
}

}  // namespace zr
