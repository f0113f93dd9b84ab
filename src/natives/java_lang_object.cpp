// java/lang/Object and java/lang/Class.

#include <cstdio>

#include "natives/natives.h"
#include "vm/host.h"

namespace zr {

// Has no fields to set up, so the constructor body is empty.
static void Object_init(VM&, Value*, Value*) {}

// Compares references only: the result is 1 when both arguments are the same object, so two
// distinct objects with equal contents give 0.
static void Object_equals(VM&, Value* args, Value* result) { result->i = args[0].ref == args[1].ref ? 1 : 0; }

static void Object_getClass(VM& vm, Value* args, Value* result) {
    // The receiver's class is turned into its Class object by vm.classObjOf.
    result->ref = vm.classObjOf(nonNull(vm, args[0].ref)->cls);
}

static void Object_toString(VM& vm, Value* args, Value* result) {
    Object* self = nonNull(vm, args[0].ref);
    char buf[64];
    // Writes the class name, '@' and the object's address; snprintf cuts the text to fit the
    // 64-byte buffer.
    snprintf(buf, sizeof buf, "%s@%p", self->cls->name.c_str(), static_cast<void*>(self));
    result->ref = vm.newStrUtf8(buf);
}

static void Class_getName(VM& vm, Value* args, Value* result) {
    ClassObj* c = nonNull<ClassObj>(vm, args[0].ref);
    // A Class object with no class behind it gives an empty name. Slashes become dots, so
    // "java/lang/String" yields "java.lang.String".
    std::string name = c->of ? c->of->name : std::string();
    for (char& ch : name)
        if (ch == '/') ch = '.';
    result->ref = vm.newStrUtf8(name);
}

static void Class_getResourceAsStream(VM& vm, Value* args, Value* result) {
    nonNull(vm, args[0].ref);
    std::string name = getStrUtf8(args[1].ref);
    result->ref = nullptr;
    if (name.empty()) return;
    // One leading slash or backslash is dropped, so "/img/a.png" is looked up as "img/a.png".
    std::string path = (name[0] == '/' || name[0] == '\\') ? name.substr(1) : name;
    std::vector<uint8_t> bytes;
    if (!vm.dataDir.empty()) bytes = host::readAsset(vm.dataDir + "/" + path);
    // The bare path is tried when dataDir is unset or gave nothing; an empty read counts as not
    // found, so an empty file also returns null.
    if (bytes.empty()) bytes = host::readAsset(path);
    if (bytes.empty()) return;
    Bais* in = vm.alloc<Bais>(vm.mustClass("java/io/ByteArrayInputStream"), Kind::Bais);
    // The stream's buffer takes the bytes by move, with no second copy.
    in->buf = std::move(bytes);
    result->ref = in;
}

// Each key is "class.method:descriptor" and names the function that handles that Java method.
static const NativeEntry kObjectNatives[] = {
    {"java/lang/Object.<init>:()V", Object_init},
    {"java/lang/Object.equals:(Ljava/lang/Object;)Z", Object_equals},
    {"java/lang/Object.getClass:()Ljava/lang/Class;", Object_getClass},
    {"java/lang/Object.toString:()Ljava/lang/String;", Object_toString},
    {"java/lang/Class.getResourceAsStream:(Ljava/lang/String;)Ljava/io/InputStream;", Class_getResourceAsStream},
    {"java/lang/Class.getName:()Ljava/lang/String;", Class_getName},
};

void registerJavaLangObject(VM& vm) { registerTable(vm, kObjectNatives); }

}  // namespace zr
