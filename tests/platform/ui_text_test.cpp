// Interface text on the software renderer, read back pixel by pixel: the
// TrueType atlas (the build's Inter SemiBold as "fonts/ui_font.ttf") and
// the "font_osd" bitmap grid that stands in without it.

#include <algorithm>
#include <cmath>

#include "platform/host_fixture.h"
#include "platform/localization.h"
#include "platform/ui_text.h"

using namespace zr;
using namespace zr::test;

namespace {

const fs::path kFont = fs::path(ZR_ASSET_DIR) / "fonts" / "ui_font.ttf";

class TextTest : public HostTest {
protected:
    void clear() {
        SDL_SetRenderDrawColor(hostWindow().renderer, 0, 0, 0, 255);
        SDL_RenderClear(hostWindow().renderer);
    }

    void installFont() {
        fs::create_directories("fonts");
        fs::copy_file(kFont, "fonts/ui_font.ttf", fs::copy_options::overwrite_existing);
    }

    // Pixels of `r` as 0xAARRGGBB, row by row.
    std::vector<uint32_t> region(const SDL_Rect& r) {
        std::vector<uint32_t> px(size_t(r.w) * r.h);
        EXPECT_EQ(SDL_RenderReadPixels(hostWindow().renderer, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4), 0);
        return px;
    }

    static int red(uint32_t p) { return (p >> 16) & 0xFF; }
    static int green(uint32_t p) { return (p >> 8) & 0xFF; }
    static int blue(uint32_t p) { return p & 0xFF; }

    // Where drawTextColored puts each glyph of `text` (ASCII) at (x, y).
    static std::vector<SDL_Rect> glyphRects(const std::string& text, int x, int y, int size) {
        std::vector<SDL_Rect> out;
        const double scale = size / 48.0;
        double pen = x;
        const double baseline = y + size * 0.82;
        for (unsigned char c : text) {
            if (c == ' ') {
                pen += 14 * scale;
                continue;
            }
            const BakedGlyph& g = s_uiFont.glyphs[c - 32];
            out.push_back({int(std::lround(scale * g.xoff + pen)), int(std::lround(scale * g.yoff + baseline)),
                           int(std::lround((g.x1 - g.x0) * scale)), int(std::lround((g.y1 - g.y0) * scale))});
            pen += scale * g.xadvance;
        }
        return out;
    }

    // Checks that every lit pixel of `area` lies in one of `rects`, and
    // returns the brightest value of `channel` per rect.
    std::vector<int> litInside(const SDL_Rect& area, const std::vector<SDL_Rect>& rects, int (*channel)(uint32_t)) {
        std::vector<uint32_t> px = region(area);
        std::vector<int> brightest(rects.size(), 0);
        int stray = 0;
        for (int j = 0; j < area.h; j++)
            for (int i = 0; i < area.w; i++) {
                const uint32_t p = px[size_t(j) * area.w + i];
                if ((p & 0xFFFFFF) == 0) continue;
                const SDL_Point at{area.x + i, area.y + j};
                bool inside = false;
                for (size_t k = 0; k < rects.size(); k++)
                    if (SDL_PointInRect(&at, &rects[k])) {
                        inside = true;
                        brightest[k] = std::max(brightest[k], channel(p));
                    }
                if (!inside) stray++;
            }
        EXPECT_EQ(stray, 0) << "lit pixels outside the glyph boxes";
        return brightest;
    }
};

TEST(Utf8Test, DecodesOneToThreeBytesAndTakesAnythingElseByteByByte) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint32_t> points;
    };
    const Case cases[] = {
        {"ascii", "Az ~", {'A', 'z', ' ', '~'}},
        {"two bytes", "\xC3\xA9\xC2\xA1", {0xE9, 0xA1}},
        {"three bytes", "\xE2\x82\xAC!", {0x20AC, '!'}},
        {"four bytes", "\xF0\x9F\x98\x80", {0xF0, 0x9F, 0x98, 0x80}},
        {"stray continuation", "\x80" "a", {0x80, 'a'}},
        {"truncated two", "a\xC3", {'a', 0xC3}},
        {"truncated three", "\xE2\x82", {0xE2, 0x82}},
        {"continuations unchecked", "\xC3\x41", {0xC1}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.text.size();) got.push_back(nextCodePoint(c.text, i));
        EXPECT_EQ(got, c.points) << c.name;
    }
}

TEST_F(TextTest, TrueTypeTextIsMeasuredAndPlacedFromTheAtlas) {
    installFont();
    start();
    testing::internal::CaptureStdout();
    const int w = Platform::getTextWidth("A B", 30, 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[Platform] Fonte TrueType UI (Inter SemiBold) inicializada com sucesso!\n"), std::string::npos)
        << log;
    ASSERT_TRUE(s_uiFont.ready);
    const BakedGlyph& a = s_uiFont.glyphs['A' - 32];
    const BakedGlyph& b = s_uiFont.glyphs['B' - 32];
    ASSERT_GT(a.xadvance, 10);
    EXPECT_EQ(w, int(std::ceil((a.xadvance + 14 + b.xadvance) * 30 / 48.0)));
    EXPECT_EQ(Platform::getTextWidth("A", 48, 0), int(std::ceil(a.xadvance)));
    EXPECT_EQ(Platform::getTextWidth("", 48, 0), 0);
    // Outside the font's range: nothing; a Latin-1 letter: its glyph.
    EXPECT_EQ(Platform::getTextWidth("A\xE2\x82\xAC", 48, 0), int(std::ceil(a.xadvance)));
    EXPECT_EQ(Platform::getTextWidth("\xC3\xA9", 48, 0), int(std::ceil(s_uiFont.glyphs[0xE9 - 32].xadvance)));

    // Coloured text: every lit pixel inside the glyph boxes, in the colour.
    clear();
    Platform::drawTextColored(nullptr, "I I", 100, 100, 48, 255, 0, 0, 255);
    std::vector<SDL_Rect> rects = glyphRects("I I", 100, 100, 48);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_GT(rects[1].x - rects[0].x, 14);
    std::vector<int> reds = litInside({60, 60, 200, 120}, rects, red);
    EXPECT_EQ(reds, (std::vector<int>{255, 255}));
    EXPECT_EQ(litInside({60, 60, 200, 120}, rects, green), (std::vector<int>{0, 0}));

    // Half alpha over black: half the colour at full coverage.
    clear();
    Platform::drawTextColored(nullptr, "H", 300, 100, 24, 0, 255, 0, 128);
    std::vector<int> greens = litInside({280, 80, 80, 80}, glyphRects("H", 300, 100, 24), green);
    EXPECT_NEAR(greens[0], 128, 2);

    // drawText is white TrueType text at charH (charW when charH is 0).
    clear();
    Platform::drawText(nullptr, "Hi", 500, 100, 30, 0, 255, 0);
    rects = glyphRects("Hi", 500, 100, 30);
    EXPECT_EQ(litInside({480, 80, 120, 80}, rects, blue), (std::vector<int>{255, 255}));
    EXPECT_EQ(litInside({480, 80, 120, 80}, rects, red), (std::vector<int>{255, 255}));

    // The platform's shutdown drops the atlas; the next start bakes again.
    Platform::shutdown();
    EXPECT_FALSE(s_uiFont.ready);
    EXPECT_FALSE(s_uiFont.attempted);
    EXPECT_EQ(s_uiFont.texture, nullptr);
    start();
    EXPECT_EQ(Platform::getTextWidth("A B", 30, 0), w);
    EXPECT_TRUE(s_uiFont.ready);
}

TEST_F(TextTest, TrueTypeWidthsThatComeOutWholeAreNotRoundedUp) {
    installFont();
    start();
    ASSERT_GT(Platform::getTextWidth("A", 48, 0), 0);
    ASSERT_TRUE(s_uiFont.ready);
    // Spaces are 14 atlas pixels whatever the font: the widths are exact.
    struct Case {
        const char* text;
        int size, width;
    };
    const Case cases[] = {
        {"   ", 16, 14},     // 42 x 16 / 48
        {"   ", 32, 28},     // 42 x 32 / 48
        {"      ", 40, 70},  // 84 x 40 / 48
        {" ", 24, 7},        // 14 x 24 / 48
        {"   ", 20, 18},     // 17.5, up
        {" ", 10, 3},        // 2.92, up
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::getTextWidth(c.text, c.size, 0), c.width) << '"' << c.text << "\" at " << c.size;

    // Glyphs and spaces together: the sum of the advances, scaled once.
    const BakedGlyph& a = s_uiFont.glyphs['A' - 32];
    for (int size : {12, 16, 20, 32, 40})
        EXPECT_EQ(Platform::getTextWidth("A A", size, 0),
                  int(std::ceil((double(a.xadvance) * 2 + 14) * size / 48.0)))
            << size;
}

// A grid font whose cell (col, row) is one flat colour, 4 x 6 pixels.
uint32_t cellColour(int col, int row) { return 0xFF000000u | uint32_t(col * 16 + 8) << 16 | uint32_t(row * 40 + 10) << 8 | 200; }

class BitmapTextTest : public TextTest {
protected:
    void SetUp() override {
        writeUiAsset("font_osd", makeRgba(64, 36, [](int x, int y) {
                         const uint32_t argb = cellColour(x / 4, y / 6);
                         return (argb << 8) | 0xFF;
                     }));
    }
};

TEST_F(BitmapTextTest, WithoutTheFontTheGridFontDrawsEveryByte) {
    start();
    testing::internal::CaptureStdout();
    clear();
    Platform::drawText(nullptr, "A~\x01", 10, 20, 8, 12, 255, 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[Platform] ui_font.ttf nao encontrado, usando fonte bitmap OSD como fallback.\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(s_uiFont.ready);
    // 'A' (65): column 1, row 2; '~' (126): column 14, row 5; byte 1: the space's cell.
    EXPECT_EQ(pixel(10, 20), cellColour(1, 2));
    EXPECT_EQ(pixel(17, 31), cellColour(1, 2));
    EXPECT_EQ(pixel(18, 25), cellColour(14, 5));
    EXPECT_EQ(pixel(26, 25), cellColour(0, 0));
    EXPECT_EQ(pixel(34, 25), 0xFF000000u);
    EXPECT_EQ(pixel(12, 32), 0xFF000000u);

    // A fixed advance spaces the cells; UTF-8 is not decoded here.
    clear();
    Platform::drawText(nullptr, "\xC3\xA9z", 10, 100, 6, 9, 255, 20);
    EXPECT_EQ(pixel(12, 104), cellColour(0, 0));
    EXPECT_EQ(pixel(17, 104), 0xFF000000u);
    EXPECT_EQ(pixel(32, 104), cellColour(0, 0));
    EXPECT_EQ(pixel(52, 104), cellColour('z' & 15, ('z' - 32) >> 4));

    // Alpha fades the cells over black.
    clear();
    Platform::drawText(nullptr, "A", 10, 200, 8, 12, 128, 0);
    const uint32_t half = pixel(12, 204);
    EXPECT_NEAR(red(half), red(cellColour(1, 2)) / 2, 2);
    EXPECT_NEAR(blue(half), 100, 2);

    // Coloured text falls back to cells size x 0.6 wide, colour ignored.
    clear();
    Platform::drawTextColored(nullptr, "AA", 200, 200, 20, 255, 0, 0, 255);
    EXPECT_EQ(pixel(200, 200), cellColour(1, 2));
    EXPECT_EQ(pixel(211, 219), cellColour(1, 2));
    EXPECT_EQ(pixel(212, 210), cellColour(1, 2));  // the second cell starts at 200 + 12
    EXPECT_EQ(pixel(224, 210), 0xFF000000u);
    EXPECT_EQ(pixel(205, 220), 0xFF000000u);
}

TEST_F(BitmapTextTest, FallbackWidthsCountBytes) {
    start();
    struct Case {
        const char* text;
        int size, advance, width;
    };
    const Case cases[] = {
        {"abc", 20, 0, 60}, {"abc", 20, 7, 34}, {"x", 12, 5, 12}, {"", 20, 0, 0},
        {"\xC3\xA9", 10, 0, 20},  // two bytes
        {"ab", 10, -3, 20},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform::getTextWidth(c.text, c.size, c.advance), c.width) << c.text;
}

TEST_F(TextTest, AFontThatCannotBeBakedLeavesTheGridFont) {
    start();
    std::vector<char> real(4096);
    std::ifstream(kFont, std::ios::binary).read(real.data(), std::streamsize(real.size()));
    const std::string cases[] = {
        std::string(real.begin(), real.end()),  // its tables run past the end
        "OTTO\0\0\0\0\0\0\0\0",                 // header only
        "x",
    };
    fs::create_directories("fonts");
    for (const std::string& bytes : cases) {
        writeText("fonts/ui_font.ttf", bytes);
        releaseTtfFont();
        testing::internal::CaptureStdout();
        EXPECT_EQ(Platform::getTextWidth("abc", 20, 0), 60);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("[Platform] stbtt_BakeFontBitmap falhou (res=-1).\n"), std::string::npos) << log;
        EXPECT_FALSE(s_uiFont.ready);
        // Tried once: the next measure does not read the file again.
        testing::internal::CaptureStdout();
        Platform::getTextWidth("abc", 20, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(TextWithoutRendererTest, NothingIsDrawnAndTheFontIsNotTried) {
    ASSERT_EQ(hostWindow().renderer, nullptr);
    Platform::drawText(nullptr, "abc", 0, 0, 8, 12, 255, 0);
    Platform::drawTextColored(nullptr, "abc", 0, 0, 12, 1, 2, 3, 255);
    EXPECT_EQ(Platform::getTextWidth("abc", 12, 0), 36);
    EXPECT_FALSE(s_uiFont.attempted);
}

}  // namespace
