// A VM for tests: built over a directory of class files, with a main thread
// context, holding the global lock, and with fatal errors turned into
// FatalError exceptions instead of the process exit.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "vm/vm.h"

namespace zr::test {

struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Directory of the compiled fixtures of one group (tests/java/<group>).
std::string fixtureDir(const std::string& group);

class TestVM {
public:
    explicit TestVM(const std::string& classDir = fixtureDir("vm"));
    ~TestVM();

    VM vm;
    ThreadCtx* ctx = nullptr;

    // Calls a static method; rethrows a Java exception as JavaThrow.
    Value call(const std::string& cls, const std::string& key, std::initializer_list<Value> args = {});
    // Same, returning the exception's description or "" when none escaped.
    std::string callCatching(const std::string& cls, const std::string& key, std::initializer_list<Value> args = {});
    // Java string of a result.
    static std::string str(Value v) { return getStrUtf8(v.ref); }
    // Waits (lock released) until every Java thread has finished.
    void joinThreads();
};

inline Value I(int32_t v) {
    Value x;
    x.j = 0;
    x.i = v;
    return x;
}
inline Value L(int64_t v) {
    Value x;
    x.j = v;
    return x;
}
inline Value R(Object* o) {
    Value x;
    x.ref = o;
    return x;
}

}  // namespace zr::test
