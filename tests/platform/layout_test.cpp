// Touch-overlay geometry and its hit test. Every expected number below was
// worked out by hand from the layout rules (single-precision products,
// truncated), not taken from the code.

#include <gtest/gtest.h>

#include "midp/framebuffer.h"
#include "platform/host_internal.h"

using namespace zr;

namespace {

struct Btn {
    int code, x, y, radius, w, h;
};

void expectButtons(const GamepadLayout& l, const std::vector<Btn>& want) {
    ASSERT_EQ(l.buttons.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        const TouchButtonDef& b = l.buttons[i];
        SCOPED_TRACE("button " + std::to_string(i) + " code " + std::to_string(want[i].code));
        EXPECT_EQ(b.keyCode, want[i].code);
        EXPECT_EQ(b.x, want[i].x);
        EXPECT_EQ(b.y, want[i].y);
        EXPECT_EQ(b.radius, want[i].radius);
        EXPECT_EQ(b.w, want[i].w);
        EXPECT_EQ(b.h, want[i].h);
    }
}

struct OverlayState {
    int width;
    bool overlay;
    OverlayState(int w, bool on) : width(g_screenWidth), overlay(hostInput().touchOverlayEnabled) {
        g_screenWidth = w;
        hostInput().touchOverlayEnabled = on;
    }
    ~OverlayState() {
        g_screenWidth = width;
        hostInput().touchOverlayEnabled = overlay;
    }
};

}  // namespace

// 720 x 1280, game 240 wide: scale 3, the game at the top.
TEST(TouchLayout, PortraitOutput) {
    OverlayState st(240, true);
    const GamepadLayout l = calculateLayout(720, 1280);
    EXPECT_TRUE(l.portrait);
    EXPECT_EQ(l.gameRect.x, 0);
    EXPECT_EQ(l.gameRect.y, 19);  // 0.015 x 1280 = 19.2
    EXPECT_EQ(l.gameRect.w, 720);
    EXPECT_EQ(l.gameRect.h, 960);
    EXPECT_EQ(l.dpadX, 158);       // 0.22 x 720 = 158.4
    EXPECT_EQ(l.dpadY, 1057);      // 1280 - int(223.2)
    // 0.175f x 720 rounds to exactly 126 in single precision; a double
    // product truncates to 125.
    EXPECT_EQ(l.dpadRadius, 126);
    expectButtons(l, {
                         {-999, 57, 1230, 36, 72, 72},   // toggle: r 0.05W, (0.08W, H - 0.07W)
                         {53, 532, 1057, 79, 158, 158},  // key 5: R = int(79.2)
                         {49, 378, 982, 58, 116, 116},   // 532 - int(154.05), 1057 - int(75.05)
                         {51, 517, 892, 58, 116, 116},   // 532 - int(15.8), 1057 - int(165.9)
                         {55, 386, 1147, 58, 116, 116},  // 532 - int(146.15), 1057 + int(90.85)
                         {57, 638, 927, 58, 116, 116},   // 532 + int(106.65), 1057 - int(130.35)
                         {48, 638, 1147, 58, 116, 116},  // (x9, y7)
                         {-7, 100, 875, 0, 151, 62},     // 1057 - 126 - 31 - 25
                         {42, 273, 875, 0, 151, 62},
                         {-101, 312, 1230, 39, 78, 78},  // 360 - int(48.75)
                         {35, 408, 1230, 39, 78, 78},
                     });
}

// 1920 x 1080 with the 568 game: 1.775f x 1080 rounds to 1917 (single
// precision), leaving 1-pixel side zones that are widened to 0.26 W.
TEST(TouchLayout, LandscapeWidescreenOutput) {
    OverlayState st(568, true);
    const GamepadLayout l = calculateLayout(1920, 1080);
    EXPECT_FALSE(l.portrait);
    EXPECT_EQ(l.gameRect.x, 1);
    EXPECT_EQ(l.gameRect.y, 0);
    EXPECT_EQ(l.gameRect.w, 1917);
    EXPECT_EQ(l.gameRect.h, 1080);
    EXPECT_EQ(l.dpadX, 249);  // L = 499, cx = L / 2
    EXPECT_EQ(l.dpadY, 702);
    EXPECT_EQ(l.dpadRadius, 174);  // min(int(174.65), 270)
    expectButtons(l, {
                         {-999, 79, 983, 59, 118, 118},  // (int(499 x 0.16), 1080 - 97)
                         {-7, 249, 151, 0, 239, 99},     // A = 239 < 240
                         {-101, 140, 356, 81, 162, 162},
                         {35, 358, 356, 81, 162, 162},
                         {42, 1560, 151, 0, 189, 78},  // xr = 1421, G = 499, Hb = 189
                         {48, 1780, 151, 0, 189, 78},
                         {53, 1670, 702, 84, 168, 168},  // K = min(84, 140)
                         {49, 1507, 623, 62, 124, 124},
                         {51, 1654, 526, 62, 124, 124},
                         {55, 1515, 798, 62, 124, 124},
                         {57, 1783, 564, 62, 124, 124},
                     });
}

// The 240 game on 1920 x 1080 leaves 555-pixel zones: wide enough to keep,
// and wide enough for the capped menu and map sizes.
TEST(TouchLayout, LandscapePortraitGameKeepsItsZones) {
    OverlayState st(240, true);
    const GamepadLayout l = calculateLayout(1920, 1080);
    EXPECT_EQ(l.gameRect.x, 555);
    EXPECT_EQ(l.gameRect.w, 810);
    EXPECT_EQ(l.dpadX, 277);
    EXPECT_EQ(l.dpadRadius, 194);
    ASSERT_EQ(l.buttons.size(), 11u);
    EXPECT_EQ(l.buttons[0].x, 88);  // toggle: 555 x 0.16 = 88.8
    EXPECT_EQ(l.buttons[1].w, 240);  // menu: A = 266 is capped
    EXPECT_EQ(l.buttons[1].h, 100);
    EXPECT_EQ(l.buttons[4].w, 200);  // map: Hb = 210 is capped
    EXPECT_EQ(l.buttons[4].h, 83);
    EXPECT_EQ(l.buttons[6].x, 1642);  // key 5: 1365 + int(277.5)
    EXPECT_EQ(l.buttons[6].radius, 94);
}

TEST(TouchLayout, WithoutOverlayOnlyTheToggleExists) {
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1920, 1080}}) {
        OverlayState st(240, false);
        const GamepadLayout l = calculateLayout(w, h);
        ASSERT_EQ(l.buttons.size(), 1u);
        EXPECT_EQ(l.buttons[0].keyCode, -999);
        EXPECT_EQ(l.dpadRadius, 0);
    }
}

TEST(TouchHitTest, DpadDirectionsDeadCentreAndRim) {
    GamepadLayout l;
    l.dpadX = 200;
    l.dpadY = 300;
    l.dpadRadius = 100;
    struct Case {
        float x, y;
        int code;
    } cases[] = {
        {200, 250, -1}, {200, 350, -2}, {150, 300, -3}, {250, 300, -4},
        {260, 290, -4},  // |dx| > |dy|
        {210, 240, -1},
        {200, 300, 0},   // dead centre (below 0.08 R)
        {207, 300, 0},
        {209, 300, -4},  // 0.08 R reached
        {325, 300, -4},  // exactly 1.25 R
        {326, 300, 0},   // beyond the rim
    };
    for (const Case& c : cases) EXPECT_EQ(hitTestTouch(c.x, c.y, l), c.code) << c.x << "," << c.y;
}

TEST(TouchHitTest, ButtonsScoreByDistanceAndEarlierWinsTies) {
    GamepadLayout l;
    l.buttons.push_back(TouchButtonDef{49, 100, 100, 20, 40, 40, nullptr});  // round, reach 26
    l.buttons.push_back(TouchButtonDef{51, 140, 100, 20, 40, 40, nullptr});
    l.buttons.push_back(TouchButtonDef{-7, 400, 100, 0, 100, 50, nullptr});  // rectangle, reach 70 x 35
    struct Case {
        float x, y;
        int code;
    } cases[] = {
        {100, 100, 49},
        {126, 100, 51},  // 1.3 r from key 1 scores 1 and never wins; key 3 is 14 away
        {139, 100, 51},
        {120, 100, 49},  // equal distance to both: the earlier one
        {60, 100, 0},    // 40 from key 1: beyond 1.3 r
        {469, 134, -7},  // inside 0.7 w and 0.7 h
        {471, 100, 0},
        {400, 136, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(hitTestTouch(c.x, c.y, l), c.code) << c.x << "," << c.y;
}
