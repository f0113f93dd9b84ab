// Images through Image.createImage's decoder (PNG and the other formats
// stb_image reads), with the size bound.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "midp/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zr::VM& vm = zr::fuzz::freshVm(200);
    if (size > size_t(INT32_MAX)) return 0;
    zr::ImageObj* img = zr::decodeImageBytes(vm, data, int(size));
    if (img && (img->width < 1 || img->height < 1 || img->width > zr::kMaxImageSide ||
                img->height > zr::kMaxImageSide || img->pixels.size() != size_t(img->width) * size_t(img->height)))
        abort();
    return 0;
}
