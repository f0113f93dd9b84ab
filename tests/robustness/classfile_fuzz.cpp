// Truncated and mutated class files: every one must load, or end in the
// loader's fatal message or reader error. Built with AddressSanitizer, so a
// read past a buffer or a stray write fails the run.
//
// classfile_fuzz CLASSDIR [CASES]

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "vm/host.h"
#include "vm/vm.h"

namespace {

struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void throwFatal(const std::string& m) { throw Fatal(m); }

bool isDefinedFatal(const std::string& m) {
    for (const char* p : {"classe não encontrada: ", "classe inválida: ", "tag cp desconhecida "})
        if (m.rfind(p, 0) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zr;
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const long cases = argc > 2 ? atol(argv[2]) : 20000;
    g_fatalHook = throwFatal;
    host::setFatalMessageBoxEnabled(false);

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
    long loaded = 0, fatal = 0, readerErrors = 0;
    std::unique_ptr<VM> vm;
    for (long i = 0; i < cases; i++) {
        if (i % 200 == 0) {
            vm = std::make_unique<VM>();
            vm->init(dir);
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
        try {
            ClassInfo* c = vm->defineClass(name + "$fuzz" + std::to_string(i), bytes);
            // Lookups over what was loaded must hold up too.
            for (auto& m : c->methods) vm->findMethod(c, m->name + ":" + m->desc);
            vm->isSubclass(c, vm->objectClass);
            loaded++;
        } catch (Fatal& f) {
            if (!isDefinedFatal(f.what())) {
                fprintf(stderr, "unexpected fatal message: %s\n", f.what());
                return 1;
            }
            fatal++;
        } catch (ClassFormatError&) {
            readerErrors++;
        }
    }
    printf("%ld cases: %ld loaded, %ld fatal, %ld reader errors\n", cases, loaded, fatal, readerErrors);
    return 0;
}
