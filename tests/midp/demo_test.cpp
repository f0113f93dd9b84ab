// The demo MIDlet in <build>/demo, driven headless the way the frame loop
// and the input layer drive a game: serial callback and paint each frame,
// key codes delivered to the current canvas. Its state is read back from
// the framebuffer through the marks documented in demo/README.md.

#include <optional>

#include "midp/midp_support.h"
#include "midp/framebuffer.h"

using namespace zr;
using namespace zr::test;

namespace {

constexpr uint32_t kBelt = 0xFFC21E7A;
constexpr uint32_t kSparkCore = 0xFFFFF4C0;
constexpr uint32_t kTitleGold = 0xFFF2C53D;

struct Tile {
    int x, y;
    bool operator==(const Tile&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tile& t) { return os << "(" << t.x << ", " << t.y << ")"; }

class DemoRun {
public:
    DemoRun() : t_(ZR_DEMO_DIR) {
        screen_ = newGraphics(vm, nullptr);
        screen_->resetClip();
        g_screenGraphics = screen_;
        vm.roots.push_back(screen_);
        midlet_ = vm.newObject(vm.mustClass("rpg/RPGQuest"));
        vm.roots.push_back(midlet_);
        Value self = R(midlet_), res{};
        vm.invoke(vm.mustMethod(midlet_->cls, "<init>:()V"), &self, &res);
        vm.invoke(vm.mustMethod(midlet_->cls, "startApp:()V"), &self, &res);
    }
    ~DemoRun() {
        // The game thread ends after its current sleep; TestVM waits for it.
        Value args[2] = {R(midlet_), I(1)}, res{};
        vm.invoke(vm.mustMethod(midlet_->cls, "destroyApp:(Z)V"), args, &res);
    }

    // One frame: the lock is given away for a moment (the game thread
    // runs), then the pending serial callback and paint.
    void frame() {
        vm.sleepMs(5);
        if (Object* r = g_serialRunnable) {
            g_serialRunnable = nullptr;
            Value res{};
            vm.invokeVirtual(r, "run:()V", nullptr, 0, &res);
        }
        ASSERT_TRUE(displayableCurrent());
        screen_->resetClip();
        screen_->translateX = screen_->translateY = 0;
        Value arg = R(screen_), res{};
        vm.invokeVirtual(g_display->current, "paint:(Ljavax/microedition/lcdui/Graphics;)V", &arg, 1, &res);
    }

    // Press and release, then a frame.
    void tap(int code) {
        Value key = I(code), res{};
        vm.invokeVirtual(g_display->current, "keyPressed:(I)V", &key, 1, &res);
        vm.invokeVirtual(g_display->current, "keyReleased:(I)V", &key, 1, &res);
        frame();
    }

    static uint32_t pixel(int x, int y) { return g_screenBuffer[y * g_screenWidth + x]; }
    static int mapX() { return (g_screenWidth - 240) / 2; }
    static constexpr int kMapY = 32;

    // The hero's tile: where the one run of eight belt pixels is.
    static std::optional<Tile> hero() {
        for (int y = 0; y < g_screenHeight; y++)
            for (int x = 0; x + 8 <= g_screenWidth; x++) {
                int n = 0;
                while (n < 8 && pixel(x + n, y) == kBelt) n++;
                if (n == 8) return Tile{(x - 4 - mapX()) / 16, (y - 10 - kMapY) / 16};
            }
        return std::nullopt;
    }
    static bool sparkAt(Tile t) { return pixel(mapX() + 16 * t.x + 8, kMapY + 16 * t.y + 8) == kSparkCore; }
    static std::vector<uint32_t> tilePixels(Tile t) {
        std::vector<uint32_t> px;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) px.push_back(pixel(mapX() + 16 * t.x + x, kMapY + 16 * t.y + y));
        return px;
    }

    VM& vm = t_.vm;

private:
    TestVM t_;
    GraphicsObj* screen_ = nullptr;
    Object* midlet_ = nullptr;
};

}  // namespace

TEST(Demo, TitleThenWalkAndBurnTheBush) {
    const int savedWidth = g_screenWidth;
    g_screenWidth = 240;
    {
        DemoRun demo;
        demo.frame();
        int gold = 0;
        for (int i = 0; i < g_screenWidth * g_screenHeight; i++) gold += g_screenBuffer[i] == kTitleGold;
        EXPECT_GT(gold, 500) << "title lettering and frame";

        demo.tap(53);  // '5' starts
        EXPECT_EQ(demo.hero(), (Tile{7, 9})) << "start tile from the manifest";
        demo.tap(-4);
        EXPECT_EQ(demo.hero(), (Tile{8, 9}));
        demo.tap(-3);
        EXPECT_EQ(demo.hero(), (Tile{7, 9}));
        demo.tap(-1);  // the bush above blocks, the hero turns to it
        EXPECT_EQ(demo.hero(), (Tile{7, 9}));

        const Tile bush{7, 8};
        const std::vector<uint32_t> before = demo.tilePixels(bush);
        demo.tap(-5);
        EXPECT_TRUE(demo.sparkAt(bush));
        // The game thread's ticks, through callSerially, burn the bush and
        // end the effect (ten ticks of 100 ms; allow far more).
        for (int i = 0; i < 1000 && demo.sparkAt(bush); i++) demo.frame();
        EXPECT_FALSE(demo.sparkAt(bush));
        EXPECT_NE(demo.tilePixels(bush), before);

        demo.tap(-1);  // the ash can be walked on
        EXPECT_EQ(demo.hero(), (Tile{7, 8}));

        g_screenWidth = 568;  // widescreen: the map is centred
        demo.frame();
        EXPECT_EQ(demo.hero(), (Tile{7, 8}));
        demo.tap(50);  // '2' is up too
        EXPECT_EQ(demo.hero(), (Tile{7, 7}));
    }
    g_screenWidth = savedWidth;
}
