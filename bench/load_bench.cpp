// Class loading and verification: loads every class file under each
// directory into a fresh VM, several rounds, and prints the median time
// of a round and the part of it spent verifying.
//
// zr_load_bench [-r ROUNDS] DIR...

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "midp/midp.h"
#include "vm/host.h"
#include "vm/vm.h"

using namespace zr;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int rounds = 20;
    int first = 1;
    // The "-r" option is recognised only as the first argument and only when a value follows it,
    // so a lone "-r" is taken as a directory; a ROUNDS of zero or one that atoi cannot read
    // becomes 1.
    if (argc > 2 && std::strcmp(argv[1], "-r") == 0) {
        rounds = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: zr_load_bench [-r ROUNDS] DIR...\n");
        return 2;
    }
    host::setFatalMessageBoxEnabled(false);
    printf("%-40s %8s %10s %12s %12s\n", "classes of", "classes", "KiB", "load ms", "verify ms");
    for (int d = first; d < argc; d++) {
        const std::string dir = argv[d];
        std::vector<std::string> names;
        uintmax_t bytes = 0;
        // Each class is named by its path under the directory with the extension dropped and "/"
        // separators, so DIR/a/b/C.class becomes "a/b/C"; bytes sums the file sizes for the KiB
        // column.
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file() || e.path().extension() != ".class") continue;
            std::string rel = fs::relative(e.path(), dir).replace_extension().generic_string();
            names.push_back(rel);
            bytes += e.file_size();
        }
        std::sort(names.begin(), names.end());
        std::vector<double> load, verify;
        for (int r = 0; r < rounds; r++) {
            // A new VM each round, so no class loaded in one round is already present in the next;
            // init runs before the clock starts.
            VM vm;
            vm.init(dir, {registerClassLibrary});
            const auto start = std::chrono::steady_clock::now();
            for (const std::string& n : names) vm.findClass(n);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            load.push_back(took.count());
            verify.push_back(double(vm.verifyNanos) / 1e6);
        }
        // Load and verify times are sorted separately, so the two medians printed may come from
        // different rounds; with 20 rounds the index is 10, the upper of the two middle values.
        std::sort(load.begin(), load.end());
        std::sort(verify.begin(), verify.end());
        printf("%-40s %8zu %10.1f %12.2f %12.2f\n", fs::path(dir).filename().c_str(), names.size(), double(bytes) / 1024,
               load[load.size() / 2], verify[verify.size() / 2]);
    }
    return 0;
}
