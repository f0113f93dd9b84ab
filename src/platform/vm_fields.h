// Reading and writing the game's own fields from native code, by class name
// and field name. The game's classes carry either short obfuscated names
// ("a") or longer ones with a type prefix ("var_int_a"); each accessor tries
// the name as given, then the name without its prefix: "var_int_" for the
// int accessors, "var_boolean_" for the boolean ones, else plain "var_".
//
// Static accessors look only at classes already loaded (they never load a
// class or run an initialiser) and only at the class's own fields. Nothing
// missing is an error: reads give their default, writes do nothing. All run
// with the global lock held.
#pragma once

#include <string>

namespace zr {

struct VM;
struct Object;

// Static int field; `def` when the class is not loaded or has no such field.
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

}  // namespace zr
