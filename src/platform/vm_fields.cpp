// Field accessors by name, with the short/long name aliases of the game's
// classes.

#include "platform/vm_fields.h"

#include <cstdio>

#include "natives/game_access.h"
#include "vm/vm.h"

namespace zr {

namespace {

// The names to try, in order: as given, then without the typed prefix (or,
// failing that, without "var_").
struct Candidates {
    std::string names[2];
    int count = 1;
};

Candidates candidatesOf(const std::string& name, const char* typedPrefix) {
    Candidates c;
    c.names[0] = name;
    const std::string typed = typedPrefix ? typedPrefix : "";
    if (!typed.empty() && name.rfind(typed, 0) == 0) c.names[c.count++] = name.substr(typed.size());
    else if (name.rfind("var_", 0) == 0) c.names[c.count++] = name.substr(4);
    return c;
}

// The first of the class's own static fields of descriptor `desc` named
// like a candidate, trying the candidates in order.
FieldInfo* ownStatic(ClassInfo* cls, const std::string& name, const char* typedPrefix, const std::string& desc) {
    const Candidates cands = candidatesOf(name, typedPrefix);
    for (int i = 0; i < cands.count; i++)
        for (FieldInfo& f : cls->fields)
            if (f.isStatic && f.name == cands.names[i] && f.desc == desc) return &f;
    return nullptr;
}

// The static slot of the first match, or null when there is none or its
// slot lies outside the class's statics.
Value* staticSlot(VM& vm, const std::string& cls, const std::string& name, const char* typedPrefix,
                  const std::string& desc) {
    ClassInfo* c = loadedGameClass(vm, cls.c_str());
    if (!c) return nullptr;
    FieldInfo* f = ownStatic(c, name, typedPrefix, desc);
    if (!f || f->slot >= c->statics.size()) return nullptr;
    return &c->statics[f->slot];
}

}  // namespace

int getVmStaticInt(VM& vm, const std::string& cls, const std::string& field, int def) {
    Value* v = staticSlot(vm, cls, field, "var_int_", "I");
    return v ? v->i : def;
}

void setVmStaticInt(VM& vm, const std::string& cls, const std::string& field, int value) {
    Value* v = staticSlot(vm, cls, field, "var_int_", "I");
    if (!v) return;
    const int old = v->i;
    v->i = value;
    printf("[Viewport] %s.%s:I (%d -> %d)\n", cls.c_str(), field.c_str(), old, value);
}

void setVmStaticBool(VM& vm, const std::string& cls, const std::string& field) {
    if (Value* v = staticSlot(vm, cls, field, "var_boolean_", "Z")) v->i = 1;
}

Object* getVmStaticObjectByDesc(VM& vm, const std::string& cls, const std::string& field, const std::string& desc) {
    if (desc.empty() || (desc[0] != 'L' && desc[0] != '[')) return nullptr;
    Value* v = staticSlot(vm, cls, field, nullptr, desc);
    return v ? v->ref : nullptr;
}

void setVmInstanceBool(Object* obj, const std::string& field) {
    if (!obj || obj->kind != Kind::Instance) return;
    const Candidates cands = candidatesOf(field, "var_boolean_");
    for (ClassInfo* c = obj->cls; c; c = c->super)
        for (int i = 0; i < cands.count; i++)
            for (FieldInfo& f : c->fields) {
                if (f.isStatic || f.desc != "Z" || f.name != cands.names[i]) continue;
                if (f.slot < obj->cls->instanceSlots) slotsOf(obj)[f.slot].i = 1;
                return;
            }
}

}  // namespace zr
