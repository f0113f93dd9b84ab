// Downloaded backup packages: only safe names come out, each once, at most
// 256, none empty.
#include <cstdlib>
#include <set>
#include <string>

#include "features/cloud_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<zr::BackupEntry> entries = zr::parseBackupPackage(text);
    std::set<std::string> names;
    for (const zr::BackupEntry& e : entries)
        if (!zr::isSafeRestoreName(e.name) || e.bytes.empty() || !names.insert(e.name).second) abort();
    if (entries.size() > 256) abort();
    return 0;
}
