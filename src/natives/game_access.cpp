// Field and method access to the game's classes by member key.

#include "natives/game_access.h"

#include <string>

#include "vm/vm.h"

namespace zr {

ClassInfo* gameClass(VM& vm, const char* name) { return vm.findClass(name); }

ClassInfo* loadedGameClass(VM& vm, const char* name) {
    auto it = vm.classes.find(name);
    return it == vm.classes.end() ? nullptr : it->second;
}

int32_t gameFieldSlot(VM& vm, ClassInfo* cls, const char* key, bool isStatic) {
    if (!cls) return -1;
    FieldInfo* f = vm.findField(cls, key);
    if (!f || f->isStatic != isStatic) return -1;
    return int32_t(f->slot);
}

Value* staticAt(ClassInfo* cls, int32_t slot) {
    if (!cls || slot < 0 || size_t(slot) >= cls->statics.size()) return nullptr;
    return &cls->statics[size_t(slot)];
}

Value* gameStatic(VM& vm, ClassInfo* cls, const char* key, bool init) {
    if (!cls) return nullptr;
    FieldInfo* f = vm.findField(cls, key);
    if (!f || !f->isStatic) return nullptr;
    // An inherited static lives in the class that declares it.
    ClassInfo* owner = f->owner ? f->owner : cls;
    if (init && owner->initState != kClassInitialised) vm.initClass(owner);
    return staticAt(owner, int32_t(f->slot));
}

Value* gameStatic(VM& vm, const char* cls, const char* key, bool init) {
    return gameStatic(vm, gameClass(vm, cls), key, init);
}

Value* fieldAt(Object* obj, int32_t slot) {
    if (!isPlainInstance(obj) || slot < 0 || uint32_t(slot) >= obj->cls->instanceSlots) return nullptr;
    return &slotsOf(obj)[slot];
}

Value* gameField(VM& vm, Object* obj, ClassInfo* cls, const char* key) {
    if (!isPlainInstance(obj)) return nullptr;
    return fieldAt(obj, gameFieldSlot(vm, cls ? cls : obj->cls, key, false));
}

Value* gameField(VM& vm, Object* obj, const char* key) { return gameField(vm, obj, nullptr, key); }

namespace {

// Argument slots for a call: receiver (when any) and the given values, with
// spare room the interpreter may use for the callee's frame set-up.
constexpr size_t kMaxArgs = 12;

}  // namespace

bool callStatic(VM& vm, ClassInfo* cls, const char* key, std::initializer_list<Value> args, Value* result) {
    if (!cls) return false;
    Method* m = vm.findMethod(cls, key);
    if (!m || !m->isStatic) return false;
    if (m->owner->initState != kClassInitialised) vm.initClass(m->owner);
    Value a[kMaxArgs + 2] = {};
    size_t n = 0;
    for (const Value& v : args)
        if (n < kMaxArgs) a[n++] = v;
    Value unused{};
    vm.invoke(m, a, result ? result : &unused);
    return true;
}

bool callVirtual(VM& vm, Object* obj, const char* key, std::initializer_list<Value> args, Value* result) {
    if (!obj || !obj->cls) return false;
    Method* m = vm.findMethod(obj->cls, key);
    if (!m || m->isStatic) return false;
    Value a[kMaxArgs + 2] = {};
    a[0].ref = obj;
    size_t n = 1;
    for (const Value& v : args)
        if (n < kMaxArgs) a[n++] = v;
    Value unused{};
    vm.invoke(m, a, result ? result : &unused);
    return true;
}

}  // namespace zr
