// The cheat menu as a host dialog: its layout and click rectangles at a
// landscape and a portrait output size, clicks hit-tested against them, the
// event loop routing keys and pointer presses to it (under the global
// lock), and a drawing smoke test on the software renderer.

#include <SDL.h>

#include "features/cheats.h"
#include "platform/bridge_fixture.h"
#include "platform/host_features.h"
#include "platform/host_internal.h"
#include "platform/platform.h"

using namespace zr;
using namespace zr::test;

namespace {

class DialogFixture : public HookFixture {
protected:
    void SetUp() override {
        start();
        resetInputState();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Platform::setLanguage("en");
        hostWindow().osdMessage.clear();  // the welcome line would be drawn over the game
    }

    // One input phase of the main loop, run as the loop runs it: without
    // the global lock.
    bool frame() {
        tctx = nullptr;
        vm.gilUnlock();
        const bool go = Platform::pollEvents(vm);
        vm.gilLock();
        return go;
    }

    static void pushKey(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static void pushClick(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static const CheatHitbox* box(int type) {
        for (const CheatHitbox& b : Cheats::getHitboxes())
            if (b.type == type) return &b;
        return nullptr;
    }
};

struct Box {
    int x, y, w, h, type;
};

void expectBoxes(const std::vector<Box>& want) {
    const std::vector<CheatHitbox>& got = Cheats::getHitboxes();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].w, want[i].w);
        EXPECT_EQ(got[i].h, want[i].h);
        EXPECT_EQ(got[i].type, want[i].type);
    }
}

using CheatDialog = DialogFixture;

}  // namespace

TEST_F(CheatDialog, LayoutAndClickRectanglesFollowTheOutputSize) {
    Cheats::drawModal(hostWindow().renderer, 960, 720);
    EXPECT_TRUE(Cheats::getHitboxes().empty());  // closed: nothing drawn or recorded

    Cheats::openModal(&vm);
    // Landscape at scale 1: panel 590 x 416 at (185, 152), rows 44 high
    // every 50 from y 210, inset 16.
    Cheats::drawModal(hostWindow().renderer, 960, 720);
    expectBoxes({
        {725, 152, 48, 52, 20},
        {201, 210, 558, 44, 0}, {201, 260, 558, 44, 1}, {201, 310, 558, 44, 2}, {201, 360, 558, 44, 3},
        {201, 410, 558, 44, 4}, {474, 410, 48, 44, 10}, {522, 410, 185, 44, 4}, {707, 410, 48, 44, 11},
        {201, 460, 558, 44, 5},
    });

    // Portrait below the minimum scale: 0.85, panel 558 wide at (21, 128).
    Cheats::drawModal(hostWindow().renderer, 600, 800);
    expectBoxes({
        {534, 128, 44, 49, 20},
        {38, 181, 524, 44, 0}, {38, 230, 524, 44, 1}, {38, 279, 524, 44, 2}, {38, 328, 524, 44, 3},
        {38, 377, 524, 44, 4}, {266, 377, 48, 44, 10}, {315, 377, 195, 44, 4}, {510, 377, 48, 44, 11},
        {38, 426, 524, 44, 5},
    });

    // Portrait at scale 840/720: sizes are whole products (header 54 x 7/6
    // = 63, not a pixel less), panel 781 x 544 at (29, 224).
    Cheats::drawModal(hostWindow().renderer, 840, 1400);
    expectBoxes({
        {748, 224, 60, 67, 20},
        {52, 298, 735, 60, 0}, {52, 365, 735, 60, 1}, {52, 432, 735, 60, 2}, {52, 499, 735, 60, 3},
        {52, 566, 735, 60, 4}, {376, 566, 67, 60, 10}, {445, 566, 268, 60, 4}, {713, 566, 67, 60, 11},
        {52, 633, 735, 60, 5},
    });

    // A short portrait output: the panel's top (and its close button) stays
    // on screen rather than keeping the 40-pixel margin below it.
    Cheats::drawModal(hostWindow().renderer, 330, 400);
    ASSERT_FALSE(Cheats::getHitboxes().empty());
    const CheatHitbox& close = Cheats::getHitboxes().front();
    EXPECT_EQ(close.type, 20);
    EXPECT_EQ(close.y, 0);
    for (const CheatHitbox& b : Cheats::getHitboxes()) EXPECT_GE(b.y, 0) << b.type;
}

TEST_F(CheatDialog, ClicksHitButtonsBeforeRows) {
    Object* p = makePlayer(10, 100, 1, 1);
    field(p, "b:B").i = 3;
    Cheats::openModal(&vm);
    Cheats::drawModal(hostWindow().renderer, 960, 720);

    Cheats::handleClick(480, 420, &vm);  // "<", inside row 4 as well
    EXPECT_EQ(Cheats::getSelectedItem(), 4);
    EXPECT_EQ(field(p, "b:B").i, 2);
    Cheats::handleClick(250, 420, &vm);  // row 4's label: forward
    EXPECT_EQ(field(p, "b:B").i, 3);
    Cheats::handleClick(707 + 48, 410 + 44, &vm);  // ">" corner, edges included
    EXPECT_EQ(field(p, "b:B").i, 4);

    Cheats::handleClick(759, 254, &vm);  // row 0's bottom-right corner
    EXPECT_EQ(Cheats::getSelectedItem(), 0);
    EXPECT_TRUE(Cheats::isGodMode());
    EXPECT_EQ(field(p, "a:I").i, 100);
    Cheats::handleClick(300, 280, &vm);
    EXPECT_TRUE(Cheats::isInfiniteSp());
    Cheats::handleClick(300, 330, &vm);
    EXPECT_TRUE(Cheats::isZeroCooldown());
    Cheats::handleClick(300, 380, &vm);
    EXPECT_EQ(stat("u", "f:I").i, 100000);
    EXPECT_EQ(Cheats::getSelectedItem(), 3);

    Cheats::handleClick(760, 256, &vm);  // between rows: nothing
    Cheats::handleClick(10, 10, &vm);
    EXPECT_EQ(Cheats::getSelectedItem(), 3);
    EXPECT_TRUE(Cheats::isModalActive());

    Cheats::handleClick(740, 170, &vm);
    EXPECT_FALSE(Cheats::isModalActive());
    Cheats::handleClick(300, 380, &vm);  // closed: ignored
    EXPECT_EQ(stat("u", "f:I").i, 100000);

    Cheats::openModal(&vm);
    Cheats::drawModal(hostWindow().renderer, 960, 720);
    Cheats::handleClick(300, 470, &vm);  // row 5
    EXPECT_FALSE(Cheats::isModalActive());
}

TEST_F(CheatDialog, EventLoopRoutesInputToTheOpenMenu) {
    Object* p = makePlayer(5, 80, 1, 1);
    Platform::openCheats(&vm);
    ASSERT_TRUE(Cheats::isModalActive());
    ASSERT_NE(activeDialog(), nullptr);

    for (SDL_Keycode k : {SDLK_DOWN, SDLK_s, SDLK_KP_8, SDLK_RETURN}) pushKey(k);
    EXPECT_TRUE(frame());
    EXPECT_EQ(Cheats::getSelectedItem(), 3);
    EXPECT_EQ(stat("u", "f:I").i, 100000);

    pushKey(SDLK_UP);
    pushKey(SDLK_UP);
    pushKey(SDLK_UP);
    pushKey(SDLK_SPACE);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(Cheats::isGodMode());
    EXPECT_EQ(field(p, "a:I").i, 80);

    // Enforcement at the start of every poll, taken under the lock.
    field(p, "a:I").i = 1;
    EXPECT_TRUE(frame());
    EXPECT_EQ(field(p, "a:I").i, 80);

    Platform::present();  // records the click rectangles
    pushClick(740, 170);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(Cheats::isModalActive());
    EXPECT_EQ(activeDialog(), nullptr);

    // Closed: the keys no longer reach it.
    pushKey(SDLK_DOWN);
    EXPECT_TRUE(frame());
    EXPECT_EQ(Cheats::getSelectedItem(), 0);

    Platform::openCheats(&vm);
    pushKey(SDLK_ESCAPE);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(Cheats::isModalActive());
}

TEST_F(CheatDialog, DrawingCoversTheFrame) {
    fillFramebuffer(0xFFFFFFFF);
    Platform::present();
    const uint32_t gameBefore = pixel(300, 100);
    const uint32_t headerBefore = pixel(195, 172);
    ASSERT_EQ(gameBefore & 0xFFFFFF, 0xFFFFFFu);  // the white game image is there

    Cheats::openModal(&vm);
    Platform::present();
    // The game is dimmed around the panel, the header band is opaque, the
    // selected row stands out from the others.
    const uint32_t dimmed = pixel(300, 100);
    EXPECT_NE(dimmed, gameBefore);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int((dimmed >> shift) & 0xFF), 40, 2);
    EXPECT_EQ(pixel(195, 172) & 0xFFFFFF, 0x182234u);
    EXPECT_NE(pixel(195, 172), headerBefore);
    const uint32_t selectedRow = pixel(205, 250);
    const uint32_t otherRow = pixel(205, 300);
    EXPECT_NE(selectedRow, otherRow);
    EXPECT_GT(int(selectedRow & 0xFF), int(otherRow & 0xFF));  // the selected row is bluer

    // With a feedback line its box appears near the panel's foot.
    const uint32_t footBefore = pixel(205, 152 + 416 - 40);
    Cheats::toggleGodMode();
    Platform::present();
    EXPECT_NE(pixel(205, 152 + 416 - 40), footBefore);

    Cheats::closeModal();
    Platform::present();
    EXPECT_EQ(pixel(300, 100), gameBefore);
}
