// Class files: the reader, the checks of the loader, and lookups over what
// it accepted. A refused file ends in the fatal path.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zr::VM& vm = zr::fuzz::freshVm();
    static long n = 0;
    try {
        zr::ClassInfo* c = vm.defineClass("Fuzz" + std::to_string(n++), std::vector<uint8_t>(data, data + size));
        for (auto& m : c->methods) vm.findMethod(c, m->name + ":" + m->desc);
        vm.isSubclass(c, vm.objectClass);
    } catch (const zr::fuzz::Fatal&) {
    }
    return 0;
}
