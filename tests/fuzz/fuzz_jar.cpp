// Game archives: any bytes either open as an archive whose every listed
// entry reads back at its checked size, or are refused with a reason.
#include <cstdlib>

#include "platform/jar_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<zr::JarArchive> jar = zr::JarArchive::openMemory(data, size, error);
    if (!jar) {
        if (error.empty()) abort();  // a refusal always says why
        return 0;
    }
    std::vector<uint8_t> bytes;
    bool manifest = false;
    for (const std::string& name : jar->names()) {
        if (!jar->read(name, bytes)) abort();  // it was read whole when the archive was checked
        manifest = manifest || name == "META-INF/MANIFEST.MF";
    }
    if (!manifest) abort();
    jar->read("", bytes);
    jar->read("META-INF/", bytes);
    jar->read("no/such/entry", bytes);
    return 0;
}
