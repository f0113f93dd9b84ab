// The cloud save's reset of the running game after a restore: the game's cache of
// record stores is emptied and the game is brought back to a state that
// reads the restored files again (the title screen, or a clean restart of
// the current match).
//
// Everything is looked up by name in the classes already loaded; a missing
// class, field or method skips only its own step, and the game's own
// exceptions are swallowed. Runs on the main thread under the global lock.

#include <cstdio>

#include "features/cloud_internal.h"
#include "natives/game_access.h"
#include "platform/host_internal.h"
#include "vm/vm.h"

namespace zr {

namespace {

ClassInfo* loaded(VM& vm, const char* name) {
    ClassInfo* c = loadedGameClass(vm, name);
    if (c) vm.initClass(c);
    return c;
}

// A field by name and descriptor; failing that, one of the same name whose
// descriptor starts alike (same primitive, or both references), so an
// overload of another type is never taken for it.
FieldInfo* fieldOf(ClassInfo* cls, const std::string& name, const std::string& desc, bool isStatic) {
    for (ClassInfo* c = cls; c; c = isStatic ? nullptr : c->super) {
        for (FieldInfo& f : c->fields)
            if (f.isStatic == isStatic && f.name == name && f.desc == desc) return &f;
    }
    const auto isRef = [](char t) { return t == 'L' || t == '['; };
    for (ClassInfo* c = cls; c; c = isStatic ? nullptr : c->super) {
        for (FieldInfo& f : c->fields)
            if (f.isStatic == isStatic && f.name == name && !f.desc.empty() &&
                (f.desc[0] == desc[0] || (isRef(f.desc[0]) && isRef(desc[0]))))
                return &f;
    }
    return nullptr;
}

Value* staticSlot(VM& vm, const char* cls, const std::string& name, const std::string& desc) {
    ClassInfo* c = loaded(vm, cls);
    if (!c) return nullptr;
    FieldInfo* f = fieldOf(c, name, desc, true);
    if (!f || f->slot >= f->owner->statics.size()) return nullptr;
    return &f->owner->statics[f->slot];
}

Value* instanceSlot(Object* obj, const std::string& name, const std::string& desc) {
    if (!obj || obj->kind != Kind::Instance) return nullptr;
    FieldInfo* f = fieldOf(obj->cls, name, desc, false);
    if (!f || f->slot >= obj->cls->instanceSlots) return nullptr;
    return &slotsOf(obj)[f->slot];
}

// Calls a static method with up to two int arguments; false when missing.
bool callStatic(VM& vm, const char* cls, const char* key, Value* result = nullptr, int arg = 0, bool hasArg = false) {
    ClassInfo* c = loaded(vm, cls);
    if (!c) return false;
    Method* m = vm.findMethod(c, key);
    if (!m) return false;
    Value args[2] = {};
    if (hasArg) args[0].i = arg;
    Value res{};
    vm.invoke(m, args, result ? result : &res);
    return true;
}

void callVirtual(VM& vm, Object* obj, const char* key, int arg, bool hasArg) {
    if (!obj || !vm.findMethod(obj->cls, key)) return;
    Value args[1] = {};
    args[0].i = arg;
    Value res{};
    vm.invokeVirtual(obj, key, args, hasArg ? 1 : 0, &res);
}

void resetSteps(VM& vm) {
    // The game's cache of opened record stores: emptied, so the restored
    // files are read again.
    if (Value* store = staticSlot(vm, "com/pqm/io/XFile", "store", "Ljava/util/Hashtable;"))
        if (store->ref && store->ref->kind == Kind::Hash) static_cast<Hash*>(store->ref)->clear();

    callStatic(vm, "ak", "c:()V");
    if (Value* q = staticSlot(vm, "bd", "q", "Z")) q->i = 0;

    bool inMatch = false;
    if (Value* mode = staticSlot(vm, "u", "a", "I"); mode && mode->i == 3) inMatch = true;
    else if (Value* player = staticSlot(vm, "u", "a", "Lb;")) inMatch = player->ref != nullptr;

    if (Value* menu = staticSlot(vm, "ck", "a", "Lck;"); menu && menu->ref) {
        callVirtual(vm, menu->ref, "a:(Z)V", 0, true);
        menu->ref = nullptr;
    }

    const bool hasWorldClass = loaded(vm, "u") != nullptr;
    Value* world = hasWorldClass ? staticSlot(vm, "u", "a", "Lu;") : nullptr;
    if (world && world->ref) {
        Object* w = world->ref;
        callVirtual(vm, w, "k:()V", 0, false);
        if (inMatch) {
            if (Value* c = staticSlot(vm, "u", "c", "B"); c && int8_t(c->i) > 2) c->i = 0;
            callVirtual(vm, w, "a:(I)V", 1, true);
            return;
        }
    } else if (inMatch) {
        return;
    }

    // Back to the title screen.
    callStatic(vm, "bg", "a:()V");
    Value title{};
    if (callStatic(vm, "bg", "a:()Lbg;", &title) && title.ref) {
        if (Value* b = instanceSlot(title.ref, "b", "Lg;")) b->ref = nullptr;
        if (Value* l = instanceSlot(title.ref, "l", "B")) l->i = 3;
    }
    if (Value* hud = staticSlot(vm, "bd", "a", "Lbd;"); hud && hud->ref)
        if (Value* g = instanceSlot(hud->ref, "g", "Z")) g->i = 1;
    callStatic(vm, "ak", "b:(B)V", nullptr, 1, true);
    callStatic(vm, "ak", "a:()V");
}

}  // namespace

void resetGameAfterRestore(VM& vm) {
    {
        GilScope lock(vm);
        try {
            resetSteps(vm);
        } catch (const JavaThrow&) {
            printf("[CloudSave] Excecao do jogo ao recarregar os saves restaurados\n");
        }
    }
    CloudSave::closeModal();
}

}  // namespace zr
