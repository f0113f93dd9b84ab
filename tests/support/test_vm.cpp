/*
 * Sets up and tears down the test VM. The constructor sends fatal errors to a FatalError throw,
 * turns the message box off, initialises the VM with the class library, registers one main thread
 * context and takes the global lock. The destructor waits for Java threads, then undoes those
 * steps. call resolves and initialises a class before invoking a static method, and callCatching
 * turns an escaping JavaThrow into its description.
 */
#include "support/test_vm.h"

#include <vector>

#include "midp/midp.h"
#include "vm/host.h"

namespace zr::test {

std::string fixtureDir(const std::string& group) { return std::string(ZR_JAVA_OUT) + "/" + group; }

static void throwFatal(const std::string& msg) { throw FatalError(msg); }

TestVM::TestVM(const std::string& classDir) {
    g_fatalHook = throwFatal;
    host::setFatalMessageBoxEnabled(false);
    vm.init(classDir, {registerClassLibrary});
    ctx = new ThreadCtx(vm.nextThreadId++);
    vm.threads.push_back(ctx);
    vm.mainCtx = ctx;
    vm.mainThreadId = host::threadId();
    vm.gilLock();
}

TestVM::~TestVM() {
    joinThreads();
    tctx = nullptr;
    vm.gilUnlock();
    vm.threads.clear();
    delete ctx;
    // A later test in the same process (a death test of the real fatal
    // path) must see the program's behaviour again.
    g_fatalHook = nullptr;
}

void TestVM::joinThreads() {
    while (vm.runningThreads > 0) vm.sleepMs(2);
}

Value TestVM::call(const std::string& cls, const std::string& key, std::initializer_list<Value> args) {
    ClassInfo* c = vm.mustClass(cls);
    Method* m = vm.mustMethod(c, key);
    vm.initClass(c);
    std::vector<Value> a(args);
    a.resize(a.size() + 2);
    Value res;
    // All of res is zeroed first, so a void method, or one that writes only a narrower member,
    // returns a Value with no stale bits.
    res.j = 0;
    vm.invoke(m, a.data(), &res);
    return res;
}

std::string TestVM::callCatching(const std::string& cls, const std::string& key, std::initializer_list<Value> args) {
    try {
        call(cls, key, args);
    } catch (JavaThrow& e) {
        return describeThrowable(vm, e.obj);
    }
    return "";
}

}  // namespace zr::test
