// java/lang/System, Math, Integer, Runtime, Throwable and java/io/PrintStream.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "natives/natives.h"

namespace zr {

// ---- System

static void System_arraycopy(VM& vm, Value* args, Value*) {
    // Null in either array position raises the null pointer error before any type check.
    Object* so = args[0].ref;
    Object* dobj = args[2].ref;
    int32_t sp = args[1].i, dp = args[3].i, n = args[4].i;
    if (!so || !dobj) vm.npe();
    if (so->kind != Kind::Array || dobj->kind != Kind::Array) vm.throwNew("java/lang/ArrayStoreException", "");
    Array* src = static_cast<Array*>(so);
    Array* dst = static_cast<Array*>(dobj);
    // Arrays must have the same element type, since elements are copied as raw bytes.
    if (src->elemType != dst->elemType) vm.throwNew("java/lang/ArrayStoreException", "");
    // Each end of both ranges is checked in 64 bits so position plus count can't wrap past the
    // check.
    if (sp < 0 || dp < 0 || n < 0 || int64_t(sp) + n > src->length || int64_t(dp) + n > dst->length)
        vm.throwNew("java/lang/ArrayIndexOutOfBoundsException", "");
    size_t es = Array::elemSize(src->elemType);
    // Offsets are index times element size; memmove keeps overlapping copies within one array
    // correct, e.g. shifting arr[0..3) to arr[1..4).
    std::memmove(dst->data() + es * size_t(dp), src->data() + es * size_t(sp), es * size_t(n));
}

static void System_currentTimeMillis(VM&, Value*, Value* result) { result->j = int64_t(nowMs()); }

static void System_gc(VM& vm, Value*, Value*) { vm.gc(); }

static void System_getProperty(VM& vm, Value* args, Value* result) {
    // Fixed table of four properties; any other key, or a non-string key, returns null.
    static const struct {
        const char* key;
        const char* value;
    } kProps[] = {
        {"microedition.locale", "pt-BR"},
        {"microedition.platform", "j2me"},
        {"microedition.configuration", "CLDC-1.1"},
        {"microedition.profiles", "MIDP-2.0"},
    };
    result->ref = nullptr;
    Str* key = asStr(args[0].ref);
    if (!key) return;
    std::string k = toUtf8(key->s);
    // Linear search, comparing the key after converting it to UTF-8.
    for (auto& p : kProps)
        if (k == p.key) result->ref = vm.newStrUtf8(p.value);
}

// ---- Math and Integer

static void Math_abs(VM&, Value* args, Value* result) {
    int32_t v = args[0].i;
    // Negating in unsigned arithmetic avoids signed overflow, so INT32_MIN wraps back to
    // INT32_MIN.
    result->i = v < 0 ? int32_t(0u - uint32_t(v)) : v;
}

static void Math_min(VM&, Value* args, Value* result) { result->i = std::min(args[0].i, args[1].i); }
static void Math_max(VM&, Value* args, Value* result) { result->i = std::max(args[0].i, args[1].i); }

// Reads the text the way the C library's integer conversion does: leading
// blanks, a sign, then as many digits as are valid; the rest is ignored.
static int32_t parseInt(VM& vm, Object* s, int radix) {
    std::string text = getStrUtf8(s);
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, radix);
    // Throws NumberFormatException with the text when no digits were read, strtoll reports a range
    // or radix error, or the value falls outside int32; "12abc" gives 12, "3000000000" throws.
    if (end == text.c_str() || errno == ERANGE || errno == EINVAL || v < INT32_MIN || v > INT32_MAX)
        vm.throwNew("java/lang/NumberFormatException", text);
    return int32_t(v);
}

static void Integer_parseInt(VM& vm, Value* args, Value* result) { result->i = parseInt(vm, args[0].ref, 10); }

static void Integer_parseInt_radix(VM& vm, Value* args, Value* result) {
    result->i = parseInt(vm, args[0].ref, args[1].i);
}

// ---- Runtime

static void Runtime_getRuntime(VM& vm, Value*, Value* result) {
    // The single Runtime object is created on first call and pushed onto vm.roots so the collector
    // keeps it alive; later calls return the same object.
    if (!vm.runtimeObj) {
        vm.runtimeObj = vm.alloc<PlainObject>(vm.mustClass("java/lang/Runtime"), Kind::Plain);
        vm.roots.push_back(vm.runtimeObj);
    }
    result->ref = vm.runtimeObj;
}

static void Runtime_gc(VM& vm, Value*, Value*) { vm.gc(); }

// ---- Throwable: slot 0 holds the message

static void Throwable_init(VM& vm, Value* args, Value*) { nonNull(vm, args[0].ref); }

static void Throwable_init_message(VM& vm, Value* args, Value*) {
    Object* t = nonNull(vm, args[0].ref);
    // The message is stored only when the class has instance slots; otherwise it is dropped.
    if (t->cls->instanceSlots) slotsOf(t)[0].ref = args[1].ref;
}

static void Throwable_getMessage(VM& vm, Value* args, Value* result) {
    Object* t = nonNull(vm, args[0].ref);
    // Reads slot 0 back, or null for a class without instance slots.
    result->ref = t->cls->instanceSlots ? slotsOf(t)[0].ref : nullptr;
}

static void Throwable_toString(VM& vm, Value* args, Value* result) {
    // Only the class name is returned; the message is not included.
    result->ref = vm.newStrUtf8(nonNull(vm, args[0].ref)->cls->name);
}

static void Throwable_printStackTrace(VM&, Value* args, Value*) {
    // Writes the class name to stderr; a null receiver prints nothing.
    if (Object* t = args[0].ref) fprintf(stderr, "[Exception] %s\n", t->cls->name.c_str());
}

// ---- PrintStream: every stream is standard output

static void printLine(const std::string& s) {
    // Writes the bytes as they are, then a newline; the stream object itself is never read.
    fwrite(s.data(), 1, s.size(), stdout);
    fputc('\n', stdout);
}

static void PrintStream_println_string(VM&, Value* args, Value*) { printLine(getStrUtf8(args[1].ref)); }

// Null prints "null", strings print directly, and any other object prints the text its toString
// returns.
static void PrintStream_println_object(VM& vm, Value* args, Value*) {
    Object* o = args[1].ref;
    if (!o) return printLine("null");
    if (Str* s = asStr(o)) return printLine(toUtf8(s->s));
    Value res;
    res.ref = nullptr;
    vm.invokeVirtual(o, "toString:()Ljava/lang/String;", nullptr, 0, &res);
    printLine(getStrUtf8(res.ref));
}

// Registered together by registerJavaLangSystem; each key names the Java method its function
// handles.
static const NativeEntry kSystemNatives[] = {
    {"java/lang/System.arraycopy:(Ljava/lang/Object;ILjava/lang/Object;II)V", System_arraycopy},
    {"java/lang/System.currentTimeMillis:()J", System_currentTimeMillis},
    {"java/lang/System.gc:()V", System_gc},
    {"java/lang/System.getProperty:(Ljava/lang/String;)Ljava/lang/String;", System_getProperty},
    {"java/lang/Math.abs:(I)I", Math_abs},
    {"java/lang/Math.min:(II)I", Math_min},
    {"java/lang/Math.max:(II)I", Math_max},
    {"java/lang/Integer.parseInt:(Ljava/lang/String;)I", Integer_parseInt},
    {"java/lang/Integer.parseInt:(Ljava/lang/String;I)I", Integer_parseInt_radix},
    {"java/lang/Runtime.getRuntime:()Ljava/lang/Runtime;", Runtime_getRuntime},
    {"java/lang/Runtime.gc:()V", Runtime_gc},
    {"java/lang/Throwable.<init>:()V", Throwable_init},
    {"java/lang/Throwable.<init>:(Ljava/lang/String;)V", Throwable_init_message},
    {"java/lang/Throwable.getMessage:()Ljava/lang/String;", Throwable_getMessage},
    {"java/lang/Throwable.toString:()Ljava/lang/String;", Throwable_toString},
    {"java/lang/Throwable.printStackTrace:()V", Throwable_printStackTrace},
    {"java/io/PrintStream.println:(Ljava/lang/Object;)V", PrintStream_println_object},
    {"java/io/PrintStream.println:(Ljava/lang/String;)V", PrintStream_println_string},
};

void registerJavaLangSystem(VM& vm) { registerTable(vm, kSystemNatives); }

}  // namespace zr
