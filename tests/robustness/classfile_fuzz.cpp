// Truncated and mutated class files: every one must load, or end through
// the VM's fatal path with a message the loader defines. Every case runs in
// process with the fatal path turned into an exception, so anything else
// that escapes (a native exception, which would abort the host with status
// 134) ends this run; one case in kForkEvery also runs in a child process
// with the real fatal path, whose exit status must be 0 or 2. Built with
// AddressSanitizer, so a read past a buffer or a stray write fails it too.
//
// classfile_fuzz CLASSDIR [CASES]

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "midp/midp.h"
#include "vm/host.h"
#include "vm/vm.h"

namespace {

constexpr long kForkEvery = 50;  // a child costs tens of milliseconds under the sanitizer

struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void throwFatal(const std::string& m) { throw Fatal("[FATAL] " + m); }

void loadCase(zr::VM& vm, const std::string& name, const std::vector<uint8_t>& bytes) {
    zr::ClassInfo* c = vm.defineClass(name, bytes);
    // Lookups over what was loaded must hold up too.
    for (auto& m : c->methods) vm.findMethod(c, m->name + ":" + m->desc);
    vm.isSubclass(c, vm.objectClass);
}

bool isDefinedFatal(const std::string& m) {
    for (const char* p : {"[FATAL] classe não encontrada: ", "[FATAL] classe inválida: ", "[FATAL] tag cp desconhecida "})
        if (m.rfind(p, 0) == 0) return true;
    return false;
}

// Runs one case in a child: 0 when the class loaded, 2 when the fatal path
// ended it (its stderr line in *fatalLine), anything else is a fault.
int runCase(zr::VM& vm, const std::string& name, const std::vector<uint8_t>& bytes, std::string* fatalLine) {
    int err[2];
    if (pipe(err) != 0) return -1;
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(err[0]);
        dup2(err[1], 2);
        if (!freopen("/dev/null", "w", stdout)) _exit(3);
        zr::g_fatalHook = nullptr;
        loadCase(vm, name, bytes);
        _exit(0);
    }
    close(err[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(err[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    *fatalLine = out.substr(0, out.find('\n'));
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zr;
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const long cases = argc > 2 ? atol(argv[2]) : 20000;
    host::setFatalMessageBoxEnabled(false);
    g_fatalHook = throwFatal;

    std::vector<std::pair<std::string, std::vector<uint8_t>>> corpus;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 6 && n.substr(n.size() - 6) == ".class") {
                std::ifstream in(dir + "/" + n, std::ios::binary);
                corpus.emplace_back(n.substr(0, n.size() - 6), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
            }
        }
        closedir(d);
    }
    if (corpus.empty()) {
        fprintf(stderr, "no class files in %s\n", dir.c_str());
        return 2;
    }

    std::mt19937 rng(0xC1A55F11u);
    long loaded = 0, fatal = 0, children = 0;
    std::unique_ptr<VM> vm;
    for (long i = 0; i < cases; i++) {
        if (i % 200 == 0) {
            vm = std::make_unique<VM>();
            vm->init(dir, {registerClassLibrary});
        }
        const auto& [name, original] = corpus[size_t(i) % corpus.size()];
        std::vector<uint8_t> bytes = original;
        switch (rng() % 4) {
        case 0:  // truncation
            bytes.resize(rng() % bytes.size());
            break;
        case 1:  // a few random bytes
            for (int k = 1 + int(rng() % 4); k-- > 0;) bytes[rng() % bytes.size()] = uint8_t(rng());
            break;
        case 2:  // extreme values where counts and indexes live
            for (int k = 1 + int(rng() % 3); k-- > 0;) bytes[rng() % bytes.size()] = (rng() & 1) ? 0xFF : 0x00;
            break;
        default: {  // a chunk removed or duplicated
            size_t at = rng() % bytes.size(), len = 1 + rng() % 16;
            if (rng() & 1) bytes.erase(bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + len)));
            else bytes.insert(bytes.begin() + long(at), original.begin() + long(at), original.begin() + long(std::min(original.size(), at + len)));
        }
        }
        const std::string caseName = name + "$fuzz" + std::to_string(i);
        try {
            loadCase(*vm, caseName, bytes);
            loaded++;
        } catch (Fatal& f) {
            if (!isDefinedFatal(f.what())) {
                fprintf(stderr, "case %ld (%s): unexpected fatal message: %s\n", i, name.c_str(), f.what());
                return 1;
            }
            fatal++;
        }
        if (i % kForkEvery == 0) {
            std::string fatalLine;
            const int status = runCase(*vm, caseName + "$child", bytes, &fatalLine);
            if (status != 0 && !(status == 2 && isDefinedFatal(fatalLine))) {
                fprintf(stderr, "case %ld (%s): exit status %d, \"%s\"\n", i, name.c_str(), status, fatalLine.c_str());
                return 1;
            }
            children++;
        }
    }
    printf("%ld cases: %ld loaded, %ld ended by the fatal path; %ld exit statuses checked\n", cases, loaded, fatal,
           children);
    return 0;
}
