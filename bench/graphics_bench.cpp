// Pixel throughput of the Graphics hot loops, against memcpy on the same
// machine: fillRect and drawImage (opaque, half-transparent, and a sprite
// mixing transparent and opaque pixels) over a full 240 x 320 screen.
//
//   zr_graphics_bench [SECONDS_PER_CASE]
//
// Each case runs repeatedly for the given time (default 0.5 s) and the best
// of five rounds is reported, as megapixels per second and as the fraction
// of memcpy's bandwidth for the same number of bytes.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "midp/graphics.h"
#include "midp/framebuffer.h"

using namespace zr;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kW = 240, kH = 320;
constexpr double kPixels = double(kW) * kH;

volatile uint32_t s_sink;

// Best pixels per second of `fn`, which writes kPixels pixels per call.
double measure(double seconds, const std::function<void()>& fn) {
    double best = 0;
    for (int round = 0; round < 5; round++) {
        long calls = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            for (int i = 0; i < 16; i++) fn();
            calls += 16;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < seconds / 5);
        best = std::max(best, calls * kPixels / elapsed);
        s_sink = g_screenBuffer[calls % (kW * kH)];
    }
    return best;
}

ImageObj* screenSizedImage(uint32_t (*pixel)(int x, int y)) {
    auto* img = new ImageObj();
    img->width = kW;
    img->height = kH;
    img->pixels.resize(size_t(kW) * kH);
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) img->pixels[size_t(y) * kW + x] = pixel(x, y);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    g_screenWidth = kW;
    g_screenHeight = kH;

    GraphicsObj g;
    g.resetClip();

    std::vector<uint32_t> src(size_t(kW) * kH, 0xFF123456);
    const double memcpyRate = measure(seconds, [&] { std::memcpy(g_screenBuffer, src.data(), src.size() * 4); });

    ImageObj* opaque = screenSizedImage([](int x, int y) { return 0xFF000000u | uint32_t(x * 997 + y * 31); });
    ImageObj* alpha = screenSizedImage([](int x, int y) { return 0x80000000u | uint32_t(x * 997 + y * 31); });
    // 16 x 16 sprites: a transparent border around an opaque body with a
    // soft edge, the mix a game's sprites and tiles have.
    ImageObj* sprite = screenSizedImage([](int x, int y) {
        const int sx = x % 16, sy = y % 16;
        const bool body = sx >= 3 && sx < 13 && sy >= 2 && sy < 14;
        const bool edge = body && (sx == 3 || sx == 12 || sy == 2 || sy == 13);
        return edge ? 0x80204060u : body ? 0xFF406080u : 0x00000000u;
    });

    struct Case {
        const char* name;
        std::function<void()> fn;
    };
    const Case cases[] = {
        {"fillRect", [&] { g.color ^= 0x010101; g.fillRect(0, 0, kW, kH); }},
        {"drawImage opaque", [&] { g.drawImage(opaque, 0, 0, 0); }},
        {"drawImage alpha 0x80", [&] { g.drawImage(alpha, 0, 0, 0); }},
        {"drawImage sprite mix", [&] { g.drawImage(sprite, 0, 0, 0); }},
    };

    printf("Graphics pixel throughput, %dx%d target, best of 5 rounds\n", kW, kH);
    printf("%-22s %10.1f Mpx/s  (%.1f GB/s)  = 1.00 of memcpy\n", "memcpy", memcpyRate / 1e6, memcpyRate * 4 / 1e9);
    for (const Case& c : cases) {
        const double rate = measure(seconds, c.fn);
        printf("%-22s %10.1f Mpx/s  (%.1f GB/s)  = %.2f of memcpy\n", c.name, rate / 1e6, rate * 4 / 1e9,
               rate / memcpyRate);
    }
    return 0;
}
