// Image: creation from resources, bytes and sizes, decoding, errors with
// their exact messages, and the one Graphics of a mutable image.

#include <stb/stb_image_write.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "midp/midp_support.h"

using namespace zr;
using namespace zr::test;
namespace fs = std::filesystem;

namespace {

// Each key is a class name, a method name and its JVM descriptor joined as
// `Class.method:descriptor`, and `callNative` uses it to pick the native to run.
const char* const kFromName = "javax/microedition/lcdui/Image.createImage:(Ljava/lang/String;)Ljavax/microedition/lcdui/Image;";
const char* const kFromBytes = "javax/microedition/lcdui/Image.createImage:([BII)Ljavax/microedition/lcdui/Image;";
const char* const kFromSize = "javax/microedition/lcdui/Image.createImage:(II)Ljavax/microedition/lcdui/Image;";
const char* const kGetGraphics = "javax/microedition/lcdui/Image.getGraphics:()Ljavax/microedition/lcdui/Graphics;";

// A 3 x 2 RGBA PNG: opaque red, half-transparent green, transparent blue;
// then opaque white, black, and a grey of alpha 0x40.
std::vector<uint8_t> samplePng() {
    // There are three pixels per row at four bytes each, so a row is 12 bytes. The expected ARGB
    // words follow from these bytes: (0, 255, 0, 128) becomes 0x8000FF00, and (100, 100, 100, 64)
    // becomes 0x40646464.
    const uint8_t rgba[] = {
        255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,  //
        255, 255, 255, 255, 0, 0, 0, 255, 100, 100, 100, 64,
    };
    std::vector<uint8_t> out;
    // The writer may hand its output over in several pieces, so the captureless lambda appends
    // each piece to the vector passed as `ctx`. The last argument is the row stride of 3 * 4
    // bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, 3, 2, 4, rgba, 3 * 4);
    return out;
}

// A data directory of its own for each test.
struct ImageDir : ::testing::Test {
    void SetUp() override {
        // The pid and the test name make the path differ between tests and between concurrent
        // runs. `remove_all` then clears whatever an earlier run left behind.
        dir = fs::temp_directory_path() /
              ("zr_image_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // `img` is created first because the ofstream in `write` does not create missing
        // directories.
        fs::create_directories(dir / "img");
        write("img/sample.png", samplePng());
        // These bytes are not an image, so the "undecodable resource" case fails in the decoder
        // rather than in the lookup.
        write("junk.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
        // The VM is built only after the files exist, with `dir` as its data directory.
        t = std::make_unique<TestVM>(dir.string());
    }
    void TearDown() override {
        // The VM is destroyed before its directory is deleted.
        t.reset();
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The ofstream is a temporary, so the file is closed and flushed at the end of this
        // statement, before the VM reads it.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // The array is pushed onto `vm.roots` so that a collection during a later native cannot free
    // it. It stays rooted until the `TestVM` goes.
    Array* byteArray(const std::vector<uint8_t>& bytes) {
        Array* a = t->vm.newArray('B', int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), a->data());
        t->vm.roots.push_back(a);
        return a;
    }
    // The string is rooted for the same reason, and `R` wraps it as a reference `Value`.
    Value str(const std::string& s) {
        Str* o = t->vm.newStrUtf8(s);
        t->vm.roots.push_back(o);
        return R(o);
    }

    fs::path dir;
    std::unique_ptr<TestVM> t;
};

}  // namespace

TEST_F(ImageDir, DecodesAPngIntoArgbPixels) {
    VM& vm = t->vm;
    auto* img = static_cast<ImageObj*>(callNative(vm, kFromName, {str("/img/sample.png")}).ref);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->kind, Kind::ImageObj);
    EXPECT_EQ(img->cls->name, "javax/microedition/lcdui/Image");
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_FALSE(img->isMutable);
    // The pixels are 0xAARRGGBB words in row order. The transparent blue keeps its colour as
    // 0x000000FF, so colour channels are not scaled by alpha.
    EXPECT_EQ(img->pixels, (std::vector<uint32_t>{0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF, 0xFF000000, 0x40646464}));
    // The count is 48 plus four bytes for each of the 3 x 2 = 6 pixels, 72 in all.
    EXPECT_EQ(img->bytes(), 48u + 4 * 6);
    EXPECT_EQ(callNative(vm, "javax/microedition/lcdui/Image.getWidth:()I", {R(img)}).i, 3);
    EXPECT_EQ(callNative(vm, "javax/microedition/lcdui/Image.getHeight:()I", {R(img)}).i, 2);

    // The same asset with or without the leading slash, and from bytes.
    auto* same = static_cast<ImageObj*>(callNative(vm, kFromName, {str("img/sample.png")}).ref);
    EXPECT_EQ(same->pixels, img->pixels);
    std::vector<uint8_t> png = samplePng();
    // The PNG is placed at offset 5, with five filler bytes before it and one after. Decoding then
    // succeeds only if exactly the range [5, 5 + size) is read.
    std::vector<uint8_t> padded(png.size() + 6, 0xEE);
    std::copy(png.begin(), png.end(), padded.begin() + 5);
    auto* fromBytes = static_cast<ImageObj*>(
        callNative(vm, kFromBytes, {R(byteArray(padded)), I(5), I(int32_t(png.size()))}).ref);
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(fromBytes->pixels, img->pixels);
}

TEST_F(ImageDir, ErrorsCarryTheirExactMessages) {
    VM& vm = t->vm;
    Array* png = byteArray(samplePng());
    Array* garbage = byteArray({1, 2, 3, 4, 5, 6, 7, 8});
    // The range cases are built around `n`, the length of the whole PNG.
    const int32_t n = png->length;
    // `expected` is the text `thrownBy` reports: the exception class, followed by ": message" when
    // there is one.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string expected;
    };
    // "past the end" asks for [1, n + 1), one byte beyond the array. In the overflow case, 2 +
    // INT32_MAX wraps negative in 32-bit arithmetic, and the call must still be refused. An empty
    // range and the first half of the PNG are both expected as "Bad image bytes", not as a bounds
    // error.
    const Case cases[] = {
        {"missing resource, named as passed", [&] { callNative(vm, kFromName, {str("/nope.png")}); },
         "java.io.IOException: Image not found: /nope.png"},
        {"undecodable resource", [&] { callNative(vm, kFromName, {str("\\junk.png")}); },
         "java.io.IOException: Failed to decode image: \\junk.png"},
        {"null name", [&] { callNative(vm, kFromName, {R(nullptr)}); }, "java.lang.NullPointerException"},
        {"null bytes", [&] { callNative(vm, kFromBytes, {R(nullptr), I(0), I(0)}); }, "java.lang.NullPointerException"},
        {"negative offset", [&] { callNative(vm, kFromBytes, {R(png), I(-1), I(4)}); },
         "java.lang.ArrayIndexOutOfBoundsException"},
        {"negative length", [&] { callNative(vm, kFromBytes, {R(png), I(0), I(-1)}); },
         "java.lang.ArrayIndexOutOfBoundsException"},
        {"past the end", [&] { callNative(vm, kFromBytes, {R(png), I(1), I(n)}); },
         "java.lang.ArrayIndexOutOfBoundsException"},
        {"offset + length overflowing an int", [&] { callNative(vm, kFromBytes, {R(png), I(2), I(INT32_MAX)}); },
         "java.lang.ArrayIndexOutOfBoundsException"},
        {"not an image", [&] { callNative(vm, kFromBytes, {R(garbage), I(0), I(8)}); },
         "java.lang.IllegalArgumentException: Bad image bytes"},
        {"empty range of a good image", [&] { callNative(vm, kFromBytes, {R(png), I(0), I(0)}); },
         "java.lang.IllegalArgumentException: Bad image bytes"},
        {"truncated image", [&] { callNative(vm, kFromBytes, {R(png), I(0), I(n / 2)}); },
         "java.lang.IllegalArgumentException: Bad image bytes"},
        {"zero width", [&] { callNative(vm, kFromSize, {I(0), I(5)}); }, "java.lang.IllegalArgumentException"},
        {"negative height", [&] { callNative(vm, kFromSize, {I(5), I(-1)}); }, "java.lang.IllegalArgumentException"},
        {"getGraphics of a decoded image",
         [&] {
             // The range is the whole PNG, so decoding succeeds and the exception comes only from
             // `getGraphics` on the immutable result.
             Value img = callNative(vm, kFromBytes, {R(png), I(0), I(n)});
             callNative(vm, kGetGraphics, {img});
         },
         "java.lang.IllegalStateException: Image is immutable"},
        {"getWidth of null", [&] { callNative(vm, "javax/microedition/lcdui/Image.getWidth:()I", {R(nullptr)}); },
         "java.lang.NullPointerException"},
    };
    for (const Case& c : cases) {
        // Each failure message names its case, and since `EXPECT_EQ` does not stop the loop, every
        // case runs.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrownBy(vm, c.call), c.expected);
    }
}

TEST_F(ImageDir, MutableImageHasOneGraphicsForLife) {
    VM& vm = t->vm;
    auto* img = static_cast<ImageObj*>(callNative(vm, kFromSize, {I(3), I(2)}).ref);
    EXPECT_TRUE(img->isMutable);
    EXPECT_EQ(img->pixels, std::vector<uint32_t>(6, 0xFFFFFFFF));
    auto* g = static_cast<GraphicsObj*>(callNative(vm, kGetGraphics, {R(img)}).ref);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->cls->name, "javax/microedition/lcdui/Graphics");
    EXPECT_EQ(g->target, img);
    // The clip starts as the whole 3 x 2 image.
    EXPECT_EQ((std::array<int, 4>{g->clipX, g->clipY, g->clipW, g->clipH}), (std::array<int, 4>{0, 0, 3, 2}));
    EXPECT_EQ(g->color, 0xFF000000u);

    // The same object comes back, in whatever state it was left.
    g->translate(1, 1);
    g->setColor(0x00FF00);
    // The second call returns the same object, and its translation is still (1, 1).
    EXPECT_EQ(callNative(vm, kGetGraphics, {R(img)}).ref, g);
    EXPECT_EQ(g->translateX, 1);
    // With the (1, 1) translation and the 3 x 2 clip, only x = 1..2 on row 1 are painted. Those
    // are indices 1 * 3 + 1 = 4 and 5.
    g->fillRect(0, 0, 9, 9);
    EXPECT_EQ(img->pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF00FF00, 0xFF00FF00}));

    // Image and Graphics keep each other alive: rooting either keeps both.
    vm.roots.push_back(g);
    // Only `g` is rooted, and `img` survives through `g->target`.
    vm.gc();
    EXPECT_TRUE(vm.heap.contains(img));
    vm.roots.pop_back();
    // Once `g` is unrooted, the pair is collected together, so their references to each other do
    // not keep them alive.
    vm.gc();
    EXPECT_FALSE(vm.heap.contains(img));
    EXPECT_FALSE(vm.heap.contains(g));
}

// Decoding always asks for four channels: a grey PNG is expanded to
// opaque grey pixels, and formats other than PNG are read as well.
TEST_F(ImageDir, GreyAndOtherFormatsAreExpandedToArgb) {
    VM& vm = t->vm;
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    // Each grey value is copied into R, G and B with alpha 0xFF. For example, 0x40 becomes
    // 0xFF404040.
    const uint8_t grey[] = {0x00, 0x40, 0xFF};
    const uint8_t rgb[] = {255, 0, 0, 0, 0, 255, 1, 2, 3};
    std::vector<uint8_t> greyPng, greyAlphaPng, rgbBmp, rgbTga;
    stbi_write_png_to_func(sink, &greyPng, 3, 1, 1, grey, 3);
    // These are (grey, alpha) pairs: (0x10, 0x00) becomes 0x00101010 and (0x30, 0xFF) becomes
    // 0xFF303030.
    const uint8_t greyAlpha[] = {0x10, 0x00, 0x20, 0x80, 0x30, 0xFF};
    stbi_write_png_to_func(sink, &greyAlphaPng, 3, 1, 2, greyAlpha, 6);
    // BMP and TGA are written with three channels, so every pixel is expected to be opaque.
    stbi_write_bmp_to_func(sink, &rgbBmp, 3, 1, 3, rgb);
    stbi_write_tga_to_func(sink, &rgbTga, 3, 1, 3, rgb);
    struct Case {
        const char* name;
        // This is a reference to the vectors above, which outlive `cases`.
        const std::vector<uint8_t>& bytes;
        std::vector<uint32_t> expected;
    };
    const std::vector<uint32_t> rgbPixels = {0xFFFF0000, 0xFF0000FF, 0xFF010203};
    const Case cases[] = {
        {"grey PNG", greyPng, {0xFF000000, 0xFF404040, 0xFFFFFFFF}},
        {"grey and alpha PNG", greyAlphaPng, {0x00101010, 0x80202020, 0xFF303030}},
        {"BMP", rgbBmp, rgbPixels},
        {"TGA", rgbTga, rgbPixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty buffer here would mean the writer produced nothing, not that the decoder
        // failed.
        ASSERT_FALSE(c.bytes.empty());
        ImageObj* img = decodeImageBytes(vm, c.bytes.data(), int(c.bytes.size()));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width, 3);
        EXPECT_EQ(img->height, 1);
        EXPECT_FALSE(img->isMutable);
        EXPECT_EQ(img->pixels, c.expected);
    }
}

// The size a file declares is checked before anything is decoded: a wide
// strip one pixel past the bound is refused (a valid file: the bound is
// the only reason), and so is a tiny file that declares 16384 x 16384.
TEST_F(ImageDir, DeclaredSizesBeyondTheBoundAreRefused) {
    VM& vm = t->vm;
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    // The row is one byte longer than the bound, so the same buffer serves both widths.
    const std::vector<uint8_t> row(kMaxImageSide + 1, 0x7F);
    std::vector<uint8_t> widest, tooWide, huge;
    // A one-row grey image exactly at the bound, which must be accepted.
    stbi_write_png_to_func(sink, &widest, kMaxImageSide, 1, 1, row.data(), kMaxImageSide);
    stbi_write_png_to_func(sink, &tooWide, kMaxImageSide + 1, 1, 1, row.data(), kMaxImageSide + 1);
    // A 1 x 1 grey PNG whose header fields are overwritten just below.
    stbi_write_png_to_func(sink, &huge, 1, 1, 1, row.data(), 1);
    // The header chunk's width sits at bytes 16–19, after the 8-byte signature, the 4-byte chunk
    // length and the 4-byte type, and its height at 20–23. Both were 1, so only the low two bytes
    // need writing.
    for (int i : {16, 20}) {  // IHDR width and height, big-endian: 16384
        huge[size_t(i) + 2] = 0x40;
        huge[size_t(i) + 3] = 0x00;
    }
    ImageObj* ok = decodeImageBytes(vm, widest.data(), int(widest.size()));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->width, kMaxImageSide);
    // `tooWide` is a valid PNG, so the only reason for this null is its width of kMaxImageSide +
    // 1.
    EXPECT_EQ(decodeImageBytes(vm, tooWide.data(), int(tooWide.size())), nullptr);
    EXPECT_EQ(decodeImageBytes(vm, huge.data(), int(huge.size())), nullptr);
}
