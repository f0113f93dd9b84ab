/*
 * Enters each core native table into the VM in a fixed order; later duplicate keys overwrite
 * earlier ones.
 */
#include "natives/natives.h"

namespace zr {

void registerCoreNatives(VM& vm) {
    registerJavaLangObject(vm);
    registerJavaLangString(vm);
    registerJavaLangSystem(vm);
    registerJavaLangFloat(vm);
    registerJavaLangThread(vm);
    registerJavaUtil(vm);
    registerJavaIo(vm);
    registerGameHooks(vm);
}

}  // namespace zr
