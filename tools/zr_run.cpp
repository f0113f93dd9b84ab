// zr_run [--gc-stress] CLASSDIR CLASS [ARGS...]
//
// Runs `public static void main(String[])` of CLASS from the class files in
// CLASSDIR on this VM, without window or audio. Standard output carries only
// what the program prints; the VM's own log lines go to standard error. The run ends when main has
// returned and every Java thread it started has finished. Exit status: 0
// after a normal end, 1 after an uncaught exception in main (its
// description goes to standard error), 2 after a fatal VM error.
// --gc-stress collects before every allocation instruction (slow; it finds
// objects that native code forgot to keep reachable).

#include <cstdio>
#include <string>

#include "midp/midp.h"
#include "vm/host.h"
#include "vm/log.h"
#include "vm/vm.h"

int main(int argc, char** argv) {
    using namespace zr;
    bool gcStress = false;
    if (argc > 1 && std::string(argv[1]) == "--gc-stress") {
        gcStress = true;
        argv++;
        argc--;
    }
    if (argc < 3) {
        fprintf(stderr, "uso: zr_run [--gc-stress] PASTA_DE_CLASSES CLASSE [ARGUMENTOS...]\n");
        return 2;
    }
    host::setFatalMessageBoxEnabled(false);
    bootLogToStderr(true);

    VM& vm = *new VM();  // threads may outlive main; the process ends with it
    if (gcStress) vm.gcStress = true;
    vm.init(argv[1], {registerClassLibrary});
    ThreadCtx* ctx = new ThreadCtx(vm.nextThreadId++);
    vm.threads.push_back(ctx);
    vm.mainCtx = ctx;
    vm.mainThreadId = host::threadId();
    vm.gilLock();

    std::string name = argv[2];
    for (char& c : name)
        if (c == '.') c = '/';
    ClassInfo* cls = vm.mustClass(name);
    Method* main = vm.mustMethod(cls, "main:([Ljava/lang/String;)V");

    int status = 0;
    try {
        Array* args = vm.newRefArray(argc - 3);
        vm.roots.push_back(args);
        for (int i = 3; i < argc; i++) args->refs()[i - 3] = vm.newStrUtf8(argv[i]);
        vm.initClass(cls);
        Value a[1];
        a[0].ref = args;
        Value res{};
        vm.invoke(main, a, &res);
    } catch (JavaThrow& e) {
        fflush(stdout);
        fprintf(stderr, "Exception in thread \"main\" %s\n", describeThrowable(vm, e.obj).c_str());
        status = 1;
    }
    while (vm.runningThreads > 0) vm.sleepMs(5);
    fflush(stdout);
    tctx = nullptr;
    return status;
}
