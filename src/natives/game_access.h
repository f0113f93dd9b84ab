// Typed access to the game's own classes, fields and methods by member key
// ("h:B", "a:(I)V"), for the native replacements of game methods and the
// cheat menu. Unlike vm_fields.h these take exact keys (the obfuscated
// classes overload one short name across types) and reach inherited
// members too.
//
// Nothing missing is an error: lookups give null and the caller skips the
// step that needed it. Every slot handed out has been checked against the
// length of the vector it lives in. All of it runs with the global lock held.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vm/object.h"

namespace zr {

struct VM;
struct ClassInfo;
struct Method;

// An object of a game class without a native kind (not an array, string,
// image...): the only kind whose slots the game's fields live in.
inline bool isPlainInstance(const Object* o) { return o && o->kind == Kind::Instance; }

// The class, read from the data directory on first use; null when absent.
// Loading does not run the class's initialiser.
ClassInfo* gameClass(VM& vm, const char* name);
// The class only when already loaded, else null: never reads a file nor
// runs an initialiser.
ClassInfo* loadedGameClass(VM& vm, const char* name);

// The slot index of a field of `cls` (or a superclass), or -1 when the class
// is null, the field is missing or it is not of the wanted sort.
int32_t gameFieldSlot(VM& vm, ClassInfo* cls, const char* key, bool isStatic);

// A static slot, or null (missing class or field, slot out of range). With
// `init` the class is initialised first, as a getstatic in the game's own
// code would.
Value* gameStatic(VM& vm, ClassInfo* cls, const char* key, bool init = true);
Value* gameStatic(VM& vm, const char* cls, const char* key, bool init = true);
// The static slot of an index found earlier with gameFieldSlot.
Value* staticAt(ClassInfo* cls, int32_t slot);

// An instance slot of `obj` for a field looked up from `cls` (obj's own
// class when null); null unless obj is a plain instance with such a field.
Value* gameField(VM& vm, Object* obj, ClassInfo* cls, const char* key);
Value* gameField(VM& vm, Object* obj, const char* key);
// The instance slot of an index found earlier with gameFieldSlot.
Value* fieldAt(Object* obj, int32_t slot);

// Calls a static method (after its class's initialiser, as invokestatic
// does); false when the class or method is missing. Java exceptions pass.
bool callStatic(VM& vm, ClassInfo* cls, const char* key, std::initializer_list<Value> args, Value* result = nullptr);
// Calls a method on obj with dispatch on obj's class; false when obj is
// null or its class has no such method.
bool callVirtual(VM& vm, Object* obj, const char* key, std::initializer_list<Value> args, Value* result = nullptr);

inline Value intValue(int32_t v) {
    Value x;
    x.j = 0;
    x.i = v;
    return x;
}
inline Value refValue(Object* o) {
    Value x;
    x.ref = o;
    return x;
}

}  // namespace zr
