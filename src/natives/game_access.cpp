// Field and method access to the game's classes, by member key and by name.

#include "natives/game_access.h"

#include <cstdio>
#include <string>

#include "vm/vm.h"

namespace zr {

ClassInfo* gameClass(VM& vm, const char* name) { return vm.findClass(name); }

ClassInfo* loadedGameClass(VM& vm, const char* name) {
    // Reads only the vm.classes map, so a class absent from it gives null and findClass is never
    // called from here.
    auto it = vm.classes.find(name);
    return it == vm.classes.end() ? nullptr : it->second;
}

// Returns -1 for a null class, a missing key, or a field of the other sort; staticAt and fieldAt
// turn -1 into null.
int32_t gameFieldSlot(VM& vm, ClassInfo* cls, const char* key, bool isStatic) {
    if (!cls) return -1;
    FieldInfo* f = vm.findField(cls, key);
    if (!f || f->isStatic != isStatic) return -1;
    return int32_t(f->slot);
}

Value* staticAt(ClassInfo* cls, int32_t slot) {
    // A negative slot, including the -1 from gameFieldSlot, or one past the statics vector gives
    // null rather than an out-of-range pointer.
    if (!cls || slot < 0 || size_t(slot) >= cls->statics.size()) return nullptr;
    return &cls->statics[size_t(slot)];
}

Value* gameStatic(VM& vm, ClassInfo* cls, const char* key, bool init) {
    if (!cls) return nullptr;
    FieldInfo* f = vm.findField(cls, key);
    if (!f || !f->isStatic) return nullptr;
    // An inherited static lives in the class that declares it.
    ClassInfo* owner = f->owner ? f->owner : cls;
    // Only the owner is initialised. It is skipped once its state is kClassInitialised, so
    // repeated reads do not re-run it.
    if (init && owner->initState != kClassInitialised) vm.initClass(owner);
    return staticAt(owner, int32_t(f->slot));
}

Value* gameStatic(VM& vm, const char* cls, const char* key, bool init) {
    return gameStatic(vm, gameClass(vm, cls), key, init);
}

Value* fieldAt(Object* obj, int32_t slot) {
    // The slot is checked against the object's own class's instanceSlots, whichever class the
    // field was looked up from.
    if (!isPlainInstance(obj) || slot < 0 || uint32_t(slot) >= obj->cls->instanceSlots) return nullptr;
    return &slotsOf(obj)[slot];
}

Value* gameField(VM& vm, Object* obj, ClassInfo* cls, const char* key) {
    if (!isPlainInstance(obj)) return nullptr;
    // With a null cls the lookup starts at the object's own class.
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
    // Zeroed so that unused argument slots and the spare room hold no stale values. Given values
    // past kMaxArgs are not copied.
    Value a[kMaxArgs + 2] = {};
    size_t n = 0;
    for (const Value& v : args)
        if (n < kMaxArgs) a[n++] = v;
    // A null result still gives invoke somewhere to write the return value.
    Value unused{};
    vm.invoke(m, a, result ? result : &unused);
    return true;
}

bool callVirtual(VM& vm, Object* obj, const char* key, std::initializer_list<Value> args, Value* result) {
    if (!obj || !obj->cls) return false;
    Method* m = vm.findMethod(obj->cls, key);
    if (!m || m->isStatic) return false;
    Value a[kMaxArgs + 2] = {};
    // The receiver takes slot 0, so at most kMaxArgs - 1 given values follow it.
    a[0].ref = obj;
    size_t n = 1;
    for (const Value& v : args)
        if (n < kMaxArgs) a[n++] = v;
    Value unused{};
    vm.invoke(m, a, result ? result : &unused);
    return true;
}

// ---- by name and descriptor

namespace {

// rfind from position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The name without the long-name prefix its descriptor implies, or empty
// when it carries none.
std::string shortNameOf(const std::string& name, const std::string& desc) {
    // Example: "var_int_a" with "I" gives "a". "var_boolean_x" with "I" fails the typed prefix and
    // falls to "var_", giving "boolean_x". A plain "a" gives empty, so no second lookup is made.
    const char* typed = desc == "I" ? "var_int_" : desc == "Z" ? "var_boolean_" : nullptr;
    if (typed && startsWith(name, typed)) return name.substr(std::char_traits<char>::length(typed));
    if (startsWith(name, "var_")) return name.substr(4);
    return {};
}

bool isRefDesc(char t) { return t == 'L' || t == '['; }

bool sameKind(const std::string& a, const std::string& b) {
    // "I" and "I" match, "Lcj;" and "[B" match as both references, "I" and "Z" do not, and an
    // empty descriptor matches nothing.
    return !a.empty() && !b.empty() && (a[0] == b[0] || (isRefDesc(a[0]) && isRefDesc(b[0])));
}

FieldInfo* declared(ClassInfo* c, const std::string& name, bool isStatic, bool (*descMatches)(const std::string&, const std::string&),
                    const std::string& desc) {
    for (FieldInfo& f : c->fields)
        if (f.isStatic == isStatic && f.name == name && descMatches(f.desc, desc)) return &f;
    return nullptr;
}

bool sameDesc(const std::string& a, const std::string& b) { return a == b; }

}  // namespace

FieldInfo* findGameField(ClassInfo* cls, const std::string& name, const std::string& desc, FieldScope scope,
                         FieldFallback fallback) {
    const bool isStatic = scope == FieldScope::OwnStatic;
    // A static search stops after the given class, while an instance search climbs each superclass
    // until super is null.
    const auto next = [isStatic](ClassInfo* c) { return isStatic ? nullptr : c->super; };
    const std::string shortName = fallback == FieldFallback::LongName ? shortNameOf(name, desc) : std::string();
    // A null cls skips the loop and yields null. Each class is tried with the exact name, then the
    // short name, before moving up.
    for (ClassInfo* c = cls; c; c = next(c)) {
        if (FieldInfo* f = declared(c, name, isStatic, sameDesc, desc)) return f;
        if (!shortName.empty())
            if (FieldInfo* f = declared(c, shortName, isStatic, sameDesc, desc)) return f;
    }
    // Reached only when no class matched the exact descriptor, so an exact match in a farther
    // class beats a same-kind one nearer.
    if (fallback == FieldFallback::SameKind)
        for (ClassInfo* c = cls; c; c = next(c))
            if (FieldInfo* f = declared(c, name, isStatic, sameKind, desc)) return f;
    return nullptr;
}

namespace {

// The static slot of the first match in a loaded class, or null.
Value* loadedStatic(VM& vm, const std::string& cls, const std::string& name, const std::string& desc) {
    ClassInfo* c = loadedGameClass(vm, cls.c_str());
    FieldInfo* f = findGameField(c, name, desc, FieldScope::OwnStatic, FieldFallback::LongName);
    // The slot indexes c's own statics, as the OwnStatic search never leaves c.
    return f ? staticAt(c, int32_t(f->slot)) : nullptr;
}

}  // namespace

int getVmStaticInt(VM& vm, const std::string& cls, const std::string& field, int def) {
    Value* v = loadedStatic(vm, cls, field, "I");
    return v ? v->i : def;
}

void setVmStaticInt(VM& vm, const std::string& cls, const std::string& field, int value) {
    Value* v = loadedStatic(vm, cls, field, "I");
    if (!v) return;
    const int old = v->i;
    v->i = value;
    // The log line shows the value before and after the write, and only when a field was found.
    printf("[Viewport] %s.%s:I (%d -> %d)\n", cls.c_str(), field.c_str(), old, value);
}

void setVmStaticBool(VM& vm, const std::string& cls, const std::string& field) {
    if (Value* v = loadedStatic(vm, cls, field, "Z")) v->i = 1;
}

Object* getVmStaticObjectByDesc(VM& vm, const std::string& cls, const std::string& field, const std::string& desc) {
    // A primitive or empty descriptor is rejected before any lookup, so v->ref is only read from
    // reference fields.
    if (desc.empty() || !isRefDesc(desc[0])) return nullptr;
    Value* v = loadedStatic(vm, cls, field, desc);
    return v ? v->ref : nullptr;
}

void setVmInstanceBool(Object* obj, const std::string& field) {
    if (!isPlainInstance(obj)) return;
    // fieldAt still checks the found slot against the object's instanceSlots before the write.
    if (FieldInfo* f = findGameField(obj->cls, field, "Z", FieldScope::Instance, FieldFallback::LongName))
        if (Value* v = fieldAt(obj, int32_t(f->slot))) v->i = 1;
}

}  // namespace zr
