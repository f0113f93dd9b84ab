// Window start-up, frame composition (game rectangle, bezels, OSD box),
// aspect switching and the ".rgba" reader, on the dummy video driver and
// the software renderer.

#include <SDL.h>

#include "platform/host_internal.h"
#include "platform/settings.h"
#include "platform/host_fixture.h"

using namespace zr;
using namespace zr::test;

namespace {

int channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

// The bezel test artwork: each pixel tells its own column (R = x & 255,
// G = x >> 8) so the test can see exactly which source column landed where.
uint32_t columnCode(int x, int) { return uint32_t(x & 255) << 24 | uint32_t(x >> 8) << 16 | 0x40FF; }

}  // namespace

using WindowStart = HostTest;

TEST_F(WindowStart, SizeFollowsTheSavedSizeOrDefaults) {
    struct Case {
        const char* settings;
        int w, h;
    } cases[] = {
        {"", 960, 720},
        {"window_w=1000\nwindow_h=800\n", 1000, 800},
        {"window_w=1000\nwindow_h=300\n", 1000, 720},  // a height below 320 is not taken
        {"window_w=200\nwindow_h=800\n", 960, 800},
    };
    for (const Case& c : cases) {
        resetSettingsToDefaults();
        writeSettings(c.settings);
        start();
        int w = 0, h = 0;
        SDL_GetWindowSize(hostWindow().window, &w, &h);
        EXPECT_EQ(w, c.w) << c.settings;
        EXPECT_EQ(h, c.h) << c.settings;
        Platform::shutdown();
    }
}

TEST_F(WindowStart, FramebufferWidthFollowsModeAndWindow) {
    struct Case {
        const char* settings;
        int width;
    } cases[] = {
        {"aspect_mode=0\n", 568},
        {"aspect_mode=0\nwindow_w=600\nwindow_h=800\n", 240},
        {"aspect_mode=1\n", 240},
        {"aspect_mode=2\nwindow_w=600\nwindow_h=800\n", 568},
    };
    for (const Case& c : cases) {
        resetSettingsToDefaults();
        writeSettings(c.settings);
        start();
        EXPECT_EQ(g_screenWidth, c.width) << c.settings;
        int tw = 0, th = 0;
        SDL_QueryTexture(hostWindow().screenTexture, nullptr, nullptr, &tw, &th);
        EXPECT_EQ(tw, c.width);
        EXPECT_EQ(th, 320);
        Platform::shutdown();
    }
}

TEST_F(WindowStart, ShowsTheWelcomeMessageAndShutsDownCleanly) {
    start();
    EXPECT_EQ(hostWindow().osdMessage,
              "Ember Saga: Warden of Ashen Vale\n[F4: Nuvem | F5: Moldura | F6: FPS | F7: 16:9 | F9: Atualizar | F11: "
              "Tela Cheia]");
    Platform::shutdown();
    EXPECT_EQ(hostWindow().window, nullptr);
    EXPECT_EQ(hostWindow().renderer, nullptr);
    EXPECT_EQ(hostWindow().screenTexture, nullptr);
    EXPECT_FALSE(hostTextures().gamepadLoaded);
    Platform::present();  // nothing to present with: must not touch freed handles
}

using Present = HostTest;

// Mode 1 in a 1920 x 1080 window: the game is 810 x 1080 at x = 555 and the
// artwork's outer 555-pixel strips fill the sides one to one.
TEST_F(Present, BezelPanelsFillTheSideStrips) {
    writeSettings("aspect_mode=1\nbezel_mode=0\nwindow_w=1920\nwindow_h=1080\n");
    writeUiAsset("bezel_veltor", makeRgba(1920, 1080, columnCode));
    start();
    ASSERT_EQ(g_screenWidth, 240);
    fillFramebuffer(0xFF123456);
    Platform::present();

    for (int x : {0, 1, 300, 554, 1365, 1366, 1700, 1919}) {
        const uint32_t p = pixel(x, 500);
        EXPECT_EQ(channel(p, 16), x & 255) << "x " << x;
        EXPECT_EQ(channel(p, 8), x >> 8) << "x " << x;
        EXPECT_EQ(channel(p, 0), 0x40) << "x " << x;
    }
    for (int x : {555, 556, 960, 1364})
        for (int y : {0, 1079}) EXPECT_EQ(pixel(x, y), 0xFF123456u) << x << "," << y;
    // Only the two strips are kept.
    int w = 0, h = 0;
    SDL_QueryTexture(hostTextures().bezelVeltor, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 1110);
    EXPECT_EQ(h, 1080);
}

// Pictures are loaded when their layer is first shown: the overlay's not
// before a player turns it on, the other bezel not before it is chosen.
TEST_F(Present, PicturesLoadWhenTheirLayerIsShown) {
    writeSettings("aspect_mode=1\nbezel_mode=0\n");
    const auto flat = [](uint32_t w, uint32_t h) { return makeRgba(w, h, [](int, int) { return 0xFFFFFFFFu; }); };
    for (const char* name : {"font_osd", "btn_5", "dpad_base"}) writeUiAsset(name, flat(32, 12));
    for (const char* name : {"bezel_veltor", "bezel_slate"}) writeUiAsset(name, flat(1200, 4));
    start();
    fillFramebuffer(0xFF000000);
    Platform::present();
    const HostTextures& tex = hostTextures();
    EXPECT_NE(tex.fontOsd, nullptr);
    EXPECT_NE(tex.bezelVeltor, nullptr);
    EXPECT_EQ(tex.bezelSlate, nullptr);
    EXPECT_EQ(tex.btn5, nullptr);
    EXPECT_EQ(tex.dpadBase, nullptr);
    hostInput().touchOverlayEnabled = true;
    Platform::present();
    EXPECT_NE(tex.btn5, nullptr);
    EXPECT_NE(tex.dpadBase, nullptr);
    Platform::toggleBezel();
    EXPECT_NE(tex.bezelSlate, nullptr);
}

TEST_F(Present, WithoutBezelTheStripsStayBlack) {
    writeSettings("aspect_mode=1\nbezel_mode=2\nwindow_w=1920\nwindow_h=1080\n");
    writeUiAsset("bezel_veltor", makeRgba(1920, 1080, columnCode));
    writeUiAsset("bezel_slate", makeRgba(1920, 1080, columnCode));
    start();
    fillFramebuffer(0xFF123456);
    Platform::present();
    for (int x : {0, 554, 1365, 1919}) EXPECT_EQ(pixel(x, 500), 0xFF000000u) << x;
    EXPECT_EQ(pixel(555, 500), 0xFF123456u);
    EXPECT_EQ(pixel(1364, 500), 0xFF123456u);
}

// Automatic mode: turning the window narrower than tall switches the game
// to 240 pixels on the next frame, with a cleared framebuffer; back to
// landscape gives 568 again.
TEST_F(Present, AutoAspectFollowsTheWindowOnTheNextFrame) {
    start();
    ASSERT_EQ(g_screenWidth, 568);
    fillFramebuffer(0xFFFFFFFF);
    SDL_SetWindowSize(hostWindow().window, 600, 800);
    EXPECT_EQ(g_screenWidth, 568);  // nothing happens before the frame
    Platform::present();
    EXPECT_EQ(g_screenWidth, 240);
    int tw = 0, th = 0;
    SDL_QueryTexture(hostWindow().screenTexture, nullptr, nullptr, &tw, &th);
    EXPECT_EQ(tw, 240);
    size_t nonZero = 0;
    for (uint32_t p : g_screenBuffer) nonZero += p != 0;
    EXPECT_EQ(nonZero, 0u);

    // The portrait game sits at the top: 600 x 800 at y = int(0.015 x 800).
    fillFramebuffer(0xFF00FF00);
    Platform::present();
    EXPECT_EQ(pixel(300, 11), 0xFF000000u);
    EXPECT_EQ(pixel(300, 12), 0xFF00FF00u);

    SDL_SetWindowSize(hostWindow().window, 900, 600);
    Platform::present();
    EXPECT_EQ(g_screenWidth, 568);
    EXPECT_EQ(g_screenBuffer[0], 0u);
}

TEST_F(Present, FixedModesIgnoreTheWindowShape) {
    writeSettings("aspect_mode=2\n");
    start();
    SDL_SetWindowSize(hostWindow().window, 600, 800);
    Platform::present();
    EXPECT_EQ(g_screenWidth, 568);
}

using VideoOptions = HostTest;

TEST_F(VideoOptions, AspectModesAnnounceAndSave) {
    start();
    struct Case {
        int mode, stored, width;
        const char* message;
    } cases[] = {
        {1, 1, 240, "Proporcao: 3:4 Original (Molduras Ashen Vale)"},
        {2, 2, 568, "Proporcao: 16:9 True Widescreen (Mais Mapa)"},
        {7, 0, 568, "Proporcao: Auto (16:9 Widescreen Detectado)"},  // out of range: Auto
        {1, 1, 240, "Proporcao: 3:4 Original (Molduras Ashen Vale)"},
        {-1, 0, 568, "Proporcao: Auto (16:9 Widescreen Detectado)"},
    };
    for (const Case& c : cases) {
        Platform::setAspectMode(c.mode, nullptr);
        EXPECT_EQ(Platform::getAspectMode(), c.stored) << c.mode;
        EXPECT_EQ(g_screenWidth, c.width) << c.mode;
        EXPECT_EQ(hostWindow().osdMessage, c.message);
        EXPECT_NE(settingsText().find("aspect_mode=" + std::to_string(c.stored) + "\n"), std::string::npos);
    }
    SDL_SetWindowSize(hostWindow().window, 600, 800);
    Platform::setAspectMode(0, nullptr);
    EXPECT_EQ(g_screenWidth, 240);
    EXPECT_EQ(hostWindow().osdMessage, "Proporcao: Auto (3:4 Retrato Detectado)");

    Platform::setAspectMode(2, nullptr);
    Platform::prevAspect(nullptr);
    EXPECT_EQ(Platform::getAspectMode(), 1);
    Platform::nextAspect(nullptr);
    Platform::toggleAspect(nullptr);
    EXPECT_EQ(Platform::getAspectMode(), 0);
}

TEST_F(VideoOptions, BezelFpsAndFullscreenToggles) {
    start();
    const char* bezels[] = {"Moldura: Ashen Vale Mistico", "Moldura: Ardosia Escura", "Moldura: Preto Classico"};
    for (int i = 0; i < 3; i++) {
        Platform::toggleBezel();
        EXPECT_EQ(settings().bezelMode, i);
        EXPECT_EQ(hostWindow().osdMessage, bezels[i]);
        EXPECT_NE(settingsText().find("bezel_mode=" + std::to_string(i) + "\n"), std::string::npos);
    }

    Platform::toggleFps();
    EXPECT_EQ(Platform::getTargetFps(), 30);
    EXPECT_EQ(hostWindow().osdMessage, "Taxa de Quadros: 30 FPS (Modo Turbo / Fluido)");
    EXPECT_NE(settingsText().find("target_fps=30\n"), std::string::npos);
    Platform::toggleFps();
    EXPECT_EQ(hostWindow().osdMessage, "Taxa de Quadros: 15 FPS (Padrao Original J2ME)");

    Platform::toggleFullscreen();
    EXPECT_TRUE(settings().fullscreen);
    EXPECT_TRUE(SDL_GetWindowFlags(hostWindow().window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(hostWindow().osdMessage, "Tela Cheia: Ativada");
    EXPECT_NE(settingsText().find("fullscreen=1\n"), std::string::npos);
    Platform::toggleFullscreen();
    EXPECT_EQ(hostWindow().osdMessage, "Tela Cheia: Modo Janela");
    EXPECT_NE(settingsText().find("fullscreen=0\n"), std::string::npos);
}

TEST_F(VideoOptions, SavedFullscreenIsRestoredAtStart) {
    writeSettings("fullscreen=1\n");
    start();
    EXPECT_TRUE(SDL_GetWindowFlags(hostWindow().window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

using RgbaAssets = HostTest;

TEST_F(RgbaAssets, MalformedImagesGiveNoTexture) {
    start();
    const std::vector<uint8_t> good = makeRgba(2, 3, [](int x, int y) { return uint32_t(x * 100 + y) << 8 | 0xFF; });
    std::vector<uint8_t> truncated = makeRgba(4, 4, [](int, int) { return 0xFFFFFFFFu; });
    truncated.resize(truncated.size() - 1);
    // 0x40000001 x 4 x 4 bytes wraps to 16 in 32 bits: must not pass as small.
    std::vector<uint8_t> wrapping = {0x01, 0, 0, 0x40, 4, 0, 0, 0};
    wrapping.resize(8 + 16, 0xFF);
    writeUiAsset("good", good);
    writeUiAsset("short", {1, 0, 0, 0, 1, 0, 0});
    writeUiAsset("truncated", truncated);
    writeUiAsset("zero", {0, 0, 0, 0, 0, 0, 0, 0});
    writeUiAsset("wrapping", wrapping);

    SDL_Texture* t = loadRgbaTexture("good");
    ASSERT_NE(t, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(t, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    SDL_DestroyTexture(t);

    for (const char* bad : {"short", "truncated", "zero", "wrapping", "missing"})
        EXPECT_EQ(loadRgbaTexture(bad), nullptr) << bad;
}

TEST_F(RgbaAssets, AMalformedIconStillStarts) {
    std::vector<uint8_t> icon = makeRgba(16, 16, [](int, int) { return 0xFF0000FFu; });
    icon.resize(100);
    writeUiAsset("app_icon", icon);
    start();
    EXPECT_NE(hostWindow().window, nullptr);
}

// Every picture the build draws is there and well formed, with the sizes
// the presenter relies on.
TEST(GeneratedArt, AllPicturesAreValid) {
    const std::string dir = std::string(ZR_ASSET_DIR) + "/ui/";
    const char* names[] = {"dpad_base", "dpad_arrow_active", "btn_5", "btn_1", "btn_3", "btn_7", "btn_9",
                           "btn_menu", "btn_map", "btn_rsk", "btn_rsk_round", "btn_prev", "btn_next",
                           "btn_eye_open", "btn_eye_closed", "btn_glow", "font_osd", "bezel_veltor",
                           "bezel_slate", "app_icon"};
    for (const char* name : names) {
        const std::string text = readText(dir + name + ".rgba");
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        int w = 0, h = 0;
        ASSERT_NE(decodeRgba(bytes, w, h), nullptr) << name;
        EXPECT_EQ(bytes.size(), 8 + size_t(w) * h * 4) << name;
        if (std::string(name).rfind("bezel_", 0) == 0) {
            EXPECT_EQ(w, 1920) << name;
            EXPECT_EQ(h, 1080) << name;
        }
    }
    const std::string font = readText(dir + "font_osd.rgba");
    int w = 0, h = 0;
    decodeRgba(std::vector<uint8_t>(font.begin(), font.end()), w, h);
    EXPECT_EQ(w % 16, 0);
    EXPECT_EQ(h % 6, 0);
    EXPECT_FALSE(readText(std::string(ZR_ASSET_DIR) + "/fonts/ui_font.ttf").empty());
    EXPECT_FALSE(readText(std::string(ZR_ASSET_DIR) + "/soundfont/TimGM6mb.sf2").empty());
}

// ---- the OSD box

TEST(OsdLayout, WrapsAtEighteenCharactersPreferringTheLastSpace) {
    // 320 x 480: aw = 240, glyph 21 wide, so at most 11 would fit: the
    // minimum of 18 applies.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"Tela cheia ativada agora mesmo", {"Tela cheia ativada", "agora mesmo"}},  // space exactly at 18
        {"Tela cheia foi ativada agora", {"Tela cheia foi", "ativada agora"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", {"ABCDEFGHIJKLMNOPQR", "STUVWXYZ0123"}},
        {" ABCDEFGHIJKLMNOPQRSTU", {" ABCDEFGHIJKLMNOPQ", "RSTU"}},  // a space at the start is no break
        {"Linha um\nLinha dois\n", {"Linha um", "Linha dois"}},         // trailing newline adds no line
        {"ABCDEFGHIJKLMNOPQR", {"ABCDEFGHIJKLMNOPQR"}},
    };
    for (const Case& c : cases) EXPECT_EQ(layoutOsd(c.text, 320, 480, 22, 36).lines, c.lines) << c.text;
}

TEST(OsdLayout, BoxGeometry) {
    // Narrow output: 18 characters do not fit 240 pixels, so the glyphs
    // shrink to 15 x 26 (both floors).
    OsdLayout l = layoutOsd("Tela cheia ativada agora mesmo", 320, 480, 22, 36);
    EXPECT_EQ(l.glyphWidth, 15);
    EXPECT_EQ(l.lineHeight, 26);
    EXPECT_EQ(l.box.w, 18 * 15 + 44);
    EXPECT_EQ(l.box.h, 2 * 26 + 6 + 24);
    EXPECT_EQ(l.box.x, 3);
    EXPECT_EQ(l.box.y, 56);  // portrait: max(56, int(31.2))

    // 1920 x 1080: u = 1.5, line height 51, glyph round(0.6111 x 51) = 31,
    // 54 characters a line.
    l = layoutOsd("Taxa de Quadros: 30 FPS (Modo Turbo / Fluido)", 1920, 1080, 22, 36);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.lineHeight, 51);
    EXPECT_EQ(l.glyphWidth, 31);
    EXPECT_EQ(l.box.w, 45 * 31 + 2 * 33);
    EXPECT_EQ(l.box.h, 51 + 2 * 18);
    EXPECT_EQ(l.box.x, (1920 - (45 * 31 + 66)) / 2);
    EXPECT_EQ(l.box.y, 48);  // landscape: max(28, int(48.6))

    l = layoutOsd("[F4: Nuvem | F5: Moldura | F6: FPS | F7: 16:9 | F9: Atualizar | F11: Tela Cheia]", 1920, 1080,
                  22, 36);
    EXPECT_EQ(l.lines, (std::vector<std::string>{"[F4: Nuvem | F5: Moldura | F6: FPS | F7: 16:9 | F9:",
                                                 "Atualizar | F11: Tela Cheia]"}));
}

using Osd = HostTest;

// The box over a white game: full strength until the last half second,
// then proportionally transparent, and gone at the expiry tick.
TEST_F(Osd, FadesOutOverTheLastHalfSecond) {
    writeSettings("aspect_mode=1\n");
    start();
    setHostClock(fakeNow);
    fillFramebuffer(0xFFFFFFFF);
    g_fakeNow = 10000;
    Platform::showOsdMessage("Teste");
    ASSERT_EQ(hostWindow().osdExpireTime, 12500u);

    // 960 x 720, u = 1: box 149 x 58 at (405, 32); (407, 34) is panel only.
    const OsdLayout l = layoutOsd("Teste", 960, 720, 22, 36);
    ASSERT_EQ(l.box.x, 405);
    ASSERT_EQ(l.box.y, 32);
    struct Case {
        uint32_t now;
        int red;  // panel (14, 18, 26) at alpha A x 235/255 over white
    } cases[] = {
        {10000, 33},   // A = 255
        {11999, 33},   // 501 ms left: still full
        {12250, 144},  // 250 ms left: A = 127
        {12450, 233},  // 50 ms left: A = 25
        {12500, 255},  // expired: not drawn
        {13000, 255},
    };
    for (const Case& c : cases) {
        g_fakeNow = c.now;
        Platform::present();
        EXPECT_NEAR(channel(pixel(407, 34), 16), c.red, 3) << c.now;
        EXPECT_EQ(pixel(403, 34), 0xFFFFFFFFu) << "outside the box, " << c.now;
    }
}

// ---- the touch overlay

// 960 x 720 with the 240 game: 210-pixel side zones. Worked out from the
// layout rules: D-pad at (105, 468), radius 73; key 5 at (855, 468), 70 x 70;
// the toggle at (33, 656), 78 x 78; a glow 94 wide around key 5; the active
// arrow 29 wide, 42 pixels from the D-pad's centre. Every picture is one
// flat colour over a black output, so a channel reads back the alpha it was
// drawn with.
TEST_F(Present, TouchOverlayAlphasGlowAndArrow) {
    writeSettings("aspect_mode=1\nbezel_mode=2\nwindow_w=960\nwindow_h=720\n");
    const auto flat = [](uint32_t rgba) { return makeRgba(8, 8, [rgba](int, int) { return rgba; }); };
    writeUiAsset("btn_5", flat(0xFFFFFFFF));
    writeUiAsset("btn_eye_open", flat(0xFFFFFFFF));
    writeUiAsset("dpad_base", flat(0xFFFFFFFF));
    writeUiAsset("btn_glow", flat(0xFF0000FF));
    writeUiAsset("dpad_arrow_active", flat(0x0000FFFF));
    start();
    fillFramebuffer(0xFF000000);
    const auto red = [&](int x, int y) { return channel(pixel(x, y), 16); };
    const auto green = [&](int x, int y) { return channel(pixel(x, y), 8); };
    const auto blue = [&](int x, int y) { return channel(pixel(x, y), 0); };

    // Off: nothing of it is drawn, not even the toggle.
    Platform::present();
    EXPECT_EQ(pixel(855, 468), 0xFF000000u);
    EXPECT_EQ(pixel(33, 656), 0xFF000000u);
    EXPECT_EQ(pixel(45, 468), 0xFF000000u);

    // On, nothing held: keys at 155, the toggle at 150, the D-pad at 155.
    hostInput().touchOverlayEnabled = true;
    Platform::present();
    EXPECT_NEAR(red(855, 468), 155, 2);
    EXPECT_NEAR(red(822, 468), 155, 2);  // key 5's left edge
    EXPECT_EQ(red(818, 468), 0);         // just outside it
    EXPECT_NEAR(red(33, 656), 150, 2);
    EXPECT_NEAR(red(45, 468), 155, 2);
    EXPECT_NEAR(blue(105, 426), 155, 2);  // no arrow: the base's white

    // A finger on key 5 and on the D-pad's up: the key at full strength
    // under its red glow, the D-pad at 230 with the blue arrow above centre.
    hostInput().activeFingers = {{1, 53}, {2, -1}};
    hostInput().touchHeldDirection = -1;
    Platform::present();
    EXPECT_EQ(red(855, 468), 255);
    EXPECT_NEAR(green(855, 468), 35, 2);  // white under red at 220
    EXPECT_NEAR(red(812, 468), 220, 2);   // glow only
    EXPECT_EQ(green(812, 468), 0);
    EXPECT_NEAR(red(45, 468), 230, 2);
    EXPECT_EQ(blue(105, 426), 255);
    EXPECT_EQ(red(105, 426), 0);
    EXPECT_NEAR(red(105, 510), 230, 2);  // nothing below centre

    // Right: the arrow moves right of the centre.
    hostInput().touchHeldDirection = -4;
    Platform::present();
    EXPECT_EQ(blue(147, 468), 255);
    EXPECT_EQ(red(147, 468), 0);
    EXPECT_NEAR(red(105, 426), 230, 2);
    hostInput().activeFingers.clear();
    hostInput().touchHeldDirection = 0;
}

// ---- the scale filter

namespace {

// The whole composed output as 0xAARRGGBB.
std::vector<uint32_t> readOutput(int& w, int& h) {
    EXPECT_TRUE(getOutputSize(w, h));
    std::vector<uint32_t> out(size_t(w) * h);
    EXPECT_EQ(SDL_RenderReadPixels(hostWindow().renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4), 0)
        << SDL_GetError();
    return out;
}

// A two-colour checkerboard of single pixels: any blending between
// neighbours makes a colour that is neither.
void paintCheckerboard(uint32_t a, uint32_t b) {
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < g_screenWidth; x++) g_screenBuffer[y * g_screenWidth + x] = (x + y) % 2 ? a : b;
    markScreenDamageAll();
}

}  // namespace

using ScaleFilterTest = HostTest;

// Nearest and integer scaling put only the game's own colours (and the
// black bars) on screen, at a scale that is not a whole number too; linear
// scaling is the one that mixes neighbours.
TEST_F(ScaleFilterTest, OnlyLinearMixesTheGamesColours) {
    const uint32_t kRed = 0xFFE01010, kBlue = 0xFF1020D0;
    for (int filter : {kScaleNearest, kScaleInteger, kScaleLinear}) {
        SCOPED_TRACE(kScaleFilterNames[filter]);
        resetSettingsToDefaults();
        writeSettings(std::string("aspect_mode=1\nbezel_mode=2\nwindow_w=1000\nwindow_h=700\nscale_filter=") +
                      kScaleFilterNames[filter] + "\n");
        start();
        hostWindow().osdMessage.clear();  // no welcome box over the picture
        paintCheckerboard(kRed, kBlue);
        Platform::present();
        int w = 0, h = 0;
        size_t foreign = 0, game = 0;
        for (uint32_t p : readOutput(w, h)) {
            game += p == kRed || p == kBlue;
            foreign += p != kRed && p != kBlue && p != 0xFF000000u;
        }
        if (filter == kScaleLinear) {
            EXPECT_GT(foreign, size_t(100000));
        } else {
            EXPECT_GT(game, size_t(240 * 320));
            EXPECT_EQ(foreign, 0u);
        }
        Platform::shutdown();
    }
}

// Where the game lands in the integer mode: the largest whole multiple of
// its frame inside the area it would fill, centred there (kept at the top
// in portrait, where the controls are below); an output smaller than the
// frame keeps the fitted picture.
TEST_F(ScaleFilterTest, IntegerGeometry) {
    struct Case {
        int w, h, aspect;
        SDL_Rect game;
    } cases[] = {
        {960, 720, 1, {240, 40, 480, 640}},      // fit 540 x 720 at x 210: x2
        {1920, 1080, 1, {600, 60, 720, 960}},    // fit 810 x 1080 at x 555: x3
        {1920, 1080, 2, {107, 60, 1704, 960}},   // fit 1917 x 1080 at x 1: x3
        {1280, 720, 2, {72, 40, 1136, 640}},     // fit 1278 x 720 at x 1: x2
        {1200, 960, 1, {240, 0, 720, 960}},      // exactly x3 high
        {600, 800, 0, {60, 12, 480, 640}},       // portrait: fit 600 x 800 at y 12
        {400, 300, 1, {87, 0, 225, 300}},        // smaller than the frame: fitted
    };
    for (const Case& c : cases) {
        resetSettingsToDefaults();
        writeSettings("scale_filter=integer\naspect_mode=" + std::to_string(c.aspect) +
                      "\nwindow_w=" + std::to_string(c.w) + "\nwindow_h=" + std::to_string(c.h) + "\n");
        start();
        const SDL_Rect r = gameDestination(c.w, c.h, calculateLayout(c.w, c.h));
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.game.x, c.game.y, c.game.w, c.game.h}))
            << c.w << "x" << c.h << " aspect " << c.aspect;
        Platform::shutdown();
    }
}

// The composed picture follows the rectangle: game pixels exactly inside
// it, the bezel's side panels out to its left and right edges, black bars
// above and below.
TEST_F(ScaleFilterTest, IntegerPictureWithBezels) {
    writeSettings("aspect_mode=1\nbezel_mode=0\nwindow_w=1920\nwindow_h=1080\nscale_filter=integer\n");
    writeUiAsset("bezel_veltor", makeRgba(1920, 1080, [](int, int) { return 0x30A050FFu; }));
    start();
    hostWindow().osdMessage.clear();
    fillFramebuffer(0xFF123456);
    Platform::present();
    // Game at (600, 60), 720 x 960.
    for (auto [x, y] : {std::pair{600, 60}, {1319, 60}, {600, 1019}, {1319, 1019}, {960, 540}})
        EXPECT_EQ(pixel(x, y), 0xFF123456u) << x << "," << y;
    for (auto [x, y] : {std::pair{599, 540}, {0, 0}, {1320, 540}, {1919, 1079}})
        EXPECT_EQ(pixel(x, y), 0xFF30A050u) << x << "," << y;
    for (auto [x, y] : {std::pair{960, 59}, {600, 0}, {960, 1020}, {1319, 1079}})
        EXPECT_EQ(pixel(x, y), 0xFF000000u) << x << "," << y;
}

// F3 walks linear -> nearest -> integer, announces each in the interface
// language and saves it; the default drops out of the file again.
TEST_F(ScaleFilterTest, CycleAnnouncesInEveryLanguageAndSaves) {
    const struct {
        const char* lang;
        const char* names[3];  // linear, nearest, integer
    } cases[] = {
        {"pt", {"Escala: Suave (linear)", "Escala: Nitida (pixel mais proximo)",
                "Escala: Multiplo inteiro (pixels exatos)"}},
        {"en", {"Scaling: Smooth (linear)", "Scaling: Sharp (nearest pixel)",
                "Scaling: Integer multiple (exact pixels)"}},
        {"it", {"Scala: Morbida (lineare)", "Scala: Nitida (pixel piu vicino)",
                "Scala: Multiplo intero (pixel esatti)"}},
        {"es", {"Escalado: Suave (lineal)", "Escalado: Nitido (pixel mas cercano)",
                "Escalado: Multiplo entero (pixeles exactos)"}},
    };
    start();
    for (const auto& c : cases) {
        settings().language = c.lang;
        ASSERT_EQ(settings().scaleFilter, kScaleNearest);
        for (int step : {kScaleInteger, kScaleLinear, kScaleNearest}) {
            Platform::cycleScaleFilter();
            EXPECT_EQ(settings().scaleFilter, step);
            EXPECT_EQ(hostWindow().osdMessage, c.names[step]) << c.lang;
            const bool written = settingsText().find(std::string("scale_filter=") + kScaleFilterNames[step] + "\n") !=
                                 std::string::npos;
            EXPECT_EQ(written, step != kScaleNearest) << settingsText();
        }
    }
}

// Which machines count as having a graphics device: the renderer choice
// falls back to SDL's software renderer on the others.
TEST(RendererChoice, GraphicsDevicesAreDriNodesOrNvidia) {
    const struct {
        std::vector<std::string> files;
        bool gpu;
    } cases[] = {
        {{}, false},
        {{"dri/"}, false},                       // an empty dri directory
        {{"dri/by-path/"}, false},
        {{"dri/renderD128"}, true},
        {{"dri/card0"}, true},
        {{"nvidia0"}, true},
        {{"nvidiactl", "null", "tty0"}, false},
    };
    for (const auto& c : cases) {
        char tmpl[] = "/tmp/zr_dev_XXXXXX";
        const std::filesystem::path dev = mkdtemp(tmpl);
        for (const std::string& f : c.files) {
            if (f.back() == '/') std::filesystem::create_directories(dev / f);
            else {
                std::filesystem::create_directories((dev / f).parent_path());
                std::ofstream(dev / f) << "";
            }
        }
        EXPECT_EQ(gpuDevicePresent(dev.string()), c.gpu) << (c.files.empty() ? "" : c.files[0]);
        std::filesystem::remove_all(dev);
    }
}
