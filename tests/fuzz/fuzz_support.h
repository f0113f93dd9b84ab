// What the fuzz harnesses share: the VM's fatal path turned into an
// exception (a refused input is a defined outcome, not a finding), and a VM
// renewed now and then so that what inputs load does not pile up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "midp/midp.h"
#include "vm/host.h"
#include "vm/vm.h"

namespace zr::fuzz {

struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void throwFatal(const std::string& m) { throw Fatal(m); }

// A VM with the built-in classes and no data directory, renewed every
// `every` calls; fatal errors throw Fatal.
inline VM& freshVm(long every = 500) {
    static std::unique_ptr<VM> vm;
    static long calls = 0;
    if (!vm || calls++ % every == 0) {
        host::setFatalMessageBoxEnabled(false);
        g_fatalHook = throwFatal;
        vm = std::make_unique<VM>();
        vm->init("", {registerClassLibrary});
    }
    return *vm;
}

}  // namespace zr::fuzz
