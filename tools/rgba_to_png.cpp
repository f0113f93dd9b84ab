// rgba_to_png IN.rgba OUT.png: a host picture (little-endian width and
// height, then RGBA rows) as a PNG, for the desktop entry's icon.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: rgba_to_png IN.rgba OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives an empty vector, which the size
    // check rejects.
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 8) {
        fprintf(stderr, "rgba_to_png: %s is no picture\n", argv[1]);
        return 1;
    }
    // The width is stored least significant byte first, so bytes 20 00 00 00 give 32.
    const uint32_t w = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    const uint32_t h = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    // The 4096 limits keep w*h*4 and int(w)*4 from overflowing. A 32x32 picture needs at least
    // 4096 bytes after the header, and any extra bytes are ignored.
    if (w == 0 || h == 0 || w > 4096 || h > 4096 || b.size() - 8 < size_t(w) * h * 4) {
        fprintf(stderr, "rgba_to_png: %s is malformed\n", argv[1]);
        return 1;
    }
    // Writes four channels with no row padding, so the stride is w*4.
    if (!stbi_write_png(argv[2], int(w), int(h), 4, b.data() + 8, int(w) * 4)) {
        fprintf(stderr, "rgba_to_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
