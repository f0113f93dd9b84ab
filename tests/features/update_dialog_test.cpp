// The update prompt: keys and clicks per updater state, its routing
// through the event loop (F9 included), and what it draws on the dummy
// video driver's software renderer.

#include <SDL.h>

#include <vector>

#include "features/updater_fixture.h"
#include "features/updater_internal.h"
#include "platform/host_features.h"
#include "platform/host_fixture.h"
#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

// The asset name the updater looks for, used by undigestedRelease below.
const char* kWanted = "ember_saga_linux_x86_64.AppImage";

// A release with no digest: confirming it fails at once, without a
// download, which is all these tests need to see that confirm was taken.
UpdateReleaseInfo undigestedRelease() { return {"v0.3.0", kWanted, "https://unused.example/x", 100, ""}; }

// The constructor and destructor both reset the updater to idle with the prompt closed, and the
// destructor clears the quit flag. State set by one test therefore never reaches the next.
struct PromptReset {
    ScopedEnv noAppImage{"APPIMAGE", nullptr};  // confirming state 10 must not exec anything
    PromptReset() { setUpdaterStateForTest(kUpdateIdle, {}, false); }
    ~PromptReset() {
        setUpdaterStateForTest(kUpdateIdle, {}, false);
        hostWindow().quit = false;
    }
};

}  // namespace

// Each row opens the prompt in a state, sends one input code, and records whether the prompt stays
// open, the state afterwards and whether quit was requested. Confirming in the available state
// lands straight in the failed state because the release has no digest.
TEST(UpdatePromptKeys, EachStateTakesTheKeysItShould) {
    PromptReset reset;
    struct Case {
        int state;
        int code;
        bool promptAfter;
        int stateAfter;
        bool quit;
    } cases[] = {
        {kUpdateAvailable, -7, false, kUpdateIdle, false},
        {kUpdateAvailable, 7, false, kUpdateIdle, false},
        {kUpdateAvailable, 8, false, kUpdateIdle, false},
        {kUpdateAvailable, 27, false, kUpdateIdle, false},
        {kUpdateAvailable, 55, false, kUpdateIdle, false},
        {kUpdateAvailable, 53, true, kUpdateFailed, false},  // confirm starts the download
        {kUpdateAvailable, 5, true, kUpdateFailed, false},
        {kUpdateAvailable, 13, true, kUpdateFailed, false},
        {kUpdateAvailable, 32, true, kUpdateFailed, false},
        {kUpdateAvailable, 50, true, kUpdateAvailable, false},  // other codes are ignored
        {kUpdateAvailable, -5, true, kUpdateAvailable, false},
        {kUpdateAvailable, -1, true, kUpdateAvailable, false},
        {kUpdateDownloading, -7, false, kUpdateDownloading, false},  // the download goes on
        {kUpdateDownloading, 53, true, kUpdateDownloading, false},
        {kUpdateCheckFailed, 27, false, kUpdateIdle, false},
        {kUpdateFailed, 27, false, kUpdateFailed, false},
        {kUpdateFailed, 53, true, kUpdateFailed, false},
        {kUpdateInstalled, 53, true, kUpdateInstalled, true},  // restart: no $APPIMAGE, so quit
        {kUpdateInstalled, -7, false, kUpdateInstalled, false},
    };
    for (const Case& c : cases) {
        // The third argument opens the prompt; quit is cleared so each row is judged on its own.
        setUpdaterStateForTest(c.state, undigestedRelease(), true);
        hostWindow().quit = false;
        Updater::handleInput(c.code);
        EXPECT_EQ(Updater::isPromptActive(), c.promptAfter) << c.state << " / " << c.code;
        EXPECT_EQ(Updater::getState(), c.stateAfter) << c.state << " / " << c.code;
        EXPECT_EQ(hostWindow().quit, c.quit) << c.state << " / " << c.code;
    }

    // A closed prompt takes nothing.
    setUpdaterStateForTest(kUpdateAvailable, undigestedRelease(), false);
    Updater::handleInput(53);
    Updater::handleInput(-7);
    Updater::handleClick(1, 1);
    EXPECT_EQ(Updater::getState(), kUpdateAvailable);
}

class UpdateDialogTest : public HostTest {
protected:
    PromptReset reset;

    // start() brings up the host window. A white framebuffer gives the darkening test a bright
    // game frame to compare against.
    void SetUp() override {
        start();
        fillFramebuffer(0xFFFFFFFF);
    }

    // One frame with the prompt in `state`; returns the rectangles it drew.
    UpdateDialogRects draw(int state, bool prompt = true) {
        // The state is set, one frame is presented, and the rectangles recorded while drawing that
        // frame are returned.
        setUpdaterStateForTest(state, undigestedRelease(), prompt);
        Platform::present();
        return Updater::dialogRects();
    }

    // The whole renderer output is read back as ARGB8888 rows with a pitch of four bytes per
    // pixel.
    std::vector<uint32_t> frame() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(hostWindow().renderer, &w, &h);
        std::vector<uint32_t> px(size_t(w) * h);
        EXPECT_EQ(SDL_RenderReadPixels(hostWindow().renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
        return px;
    }

    // The sum of the three colour channels, from 0 for black to 765 for white; alpha is ignored.
    static int brightness(uint32_t argb) { return int((argb >> 16) & 255) + int((argb >> 8) & 255) + int(argb & 255); }
};

TEST_F(UpdateDialogTest, ButtonsOfEachPage) {
    struct Case {
        int state;
        bool confirm, cancel;
    } cases[] = {
        {kUpdateAvailable, true, true},
        {kUpdateDownloading, false, false},
        {kUpdateInstalled, true, false},
        {kUpdateFailed, false, true},
        {kUpdateCheckFailed, false, true},
    };
    // A width of 0 marks a button that is not shown on that page.
    for (const Case& c : cases) {
        const UpdateDialogRects r = draw(c.state);
        EXPECT_GT(r.panel.w, 0) << c.state;
        EXPECT_GT(r.close.w, 0) << c.state;
        EXPECT_EQ(r.confirm.w > 0, c.confirm) << c.state;
        EXPECT_EQ(r.cancel.w > 0, c.cancel) << c.state;
        // Everything lies inside the panel, and the panel inside the output.
        for (const HitRect* b : {&r.close, &r.confirm, &r.cancel}) {
            if (!b->w) continue;
            EXPECT_TRUE(r.panel.contains(b->x, b->y) && r.panel.contains(b->x + b->w, b->y + b->h)) << c.state;
        }
        EXPECT_GE(r.panel.x, 0);
        // The checks assume a 960 by 720 output.
        EXPECT_LE(r.panel.x + r.panel.w, 960);
        EXPECT_LE(r.panel.y + r.panel.h, 720);
    }
}

// Clicks land at the centre of a button, 3 pixels inside the panel's left edge at mid height, or
// at (2,2). A click outside dismisses the available and check-failed pages but not the downloading
// or failed ones. Close hides the downloading prompt while the download keeps its state.
TEST_F(UpdateDialogTest, ClicksPerState) {
    enum Where { Confirm, Cancel, Close, InsidePanel, Outside };
    struct Case {
        int state;
        Where where;
        bool promptAfter;
        int stateAfter;
        bool quit;
    } cases[] = {
        {kUpdateAvailable, Confirm, true, kUpdateFailed, false},
        {kUpdateAvailable, Cancel, false, kUpdateIdle, false},
        {kUpdateAvailable, Close, false, kUpdateIdle, false},
        {kUpdateAvailable, InsidePanel, true, kUpdateAvailable, false},
        {kUpdateAvailable, Outside, false, kUpdateIdle, false},
        {kUpdateDownloading, Outside, true, kUpdateDownloading, false},
        {kUpdateDownloading, Close, false, kUpdateDownloading, false},
        {kUpdateFailed, Outside, true, kUpdateFailed, false},
        {kUpdateFailed, Cancel, false, kUpdateFailed, false},
        {kUpdateCheckFailed, Outside, false, kUpdateIdle, false},
        {kUpdateUpToDate, Outside, false, kUpdateUpToDate, false},
        {kUpdateInstalled, InsidePanel, true, kUpdateInstalled, false},
        {kUpdateInstalled, Confirm, true, kUpdateInstalled, true},
    };
    for (const Case& c : cases) {
        const UpdateDialogRects r = draw(c.state);
        // quit is cleared before each click so a restart request from an earlier row cannot leak.
        hostWindow().quit = false;
        int x = 0, y = 0;
        switch (c.where) {
        case Confirm: x = r.confirm.x + r.confirm.w / 2, y = r.confirm.y + r.confirm.h / 2; break;
        case Cancel: x = r.cancel.x + r.cancel.w / 2, y = r.cancel.y + r.cancel.h / 2; break;
        case Close: x = r.close.x + r.close.w / 2, y = r.close.y + r.close.h / 2; break;
        case InsidePanel: x = r.panel.x + 3, y = r.panel.y + r.panel.h / 2; break;
        case Outside: x = 2, y = 2; break;
        }
        Updater::handleClick(x, y);
        EXPECT_EQ(Updater::isPromptActive(), c.promptAfter) << c.state << " at " << c.where;
        EXPECT_EQ(Updater::getState(), c.stateAfter) << c.state << " at " << c.where;
        EXPECT_EQ(hostWindow().quit, c.quit) << c.state << " at " << c.where;
    }
    // Dismissing forgets the rectangles.
    draw(kUpdateAvailable);
    // Dismissing clears the recorded rectangles, so clicks no longer hit the old buttons.
    Updater::dismissPrompt();
    EXPECT_EQ(Updater::dialogRects().panel.w, 0);
    EXPECT_EQ(Updater::dialogRects().confirm.w, 0);
}

TEST_F(UpdateDialogTest, DrawsOverTheGameOnlyWhileOpen) {
    // With the prompt closed the frame shows only the white game, which serves as the reference.
    draw(kUpdateAvailable, false);
    const std::vector<uint32_t> plain = frame();
    const UpdateDialogRects none = Updater::dialogRects();
    EXPECT_EQ(none.panel.w, 0);

    const UpdateDialogRects r = draw(kUpdateAvailable);
    const std::vector<uint32_t> with = frame();
    // The backdrop darkens the game around the panel.
    const int at = 100 * 960 + 5;
    ASSERT_FALSE(r.panel.contains(5, 100));
    // White sums to 765, so the backdrop must bring the pixel below 382 without making it black.
    EXPECT_LT(brightness(with[at]), brightness(plain[at]) / 2);
    EXPECT_GT(brightness(with[at]), 0);
    // The panel itself is the dark blue of the frame where nothing is drawn on it.
    const uint32_t inPanel = with[size_t(r.panel.y + r.panel.h / 2) * 960 + r.panel.x + 3];
    EXPECT_NEAR(int((inPanel >> 16) & 255), 15, 4);
    EXPECT_NEAR(int((inPanel >> 8) & 255), 20, 4);
    EXPECT_NEAR(int(inPanel & 255), 30, 4);
    // The confirm button is filled with its own colour.
    const uint32_t button = with[size_t(r.confirm.y + 2) * 960 + r.confirm.x + 3];
    // Sampled 2 rows and 3 columns inside the button's corner, away from its border.
    EXPECT_EQ(button & 0xFFFFFF, 0x123750u);
}

TEST_F(UpdateDialogTest, ProgressBarFollowsTheDownload) {
    // Only pixels of exactly 0x00D7FF are counted. The byte counts are kept in step with the
    // fraction: 0.25 of 8 MiB is 2,097,152 bytes.
    auto cyan = [&](float fraction) {
        updaterSession().downloadProgress = fraction;
        updaterSession().downloadedBytes = uint64_t(fraction * 8 * 1048576);
        updaterSession().totalBytes = 8 * 1048576;
        draw(kUpdateDownloading);
        int n = 0;
        for (uint32_t p : frame())
            if ((p & 0xFFFFFF) == 0x00D7FF) n++;
        return n;
    };
    const int none = cyan(0.0f);
    const int quarter = cyan(0.25f);
    const int threeQuarters = cyan(0.75f);
    EXPECT_EQ(none, 0);
    EXPECT_GT(quarter, 0);
    // A ratio of 3 between three quarters and one quarter shows the bar's width is linear in the
    // fraction.
    EXPECT_NEAR(double(threeQuarters) / double(quarter), 3.0, 0.1);
    // The session fields are shared, so they are put back to zero for later tests.
    updaterSession().downloadProgress = 0;
    updaterSession().downloadedBytes = 0;
    updaterSession().totalBytes = 0;
}

// Through the event loop: keys reach the prompt before anything else, and
// F9 starts a manual check when no dialog is open.
class UpdatePromptRoutingTest : public UpdateDialogTest {
protected:
    // pollEvents needs a VM, which is loaded from the platform fixture.
    TestVM tvm{fixtureDir("platform")};

    // A down and an up event with the same key are queued; the next pollEvents drains both.
    static void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
};

TEST_F(UpdatePromptRoutingTest, EscapeDismissesAndReturnConfirms) {
    // activeDialog reports the updater while its prompt is open and nullptr otherwise.
    EXPECT_EQ(activeDialog(), nullptr);
    setUpdaterStateForTest(kUpdateAvailable, undigestedRelease(), true);
    ASSERT_NE(activeDialog(), nullptr);
    EXPECT_STREQ(activeDialog()->name, "updater");

    // Both keys are queued before one poll, so they are handled in order with the prompt still
    // open when F9 arrives.
    key(SDLK_F9);  // not a dialog key: dropped, no check starts
    key(SDLK_ESCAPE);
    EXPECT_TRUE(Platform::pollEvents(tvm.vm));
    EXPECT_FALSE(Updater::isPromptActive());
    EXPECT_EQ(Updater::getState(), kUpdateIdle);

    setUpdaterStateForTest(kUpdateAvailable, undigestedRelease(), true);
    key(SDLK_RETURN);
    EXPECT_TRUE(Platform::pollEvents(tvm.vm));
    // Return takes the confirm path, which fails at once for the undigested release.
    EXPECT_EQ(Updater::getState(), kUpdateFailed);  // confirm reached startDownload
    Platform::present();                            // the worker-side message is shown on the next frame
    EXPECT_EQ(hostWindow().osdMessage, "Release sem digest SHA-256; atualizacao recusada.");
}

TEST_F(UpdatePromptRoutingTest, F9WhileCheckingShowsTheCheckIsRunning) {
    ReleaseHost server;
    ScopedEnv host("ZR_UPDATE_API_HOST", server.base().c_str());
    ScopedEnv owner("ZR_UPDATE_OWNER", "o");
    ScopedEnv repo("ZR_UPDATE_REPO", "r");
    // The route is held until server.release(), which keeps the check running while the second F9
    // arrives.
    server.route("/repos/o/r/releases/latest", {404, "{\"message\":\"Not Found\"}", -1, true});

    key(SDLK_F9);
    // The first F9 starts a check because no dialog is open.
    EXPECT_TRUE(Platform::pollEvents(tvm.vm));
    EXPECT_EQ(Updater::getState(), kUpdateChecking);
    EXPECT_EQ(hostWindow().osdMessage, "Verificando atualizacoes no GitHub...");

    key(SDLK_F9);
    EXPECT_TRUE(Platform::pollEvents(tvm.vm));
    // The second F9 only reports that a check is running; the request count below shows it started
    // none.
    EXPECT_EQ(hostWindow().osdMessage, "Verificacao de atualizacao ja em andamento...");

    server.release();
    int state = kUpdateChecking;
    // Up to 2000 polls of 10 ms, about 20 seconds, for the worker to finish.
    for (int i = 0; i < 2000 && state == kUpdateChecking; i++) {
        SDL_Delay(10);
        state = Updater::getState();
    }
    // A 404 for the latest release counts as up to date.
    EXPECT_EQ(state, kUpdateUpToDate);
    EXPECT_EQ(server.requests("/repos/o/r/releases/latest"), 1);
    Platform::present();
    EXPECT_EQ(hostWindow().osdMessage, "Jogo atualizado (v0.2.18).\nNenhuma versao nova encontrada.");
}
