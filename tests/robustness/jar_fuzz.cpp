// Damaged game archives: every seed cut at every length, and many random
// mutations of each (flipped bits, sizes and offsets set to extremes, bytes
// overwritten), go through the archive harness (fuzz/fuzz_jar.cpp), which
// aborts when an archive opens but does not read back, or is refused
// without a reason. Built with AddressSanitizer, so a read past a buffer or
// a stray write fails the run too.
//
// jar_fuzz [--cases N] SEED...   (files or directories of seeds)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void run(const std::vector<uint8_t>& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

// Offsets where zip records begin ("PK" followed by a record kind): their
// size and offset fields are what a damaged archive gets wrong.
std::vector<size_t> recordStarts(const std::vector<uint8_t>& b) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 4 <= b.size(); i++)
        if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] < 9 && b[i + 3] < 9) at.push_back(i);
    return at;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    long cases = 20000;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--cases") == 0 && i + 1 < argc) {
            cases = std::atol(argv[++i]);
            continue;
        }
        const fs::path p = argv[i];
        if (fs::is_directory(p)) {
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file()) seeds.push_back(readFile(e.path()));
        } else if (fs::is_regular_file(p)) {
            seeds.push_back(readFile(p));
        }
    }
    if (seeds.empty()) {
        fprintf(stderr, "jar_fuzz: no seeds\n");
        return 2;
    }

    long runs = 0;
    for (const std::vector<uint8_t>& seed : seeds) {
        run(seed);
        // Cut short at every length (every 16th for a large seed).
        const size_t step = seed.size() > 4096 ? 16 : 1;
        for (size_t n = 0; n < seed.size(); n += step, runs++) run(std::vector<uint8_t>(seed.begin(), seed.begin() + long(n)));
    }

    std::mt19937 rng(20261213);
    for (long c = 0; c < cases; c++, runs++) {
        std::vector<uint8_t> b = seeds[rng() % seeds.size()];
        if (b.empty()) continue;
        const std::vector<size_t> records = recordStarts(b);
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; e++) {
            switch (rng() % 3) {
            case 0:  // a flipped bit anywhere
                b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
                break;
            case 1: {  // a field of a record set to an extreme
                if (records.empty()) break;
                const size_t at = records[rng() % records.size()] + 4 + 2 * (rng() % 22);
                static const uint32_t kExtremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF};
                const uint32_t v = kExtremes[rng() % std::size(kExtremes)];
                for (int k = 0; k < 4 && at + size_t(k) < b.size(); k++) b[at + size_t(k)] = uint8_t(v >> (8 * k));
                break;
            }
            default:  // a run of random bytes
                for (size_t at = rng() % b.size(), k = 0; k < 8 && at < b.size(); k++, at++) b[at] = uint8_t(rng());
                break;
            }
        }
        run(b);
    }
    printf("jar_fuzz: %ld archives, no fault\n", runs);
    return 0;
}
