// The one way host code reaches the game's own classes, fields and methods:
// by member key ("h:B", "a:(I)V", exact, inherited members too: the
// obfuscated classes overload one short name across types), or by name and
// descriptor with an explicit fallback rule (findGameField and the
// accessors built on it). Used by the native replacements of game methods,
// the cheat menu, the viewport refresh and the reset after a cloud restore.
//
// Nothing missing is an error: lookups give null (reads their default,
// writes nothing) and the caller skips the step that needed it. Every slot
// handed out has been checked against the length of the vector it lives
// in. All of it runs with the global lock held.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "vm/object.h"

namespace zr {

struct VM;
struct ClassInfo;
struct FieldInfo;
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

// ---- by name and descriptor

// Which fields a name may mean: the class's own static fields, or the
// instance fields of the class and then of each superclass.
enum class FieldScope { OwnStatic, Instance };

// What else a name may match when no field has exactly that name and
// descriptor. The game's classes carry either short obfuscated names ("a")
// or longer ones with a type prefix ("var_int_a").
enum class FieldFallback {
    None,
    // The name without its prefix: "var_int_" for an int, "var_boolean_"
    // for a boolean, else (or when that prefix is absent) plain "var_".
    // Tried class by class: a nearer class's match wins.
    LongName,
    // A field of that name whose descriptor is of the same kind (the same
    // primitive, or both references), after every class was searched for
    // the exact descriptor: an overload of another type is never taken.
    SameKind,
};

// The field, or null (also for a null class).
FieldInfo* findGameField(ClassInfo* cls, const std::string& name, const std::string& desc, FieldScope scope,
                         FieldFallback fallback);

// Static accessors of classes already loaded (they never load a class or
// run an initialiser), by name with the LongName fallback; reads give
// `def` when nothing matches.
int getVmStaticInt(VM& vm, const std::string& cls, const std::string& field, int def);
// Writes the first matching static int field and logs the change.
void setVmStaticInt(VM& vm, const std::string& cls, const std::string& field, int value);
// Sets the first matching static boolean field to true.
void setVmStaticBool(VM& vm, const std::string& cls, const std::string& field);
// The object in a static reference field of descriptor `desc`, or null.
Object* getVmStaticObjectByDesc(VM& vm, const std::string& cls, const std::string& field, const std::string& desc);
// Sets an instance boolean field of `obj` (its class first, then each
// superclass) to true; nothing for null or for a library object.
void setVmInstanceBool(Object* obj, const std::string& field);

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
