// The core class library: natives of java.lang, java.util and java.io, and
// the helpers they share. Each source file ends in its table of
// key → function; registerCoreNatives enters them all.
#pragma once

#include <cstddef>
#include <string>

#include "vm/vm.h"

namespace zr {

struct NativeEntry {
    const char* key;  // class name, '.', method name, ':', descriptor
    NativeFn fn;
};

template <size_t N>
void registerTable(VM& vm, const NativeEntry (&table)[N]) {
    for (const NativeEntry& e : table) vm.natives[e.key] = e.fn;
}

// java.lang, java.util, java.io and the game-method bridge, entered by the
// per-file registrations below in this order.
void registerCoreNatives(VM& vm);
void registerJavaLangObject(VM& vm);
void registerJavaLangString(VM& vm);
void registerJavaLangSystem(VM& vm);
void registerJavaLangFloat(VM& vm);
void registerJavaLangThread(VM& vm);
void registerJavaUtil(VM& vm);
void registerJavaIo(VM& vm);
void registerGameHooks(VM& vm);

// What String.valueOf and StringBuffer.append print for a float or double.
std::string javaFloatText(float x);
std::string javaDoubleText(double x);

// For installers of host interfaces (tables of function pointers whose null
// members keep a default): takes `given` unless it is null.
template <class F>
inline void keepGiven(F& member, F given) {
    if (given) member = given;
}

// The receiver (or a required argument), or NullPointerException.
template <class T = Object>
inline T* nonNull(VM& vm, Object* o) {
    if (!o) vm.npe();
    return static_cast<T*>(o);
}

}  // namespace zr
