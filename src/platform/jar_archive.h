// The game's archive (a .jar, which is a zip file) read in place, as a data
// directory: the player keeps the one file the game came as.
//
// The whole archive is read into memory and checked when it is opened — its
// directory against the local headers, the entry names, every entry's bytes
// against their checksum, the sizes and ratios — so a damaged,
// truncated or foreign file is refused at start-up with its reason instead
// of failing later halfway through a class. Entries are read whole; reads
// may come from any thread (Java threads under the global lock, the main
// thread's own assets) and are serialised inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct zip zip_t;

namespace zr {

class JarArchive {
public:
    // An entry larger than this, or an archive whose entries add up to more
    // than kMaxTotalBytes, is refused: no game archive comes near, and a
    // hostile one must not make the host allocate what it claims.
    static constexpr uint64_t kMaxEntryBytes = 64u << 20;
    static constexpr uint64_t kMaxTotalBytes = 512u << 20;
    // An entry above kBombFloorBytes that expands more than kMaxRatio times
    // is a zip bomb: the game's pictures, sounds and classes compress a few
    // times at most.
    static constexpr uint64_t kBombFloorBytes = 1u << 20;
    static constexpr uint64_t kMaxRatio = 100;

    // The archive at `path`, or null with the reason in `error`.
    static std::unique_ptr<JarArchive> open(const std::string& path, std::string& error);
    // The same over bytes in memory (copied; a file is read whole first).
    static std::unique_ptr<JarArchive> openMemory(const uint8_t* data, size_t size, std::string& error);
    ~JarArchive();
    JarArchive(const JarArchive&) = delete;
    JarArchive& operator=(const JarArchive&) = delete;

    // The bytes of the file entry `name` ("rpg/RPGQuest.class"; no leading
    // '/'); false when there is no such file (a directory entry is none).
    bool read(const std::string& name, std::vector<uint8_t>& out);
    // The names of the file entries, in the archive's order.
    const std::vector<std::string>& names() const { return names_; }

private:
    JarArchive() = default;
    static std::unique_ptr<JarArchive> fromBytes(std::vector<uint8_t> bytes, std::string& error);
    bool check(std::string& error);

    std::vector<uint8_t> memory_;  // the bytes of an in-memory archive, for its lifetime
    zip_t* zip_ = nullptr;
    std::vector<std::string> names_;
    std::mutex mutex_;  // libzip's archive handle is not for two threads at once
};

}  // namespace zr
