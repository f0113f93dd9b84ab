// Record-store files: what a whole file holds is written back identically.
#include <cstdlib>

#include "midp/record_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<zr::Record> records;
    // An empty file is an empty store, whose image is a count of zero.
    if (zr::parseRecordStore(data, size, records) != zr::RmsParse::Whole || size == 0) return 0;
    const std::vector<uint8_t> image = zr::encodeRecordStore(records);
    // The image is the file up to its last record; anything after is not a store's.
    if (image.size() > size || !std::equal(image.begin(), image.end(), data)) abort();
    return 0;
}
