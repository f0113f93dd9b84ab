// The host's ".rgba" art: the layout check before any pixel is read.
#include <cstdlib>

#include "platform/host_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    int w = 0, h = 0;
    const uint8_t* pixels = zr::decodeRgba(bytes, w, h);
    if (!pixels) return 0;
    if (w <= 0 || h <= 0 || 8 + size_t(w) * size_t(h) * 4 > size) abort();
    volatile uint8_t sink = pixels[size_t(w) * size_t(h) * 4 - 1];  // the last pixel is there
    (void)sink;
    return 0;
}
