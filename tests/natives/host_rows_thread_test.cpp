// The options screen's host rows pressed on a game thread: the window, the
// renderer's textures, the settings and the on-screen message belong to the
// main thread, which draws them without the global lock, so the game thread
// only asks and the main thread makes the change at its next frame. Also
// built with ThreadSanitizer, where frames run while the game thread
// presses the rows.

#include "platform/bridge_fixture.h"
#include "midp/framebuffer.h"
#include "platform/platform.h"

using namespace zr;
using namespace zr::test;

namespace {

class HostRowsFromAGameThread : public HookFixture {
protected:
    // No audio device: SDL's own audio thread, which ThreadSanitizer cannot
    // see into, has nothing to do with what is tested here.
    ScopedEnv noAudio{"SDL_AUDIODRIVER", "no-such-driver"};
    Object* screen = nullptr;

    void SetUp() override {
        start();
        ASSERT_EQ(Platform::getAspectMode(), 0);
        ASSERT_EQ(Platform::getCurrentLanguage(), "pt");
        ASSERT_EQ(Platform::getTargetFps(), 15);
        screen = game.make("l");
        Value args[4] = {R(screen), R(game.make("g")), I(0)};
        Value res{};
        vm.invoke(vm.mustMethod(game.cls("l"), "<init>:(Lg;Z)V"), args, &res);
        stat("OptionsDriver", "screen:Ll;").ref = screen;
    }

    // One frame of the main loop: events (and the host's queued work)
    // and the picture, without the lock, as the game's main loop runs them.
    void frame() {
        vm.gilUnlock();
        Platform::pollEvents(vm);
        Platform::present();
        vm.gilLock();
        tctx = game.tvm.ctx;
    }
};

}  // namespace

TEST_F(HostRowsFromAGameThread, WaitForTheMainThreadsNextFrame) {
    const int width = g_screenWidth;
    game.tvm.call("OptionsDriver", "start:(I)V", {I(1)});
    game.tvm.joinThreads();
    ASSERT_EQ(stat("OptionsDriver", "done:Z").i, 1);
    // Asked, not yet made.
    EXPECT_EQ(Platform::getAspectMode(), 0);
    EXPECT_EQ(g_screenWidth, width);
    EXPECT_EQ(Platform::getCurrentLanguage(), "pt");
    EXPECT_EQ(Platform::getTargetFps(), 15);

    frame();
    EXPECT_EQ(Platform::getCurrentLanguage(), "en");
    EXPECT_EQ(Platform::getTargetFps(), 30);
    EXPECT_EQ(Platform::getAspectMode(), 1);
    EXPECT_EQ(hostWindow().osdMessage, "Proporcao: 3:4 Original (Molduras Ashen Vale)");  // the last one asked
}

TEST_F(HostRowsFromAGameThread, FramesRunWhileTheGameThreadPresses) {
    const int rounds = 31;
    game.tvm.call("OptionsDriver", "start:(I)V", {I(rounds)});
    int frames = 0;
    for (bool done = false; !done; frames++) {
        done = stat("OptionsDriver", "done:Z").i != 0;  // read under the lock
        frame();
    }
    game.tvm.joinThreads();
    frame();
    EXPECT_GT(frames, 1);
    EXPECT_EQ(Platform::getAspectMode(), rounds % 3);
    EXPECT_EQ(Platform::getCurrentLanguage(), rounds % 2 ? "en" : "pt");
    EXPECT_EQ(Platform::getTargetFps(), rounds % 2 ? 30 : 15);
}
