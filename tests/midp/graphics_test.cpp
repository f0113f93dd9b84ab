// Graphics: the drawing routines against small pixel tables, clip and
// translation state, and images drawn with anchors and alpha.

#include <array>
#include <climits>

#include "midp/midp_support.h"
#include "midp/framebuffer.h"

using namespace zr;
using namespace zr::test;

namespace {

// kWhite is the blank fill; in the expected tables white pixels show as '.' and kInk pixels as
// '#'.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kInk = 0xFF102030;

// Prefix that call() joins with a member such as "fillRect:(IIII)V" to form a native key.
const char* const kG = "javax/microedition/lcdui/Graphics.";

// An 8 x 6 mutable image (white) and its Graphics, drawing in kInk.
struct DrawTable : ::testing::Test {
    void SetUp() override {
        // createImage(II) is static: its two arguments are the width and height, with no receiver.
        image = static_cast<ImageObj*>(callNative(vm, "javax/microedition/lcdui/Image.createImage:(II)Ljavax/microedition/lcdui/Image;",
                                                  {I(8), I(6)})
                                           .ref);
        vm.roots.push_back(image);
        g = static_cast<GraphicsObj*>(
            callNative(vm, "javax/microedition/lcdui/Image.getGraphics:()Ljavax/microedition/lcdui/Graphics;", {R(image)})
                .ref);
        // setColor(I) takes only RGB; the alpha byte is masked off here, and the native stores the
        // colour with alpha 0xFF, as ClipAndColourState shows.
        call("setColor:(I)V", {I(int32_t(kInk & 0xFFFFFF))});
    }

    Value call(const std::string& member, std::initializer_list<Value> args) {
        // The Graphics receiver goes first, followed by the member's own arguments.
        std::vector<Value> a{R(g)};
        a.insert(a.end(), args.begin(), args.end());
        auto it = vm.natives.find(kG + member);
        EXPECT_NE(it, vm.natives.end()) << member;
        a.resize(a.size() + 2);
        Value res;
        // Zeroed in full, so an unknown member, or a void one, returns 0 in every field.
        res.j = 0;
        // A missing native is reported by the EXPECT above and skipped, so a mistyped key fails
        // the case without a crash.
        if (it != vm.natives.end()) it->second(vm, a.data(), &res);
        return res;
    }
    std::vector<std::string> pic() const { return picture(image->pixels.data(), 8, 6, kWhite, kInk); }

    // Declared before vm, because members are initialised in declaration order and vm is a
    // reference into t.
    TestVM t;
    VM& vm = t.vm;
    ImageObj* image = nullptr;
    GraphicsObj* g = nullptr;
};

}  // namespace

struct DrawCase {
    const char* name;
    std::function<void(DrawTable&)> draw;
    std::vector<std::string> expected;
};

TEST_F(DrawTable, ShapesClipAndTranslation) {
    auto C = [](DrawTable& c, const char* m, std::initializer_list<Value> a) { c.call(m, a); };
    const std::vector<std::string> blank = {"........", "........", "........", "........", "........", "........"};
    // Size rules the tables show: fillRect covers w by h and draws nothing when either is zero or
    // negative; drawRect covers w + 1 by h + 1 and draws a line when one side is 0. INT_MAX sizes
    // must be clipped without overflow: fillRect(6, 4, INT_MAX, INT_MAX) leaves only the 2 x 2
    // corner. The shallow line from (0, 5) to (7, 2) rises 3 over 7 columns, so it sets two pixels
    // per row.
    const DrawCase cases[] = {
        {"fillRect of zero width", [&](DrawTable& c) { C(c, "fillRect:(IIII)V", {I(0), I(0), I(0), I(10)}); }, blank},
        {"fillRect of negative height", [&](DrawTable& c) { C(c, "fillRect:(IIII)V", {I(1), I(1), I(3), I(-2)}); }, blank},
        {"fillRect inside",
         [&](DrawTable& c) { C(c, "fillRect:(IIII)V", {I(2), I(1), I(3), I(2)}); },
         {"........", "..###...", "..###...", "........", "........", "........"}},
        {"fillRect over the top left corner",
         [&](DrawTable& c) { C(c, "fillRect:(IIII)V", {I(-2), I(-2), I(4), I(4)}); },
         {"##......", "##......", "........", "........", "........", "........"}},
        {"fillRect past the bottom right, size overflowing an int",
         [&](DrawTable& c) { C(c, "fillRect:(IIII)V", {I(6), I(4), I(INT_MAX), I(INT_MAX)}); },
         {"........", "........", "........", "........", "......##", "......##"}},
        {"drawRect of width 0 is a vertical line of h + 1",
         [&](DrawTable& c) { C(c, "drawRect:(IIII)V", {I(5), I(1), I(0), I(3)}); },
         {"........", ".....#..", ".....#..", ".....#..", ".....#..", "........"}},
        {"drawRect of height 0 is a horizontal line of w + 1",
         [&](DrawTable& c) { C(c, "drawRect:(IIII)V", {I(1), I(2), I(4), I(0)}); },
         {"........", "........", ".#####..", "........", "........", "........"}},
        {"drawRect of negative width draws nothing",
         [&](DrawTable& c) { C(c, "drawRect:(IIII)V", {I(5), I(1), I(-1), I(3)}); }, blank},
        {"drawRect outline covers w + 1 by h + 1",
         [&](DrawTable& c) { C(c, "drawRect:(IIII)V", {I(1), I(1), I(3), I(2)}); },
         {"........", ".####...", ".#..#...", ".####...", "........", "........"}},
        {"drawLine of one point",
         [&](DrawTable& c) { C(c, "drawLine:(IIII)V", {I(3), I(3), I(3), I(3)}); },
         {"........", "........", "........", "...#....", "........", "........"}},
        {"drawLine shallow slope, Bresenham steps",
         [&](DrawTable& c) { C(c, "drawLine:(IIII)V", {I(0), I(5), I(7), I(2)}); },
         {"........", "........", "......##", "....##..", "..##....", "##......"}},
        {"drawLine leaving the target on both ends",
         [&](DrawTable& c) { C(c, "drawLine:(IIII)V", {I(-3), I(-3), I(10), I(10)}); },
         {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#.."}},
        {"drawLine towards a far end stays in the target",
         [&](DrawTable& c) { C(c, "drawLine:(IIII)V", {I(2), I(1), I(INT_MAX), I(1)}); },
         {"........", "..######", "........", "........", "........", "........"}},
        {"drawLine backwards and vertical",
         [&](DrawTable& c) { C(c, "drawLine:(IIII)V", {I(6), I(4), I(6), I(-9)}); },
         {"......#.", "......#.", "......#.", "......#.", "......#.", "........"}},
        {"fillArc fills its bounding box",
         [&](DrawTable& c) { C(c, "fillArc:(IIIIII)V", {I(1), I(1), I(3), I(3), I(0), I(90)}); },
         {"........", ".###....", ".###....", ".###....", "........", "........"}},
        {"setClip limits a fill",
         [&](DrawTable& c) {
             // The clip covers columns 2 to 4 and rows 2 to 3, so a fill of the whole target shows
             // only that 3 x 2 block.
             C(c, "setClip:(IIII)V", {I(2), I(2), I(3), I(2)});
             C(c, "fillRect:(IIII)V", {I(0), I(0), I(8), I(6)});
         },
         {"........", "........", "..###...", "..###...", "........", "........"}},
        {"setClip limits a line",
         [&](DrawTable& c) {
             C(c, "setClip:(IIII)V", {I(2), I(0), I(3), I(6)});
             C(c, "drawLine:(IIII)V", {I(0), I(3), I(7), I(3)});
         },
         {"........", "........", "........", "..###...", "........", "........"}},
        {"setClip with a negative width draws nothing at all",
         [&](DrawTable& c) {
             // The negative clip width is kept as given (see ClipAndColourState), and fills, lines
             // and outlines then all draw nothing.
             C(c, "setClip:(IIII)V", {I(0), I(0), I(-1), I(6)});
             C(c, "fillRect:(IIII)V", {I(0), I(0), I(8), I(6)});
             C(c, "drawLine:(IIII)V", {I(0), I(0), I(7), I(5)});
             C(c, "drawRect:(IIII)V", {I(0), I(0), I(3), I(3)});
         },
         blank},
        {"clipRect intersects",
         [&](DrawTable& c) {
             C(c, "setClip:(IIII)V", {I(1), I(1), I(4), I(4)});
             // (1, 1)-(5, 5) intersected with (3, 0)-(13, 3) is columns 3 to 4 and rows 1 to 2, a
             // 2 x 2 block.
             C(c, "clipRect:(IIII)V", {I(3), I(0), I(10), I(3)});
             C(c, "fillRect:(IIII)V", {I(0), I(0), I(8), I(6)});
         },
         {"........", "...##...", "...##...", "........", "........", "........"}},
        {"clipRect with a disjoint rectangle leaves nothing",
         [&](DrawTable& c) {
             // A disjoint rectangle makes the clip empty instead of replacing it.
             C(c, "clipRect:(IIII)V", {I(20), I(20), I(2), I(2)});
             C(c, "fillRect:(IIII)V", {I(0), I(0), I(8), I(6)});
         },
         blank},
        {"translate moves shapes and the clip",
         [&](DrawTable& c) {
             // The translation also applies to setClip: clip (0, 0, 3, 3) lands at (2, 1) in the
             // target, and the oversized fill is cut down to it.
             C(c, "translate:(II)V", {I(2), I(1)});
             C(c, "setClip:(IIII)V", {I(0), I(0), I(3), I(3)});
             C(c, "fillRect:(IIII)V", {I(-5), I(-5), I(20), I(20)});
         },
         {"........", "..###...", "..###...", "..###...", "........", "........"}},
    };
    // The fixture's Graphics keeps its state between cases, so each case starts from white pixels,
    // no translation and the full clip.
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(image->pixels.begin(), image->pixels.end(), kWhite);
        g->translateX = g->translateY = 0;
        g->resetClip();
        c.draw(*this);
        EXPECT_EQ(pic(), c.expected);
    }
}

TEST_F(DrawTable, ClipAndColourState) {
    call("translate:(II)V", {I(10), I(0)});
    call("setClip:(IIII)V", {I(0), I(0), I(5), I(5)});
    EXPECT_EQ(call("getClipX:()I", {}).i, 0);
    // getClipX returns the stored clip minus the translation: 10 - 10 = 0.
    EXPECT_EQ(g->clipX, 10);  // stored in target coordinates
    EXPECT_EQ(call("getClipWidth:()I", {}).i, 5);
    call("translate:(II)V", {I(-4), I(3)});
    // The translation is now (6, 3), so x is 10 - 6 = 4 and y is 0 - 3 = -3.
    EXPECT_EQ(call("getClipX:()I", {}).i, 4);
    EXPECT_EQ(call("getClipY:()I", {}).i, -3);

    // A negative width is not normalised; the getters return it unchanged.
    call("setClip:(IIII)V", {I(1), I(2), I(-7), I(3)});
    EXPECT_EQ(call("getClipWidth:()I", {}).i, -7);  // stored as given
    EXPECT_EQ(call("getClipHeight:()I", {}).i, 3);

    // setColor(I) drops the top byte and stores alpha 0xFF: 0x12345678 becomes 0xFF345678;
    // getColor returns only the RGB part.
    call("setColor:(I)V", {I(int32_t(0x12345678))});
    EXPECT_EQ(g->color, 0xFF345678u);
    EXPECT_EQ(call("getColor:()I", {}).i, 0x345678);
    // Each component keeps only its low 8 bits: 0x1FF and -1 both give 0xFF, and 0x10 stays 0x10.
    call("setColor:(III)V", {I(0x1FF), I(-1), I(0x10)});
    EXPECT_EQ(g->color, 0xFFFFFF10u);
    EXPECT_EQ(call("getColor:()I", {}).i, 0xFFFF10);
}

TEST_F(DrawTable, NullReceiverRaisesAndNullImageDrawsNothing) {
    Value none = R(nullptr);
    // A null receiver on a drawing native raises NullPointerException.
    EXPECT_EQ(thrownBy(vm, [&] { callNative(vm, std::string(kG) + "fillRect:(IIII)V", {none, I(0), I(0), I(1), I(1)}); }),
              "java.lang.NullPointerException");
    // A null image raises nothing (thrownBy gives "") and leaves the target untouched.
    EXPECT_EQ(thrownBy(vm, [&] { call("drawImage:(Ljavax/microedition/lcdui/Image;III)V", {none, I(0), I(0), I(0)}); }), "");
    EXPECT_EQ(pic()[0], "........");
}

// The screen Graphics draws into the framebuffer with its current size.
TEST(Graphics, ScreenTargetFollowsTheScreenSize) {
    TestVM t;
    // A null target means the screen; resetClip reads g_screenWidth at each call, so the clip
    // follows each width set in the loop.
    GraphicsObj* g = newGraphics(t.vm, nullptr);
    const int savedW = g_screenWidth;
    for (int w : {240, 568}) {
        g_screenWidth = w;
        g->resetClip();
        EXPECT_EQ(g->clipW, w);
        EXPECT_EQ(g->clipH, g_screenHeight);
        std::fill(g_screenBuffer, g_screenBuffer + kScreenBufferPixels, 0u);
        g->setColor(0xABCDEF);
        // The 50 x 50 fill is clipped to the 2 x 1 corner at the bottom right.
        g->fillRect(w - 2, g_screenHeight - 1, 50, 50);  // clipped at the corner
        EXPECT_EQ(g_screenBuffer[(g_screenHeight - 1) * w + w - 2], 0xFFABCDEFu);
        EXPECT_EQ(g_screenBuffer[(g_screenHeight - 1) * w + w - 1], 0xFFABCDEFu);
        // Nothing past the last row of this width.
        EXPECT_EQ(g_screenBuffer[g_screenHeight * w], 0u);
    }
    g_screenWidth = savedW;
}

namespace {

// A w x h immutable image of the given pixels.
ImageObj* makeImage(VM& vm, int w, int h, std::vector<uint32_t> px) {
    // Allocated directly instead of through createImage, so the pixels are exactly the given ones,
    // alpha included; rooted so a collection during the test keeps it.
    ImageObj* img = vm.alloc<ImageObj>(vm.mustClass("javax/microedition/lcdui/Image"), Kind::ImageObj);
    img->width = w;
    img->height = h;
    img->pixels = std::move(px);
    vm.roots.push_back(img);
    return img;
}

// Bounding box of the pixels equal to `ink` in an 8 x 6 image: x, y, w, h.
std::array<int, 4> boxOf(const ImageObj* img, uint32_t ink) {
    // 99 is larger than any coordinate in the 8 x 6 target, and x1 stays -1 when no pixel matches,
    // which gives the all-zero box.
    int x0 = 99, y0 = 99, x1 = -1, y1 = -1;
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            if (img->pixels[y * img->width + x] == ink) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    // The extents are inclusive, so a single matching pixel has width and height 1.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

TEST_F(DrawTable, ImageAnchors) {
    constexpr uint32_t kRed = 0xFFFF0000;
    ImageObj* src = makeImage(vm, 4, 2, std::vector<uint32_t>(8, kRed));
    // Offsets for the 4 x 2 source drawn at (4, 3): HCENTER gives x 4 - 2 = 2, RIGHT gives 4 - 4 =
    // 0, VCENTER gives y 3 - 1 = 2, BOTTOM gives 3 - 2 = 1; BASELINE and 0 place it like TOP |
    // LEFT.
    struct Case {
        int anchor;
        std::array<int, 4> box;
    };
    // Drawn at (4, 3); HCENTER wins over RIGHT, VCENTER over BOTTOM.
    const Case cases[] = {
        {0, {4, 3, 4, 2}},
        {kAnchorTop | kAnchorLeft, {4, 3, 4, 2}},
        {kAnchorBaseline | kAnchorLeft, {4, 3, 4, 2}},
        {kAnchorHCenter | kAnchorTop, {2, 3, 4, 2}},
        {kAnchorRight | kAnchorTop, {0, 3, 4, 2}},
        {kAnchorHCenter | kAnchorRight, {2, 3, 4, 2}},
        {kAnchorVCenter | kAnchorLeft, {4, 2, 4, 2}},
        {kAnchorBottom | kAnchorLeft, {4, 1, 4, 2}},
        {kAnchorVCenter | kAnchorBottom, {4, 2, 4, 2}},
        {kAnchorHCenter | kAnchorVCenter, {2, 2, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        std::fill(image->pixels.begin(), image->pixels.end(), kWhite);
        call("drawImage:(Ljavax/microedition/lcdui/Image;III)V", {R(src), I(4), I(3), I(c.anchor)});
        EXPECT_EQ(boxOf(image, kRed), c.box);
    }
}

TEST_F(DrawTable, ImageClippedByClipTargetAndTranslation) {
    constexpr uint32_t kRed = 0xFFFF0000;
    ImageObj* src = makeImage(vm, 5, 5, std::vector<uint32_t>(25, kRed));
    // Columns -2 to 2 are cut to 0 to 2 and rows 4 to 8 to 4 to 5, leaving 3 x 2.
    call("drawImage:(Ljavax/microedition/lcdui/Image;III)V", {R(src), I(-2), I(4), I(0)});
    EXPECT_EQ(boxOf(image, kRed), (std::array<int, 4>{0, 4, 3, 2}));

    std::fill(image->pixels.begin(), image->pixels.end(), kWhite);
    call("translate:(II)V", {I(3), I(0)});
    call("setClip:(IIII)V", {I(0), I(1), I(2), I(2)});
    // With the translation of 3 the image covers columns 2 to 6 and rows 0 to 4; the clip becomes
    // columns 3 to 4 and rows 1 to 2, and the intersection is {3, 1, 2, 2}.
    call("drawImage:(Ljavax/microedition/lcdui/Image;III)V", {R(src), I(-1), I(0), I(0)});
    EXPECT_EQ(boxOf(image, kRed), (std::array<int, 4>{3, 1, 2, 2}));

    std::fill(image->pixels.begin(), image->pixels.end(), kWhite);
    // A negative clip width stops an image draw as well.
    call("setClip:(IIII)V", {I(0), I(0), I(-3), I(6)});
    call("drawImage:(Ljavax/microedition/lcdui/Image;III)V", {R(src), I(0), I(0), I(0)});
    EXPECT_EQ(boxOf(image, kRed), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(DrawTable, ImageSourceRowsLandOnTheRightRows) {
    // A gradient source, partly clipped on the left and top: each written
    // pixel must come from the matching source pixel.
    std::vector<uint32_t> px(16);
    // Each pixel's low byte is its index y * 4 + x, so a written value names the source pixel it
    // came from.
    for (int i = 0; i < 16; i++) px[i] = 0xFF000000u | uint32_t(i);
    ImageObj* src = makeImage(vm, 4, 4, px);
    // Drawn at (-1, -2), target (x, y) reads source (x + 1, y + 2): target (0, 0) gets index 2 * 4
    // + 1 = 9.
    call("drawImage:(Ljavax/microedition/lcdui/Image;III)V", {R(src), I(-1), I(-2), I(0)});
    EXPECT_EQ(image->pixels[0 * 8 + 0], 0xFF000009u);  // source (1, 2)
    EXPECT_EQ(image->pixels[0 * 8 + 2], 0xFF00000Bu);  // source (3, 2)
    EXPECT_EQ(image->pixels[1 * 8 + 1], 0xFF00000Eu);  // source (2, 3)
    // Target (3, 0) would read source column 4, and target (0, 2) source row 4, both outside the 4
    // x 4 source, so they stay white.
    EXPECT_EQ(image->pixels[0 * 8 + 3], kWhite);
    EXPECT_EQ(image->pixels[2 * 8 + 0], kWhite);
}

TEST_F(DrawTable, AlphaRule) {
    struct Case {
        uint32_t src, dst, expected;
    };
    // A worked blend with alpha 0x80 = 128: red (255 * 128 + 0 * 127) / 255 = 128 = 0x80, green (0
    // * 128 + 255 * 127) / 255 = 127 = 0x7F; any drawn pixel comes out with alpha 0xFF.
    const Case cases[] = {
        {0x00FF0000, 0x12345678, 0x12345678},  // transparent: untouched, alpha included
        {0xFF0000FF, 0x00000000, 0xFF0000FF},  // opaque: copied
        {0x80FF0000, 0x00000000, 0xFF800000},  // half over transparent black is opaque
        {0x80FF0000, 0xFF00FF00, 0xFF807F00},
        {0x80FFFFFF, 0x40102030, 0xFF878F97},  // the destination's alpha plays no part
        {0x01FFFFFF, 0xFF000000, 0xFF010101},
        {0xFE000000, 0xFFFFFFFF, 0xFF010101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.src << " over " << c.dst);
        ImageObj* src = makeImage(vm, 1, 1, {c.src});
        image->pixels[0] = c.dst;
        call("drawImage:(Ljavax/microedition/lcdui/Image;III)V", {R(src), I(0), I(0), I(0)});
        EXPECT_EQ(image->pixels[0], c.expected);
    }
}

// Every alpha from 1 to 254 over every pair of channel values: the blend
// must match (s a + d (255 - a)) / 255 exactly in each channel.
TEST(Graphics, BlendMatchesTheAlphaRuleEverywhere) {
    TestVM t;
    VM& vm = t.vm;
    std::vector<uint32_t> dst(256 * 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) dst[y * 256 + x] = uint32_t(y) << 24 | uint32_t(y) << 16 | uint32_t(255 - y) << 8 | uint32_t(y);
    ImageObj* target = makeImage(vm, 256, 256, dst);
    GraphicsObj* g = newGraphics(vm, target);
    ImageObj* src = makeImage(vm, 256, 256, std::vector<uint32_t>(256 * 256));
    int mismatches = 0;
    // Alphas 0 and 255 are left to the transparent and opaque cases of AlphaRule.
    for (uint32_t a = 1; a < 255; a++) {
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++) src->pixels[y * 256 + x] = a << 24 | uint32_t(x) << 16 | uint32_t(x) << 8 | uint32_t(255 - x);
        // The target is restored before each alpha, so each draw blends over the original values.
        target->pixels = dst;
        g->drawImage(src, 0, 0, 0);
        // Checking stops after five mismatches to bound the output, while the loop over alphas
        // goes on.
        for (int y = 0; y < 256 && mismatches < 5; y++)
            for (int x = 0; x < 256; x++) {
                auto mix = [&](uint32_t s, uint32_t d) { return (s * a + d * (255 - a)) / 255; };
                const uint32_t want = 0xFF000000u | mix(x, y) << 16 | mix(x, 255 - y) << 8 | mix(255 - x, y);
                if (target->pixels[y * 256 + x] != want && ++mismatches <= 5)
                    ADD_FAILURE() << "a=" << a << " s=" << x << " d=" << y << std::hex << " got "
                                  << target->pixels[y * 256 + x] << " want " << want;
            }
    }
    EXPECT_EQ(mismatches, 0);
}

// A mutable image drawn onto its own Graphics, shifted right by one: an
// opaque row moves whole, without smearing its first pixel along.
TEST(Graphics, ImageDrawnOntoItself) {
    TestVM t;
    ImageObj* img = makeImage(t.vm, 4, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,  //
                                           0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008});
    GraphicsObj* g = newGraphics(t.vm, img);
    // Each row moves one pixel right: column 0 keeps its value because nothing covers it, and the
    // old last column drops off.
    g->drawImage(img, 1, 0, 0);
    EXPECT_EQ(img->pixels, (std::vector<uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003,  //
                                                  0xFF000005, 0xFF000005, 0xFF000006, 0xFF000007}));
}

// Drawn onto itself, an image reads its pixels as they were before the
// draw: rows shifted down do not copy the first row all the way, and a
// pixel that a shifted opaque run lands on is still read as it was.
TEST(Graphics, ImageDrawnOntoItselfReadsTheOldPixels) {
    constexpr uint32_t A = 0xFF0000AA, B = 0xFF00BB00, C = 0xFFCC0000, T = 0x00000000, H = 0x80FFFFFF;
    struct Case {
        const char* name;
        int w, h;
        std::vector<uint32_t> px;
        int x, y;
        std::vector<uint32_t> expected;
    };
    // Expected values: shifted right, H lands on the old black third pixel, giving (255 * 128 + 0)
    // / 255 = 0x80 per channel, and T over B leaves B. In the last case only target (1, 1) is
    // covered, by source (0, 0), A.
    const Case cases[] = {
        {"column shifted down", 1, 3, {A, B, C}, 0, 1, {A, A, B}},
        {"column shifted up", 1, 3, {A, B, C}, 0, -1, {B, C, C}},
        {"transparent pixel after an opaque run, shifted right", 3, 1, {A, T, B}, 1, 0, {A, A, B}},
        {"half-transparent pixel after an opaque run, shifted right", 3, 1, {A, H, 0xFF000000}, 1, 0,
         {A, A, 0xFF808080}},
        {"rows shifted down and right", 2, 2, {A, B, C, T}, 1, 1, {A, B, C, A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh TestVM for each case, so no image from an earlier case stays on the heap.
        TestVM t;
        ImageObj* img = makeImage(t.vm, c.w, c.h, c.px);
        GraphicsObj* g = newGraphics(t.vm, img);
        g->drawImage(img, c.x, c.y, 0);
        EXPECT_EQ(img->pixels, c.expected);
    }
}

// What the screen Graphics draws is recorded as damage, clipped like the
// pixels themselves; drawing into an image or outside the clip records
// nothing.
TEST(Graphics, ScreenDrawingRecordsItsDamage) {
    TestVM t;
    GraphicsObj* screen = newGraphics(t.vm, nullptr);
    ImageObj* image = static_cast<ImageObj*>(
        callNative(t.vm, "javax/microedition/lcdui/Image.createImage:(II)Ljavax/microedition/lcdui/Image;",
                   {I(4), I(4)})
            .ref);
    t.vm.roots.push_back(image);
    GraphicsObj* offscreen = newGraphics(t.vm, image);
    const int savedW = g_screenWidth;
    // A fixed 240 width makes the corner case's damage end at x 240; damage is half-open, so
    // fillRect(10, 20, 5, 6) records {10, 20, 15, 26}.
    g_screenWidth = 240;
    struct Case {
        const char* name;
        std::function<void()> draw;
        ScreenDamage damage;  // {0, 0, 0, 0}: none
    } cases[] = {
        {"fillRect", [&] { screen->fillRect(10, 20, 5, 6); }, {10, 20, 15, 26}},
        {"fillRect over the corner", [&] { screen->fillRect(230, 310, 50, 50); }, {230, 310, 240, 320}},
        {"translated", [&] { screen->translate(3, 4); screen->fillRect(0, 0, 2, 2); }, {3, 4, 5, 6}},
        {"line", [&] { screen->drawLine(50, 9, 40, 2); }, {40, 2, 51, 10}},
        {"line leaving the screen", [&] { screen->drawLine(-30, 5, 10, 5); }, {0, 5, 11, 6}},
        {"rect", [&] { screen->drawRect(1, 1, 10, 3); }, {1, 1, 12, 5}},
        {"image", [&] { screen->drawImage(image, 239, 100, kAnchorLeft | kAnchorTop); }, {239, 100, 240, 104}},
        {"clipped away", [&] { screen->setClip(0, 0, 5, 5); screen->fillRect(50, 50, 5, 5); }, {}},
        {"into an image", [&] { offscreen->fillRect(0, 0, 4, 4); offscreen->drawLine(0, 0, 3, 3); }, {}},
        {"two draws", [&] { screen->fillRect(5, 5, 1, 1); screen->fillRect(100, 200, 2, 2); }, {5, 5, 102, 202}},
    };
    for (const Case& c : cases) {
        // The "translated" and "clipped away" cases change the translation and the clip, so both
        // are reset before each case.
        screen->resetClip();
        screen->translateX = screen->translateY = 0;
        // Cleared so only this case's drawing counts; "two draws" shows that damage grows to the
        // bounding box of everything drawn.
        g_screenDamage = {};
        c.draw();
        const ScreenDamage& d = g_screenDamage;
        if (c.damage.empty())
            EXPECT_TRUE(d.empty()) << c.name;
        else
            EXPECT_EQ((std::array<int, 4>{d.x0, d.y0, d.x1, d.y1}),
                      (std::array<int, 4>{c.damage.x0, c.damage.y0, c.damage.x1, c.damage.y1}))
                << c.name;
    }
    // Cleared so later tests do not start with this test's damage.
    g_screenDamage = {};
    g_screenWidth = savedW;
}
