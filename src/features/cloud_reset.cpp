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

// Fields by name and descriptor; failing that, one of the same name whose
// descriptor is of the same kind, so an overload of another type is never
// taken for it.
Value* staticSlot(VM& vm, const char* cls, const std::string& name, const std::string& desc) {
    ClassInfo* c = loaded(vm, cls);
    FieldInfo* f = findGameField(c, name, desc, FieldScope::OwnStatic, FieldFallback::SameKind);
    if (!f || f->slot >= f->owner->statics.size()) return nullptr;
    return &f->owner->statics[f->slot];
}

Value* instanceSlot(Object* obj, const std::string& name, const std::string& desc) {
    if (!isPlainInstance(obj)) return nullptr;
    FieldInfo* f = findGameField(obj->cls, name, desc, FieldScope::Instance, FieldFallback::SameKind);
    return f ? fieldAt(obj, int32_t(f->slot)) : nullptr;
}

bool callStaticOf(VM& vm, const char* cls, const char* key, std::initializer_list<Value> args = {},
                  Value* result = nullptr) {
    return callStatic(vm, loaded(vm, cls), key, args, result);
}

void resetSteps(VM& vm) {
    // The game's cache of opened record stores: emptied, so the restored
    // files are read again.
    if (Value* store = staticSlot(vm, "com/pqm/io/XFile", "store", "Ljava/util/Hashtable;"))
        if (store->ref && store->ref->kind == Kind::Hash) static_cast<Hash*>(store->ref)->clear();

    callStaticOf(vm, "ak", "c:()V");
    if (Value* q = staticSlot(vm, "bd", "q", "Z")) q->i = 0;

    bool inMatch = false;
    if (Value* mode = staticSlot(vm, "u", "a", "I"); mode && mode->i == 3) inMatch = true;
    else if (Value* player = staticSlot(vm, "u", "a", "Lb;")) inMatch = player->ref != nullptr;

    if (Value* menu = staticSlot(vm, "ck", "a", "Lck;"); menu && menu->ref) {
        callVirtual(vm, menu->ref, "a:(Z)V", {intValue(0)});
        menu->ref = nullptr;
    }

    const bool hasWorldClass = loaded(vm, "u") != nullptr;
    Value* world = hasWorldClass ? staticSlot(vm, "u", "a", "Lu;") : nullptr;
    if (world && world->ref) {
        Object* w = world->ref;
        callVirtual(vm, w, "k:()V", {});
        if (inMatch) {
            if (Value* c = staticSlot(vm, "u", "c", "B"); c && int8_t(c->i) > 2) c->i = 0;
            callVirtual(vm, w, "a:(I)V", {intValue(1)});
            return;
        }
    } else if (inMatch) {
        return;
    }

    // Back to the title screen.
    callStaticOf(vm, "bg", "a:()V");
    Value title{};
    if (callStaticOf(vm, "bg", "a:()Lbg;", {}, &title) && title.ref) {
        if (Value* b = instanceSlot(title.ref, "b", "Lg;")) b->ref = nullptr;
        if (Value* l = instanceSlot(title.ref, "l", "B")) l->i = 3;
    }
    if (Value* hud = staticSlot(vm, "bd", "a", "Lbd;"); hud && hud->ref)
        if (Value* g = instanceSlot(hud->ref, "g", "Z")) g->i = 1;
    callStaticOf(vm, "ak", "b:(B)V", {intValue(1)});
    callStaticOf(vm, "ak", "a:()V");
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
