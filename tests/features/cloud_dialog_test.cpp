// The cloud-save dialog: keys and clicks per page, opening and closing
// rules, the per-frame hand-over of worker results, and the button
// rectangles its drawing records (on a software renderer).

#include <SDL.h>

#include "features/cloud_fixture.h"
#include "platform/host_internal.h"
#include "platform/localization.h"

namespace zr {
namespace {

using test::CloudTest;
using test::ScriptedResponse;

const char kDeviceAnswer[] = R"({"device_code": "d", "user_code": "CODE-1", "expires_in": 1800, "interval": 5})";

class CloudDialogTest : public CloudTest {
protected:
    void setState(int state) {
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        s_state = state;
    }
    int statusRow() {
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        return s_statusMsgId;
    }
    void withBackup() {
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        s_cloudBackup = CloudBackupInfo{true, "file-9", "2024-03-01 00:00", "Linux | Slot 1"};
    }
    void TearDown() override {
        CloudSave::closeModal();
        CloudTest::TearDown();
    }
};

TEST_F(CloudDialogTest, OpeningAfterAFinishedOperationShowsTheRestingPage) {
    struct Case {
        bool loggedIn;
        int before, after;
    };
    const Case cases[] = {
        {true, kCloudFailed, kCloudConnected},     {true, kCloudSucceeded, kCloudConnected},
        {false, kCloudFailed, kCloudDisconnected}, {true, kCloudUploading, kCloudUploading},
        {true, kCloudConfirmRestore, kCloudConfirmRestore},
    };
    for (const Case& c : cases) {
        resetCloudState();
        if (c.loggedIn) {
            loggedIn();
            withBackup();  // no query on open
        }
        {
            std::lock_guard<std::mutex> lock(s_cloudMutex);
            s_state = c.before;
            s_statusMessage = "Falha ao enviar backup (500)";
            s_statusMsgId = 15;
        }
        CloudSave::openModal(nullptr);
        EXPECT_TRUE(CloudSave::isModalActive());
        EXPECT_EQ(CloudSave::getState(), c.after) << c.before;
        EXPECT_EQ(CloudSave::getStatusMessage(), "");
        EXPECT_EQ(statusRow(), -1);
        CloudSave::closeModal();
        EXPECT_FALSE(CloudSave::isModalActive());
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CloudDialogTest, OpeningWhileLoggedInWithoutAKnownBackupQueriesIt) {
    loggedIn();
    routes.add("/drive/v3/files?fields=", {{200, R"({"files": [{"id": "fold-1"}]})"}});
    routes.add("/drive/v3/files?orderBy=", {{200, R"({"files": [{"id": "f1", "parents": ["fold-1"]}]})"}});
    CloudSave::openModal(nullptr);
    waitForWorkers();
    EXPECT_TRUE(CloudSave::getCloudBackupInfo().exists);
}

TEST_F(CloudDialogTest, KeysOnTheConnectedPage) {
    loggedIn();
    withBackup();
    CloudSave::openModal(nullptr);
    EXPECT_TRUE(CloudSave::handleInput(52, nullptr));  // unknown keys are swallowed too
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);

    // '2' asks to confirm; back returns to the page instead of closing.
    EXPECT_TRUE(CloudSave::handleInput(50, nullptr));
    EXPECT_EQ(CloudSave::getState(), kCloudConfirmRestore);
    for (int back : {-7, -8, 27}) {
        setState(kCloudConfirmRestore);
        CloudSave::handleInput(back, nullptr);
        EXPECT_EQ(CloudSave::getState(), kCloudConnected);
        EXPECT_TRUE(CloudSave::isModalActive());
    }
    // '2' without a backup: row 6 on the status line, same page.
    {
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        s_cloudBackup = CloudBackupInfo{};
    }
    CloudSave::handleInput(50, nullptr);
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
    EXPECT_EQ(statusRow(), 6);
    EXPECT_TRUE(CloudSave::isModalActive());

    // Uploading: '1' and confirm do not start a second upload.
    setState(kCloudUploading);
    CloudSave::handleInput(49, nullptr);
    CloudSave::handleInput(53, nullptr);
    waitForWorkers();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(CloudSave::getState(), kCloudUploading);

    // '3' disconnects; back closes.
    setState(kCloudConnected);
    CloudSave::handleInput(51, nullptr);
    EXPECT_FALSE(CloudSave::isLoggedIn());
    EXPECT_EQ(CloudSave::getState(), kCloudDisconnected);
    CloudSave::handleInput(-7, nullptr);
    EXPECT_FALSE(CloudSave::isModalActive());
    EXPECT_FALSE(CloudSave::handleInput(53, nullptr));  // closed: not consumed
}

TEST_F(CloudDialogTest, OneOnTheConfirmationPageRestoresInsteadOfUploading) {
    loggedIn();
    withBackup();
    CloudSave::openModal(nullptr);
    setState(kCloudConfirmRestore);
    CloudSave::handleInput(49, nullptr);
    waitForWorkers();
    EXPECT_TRUE(requestsTo("/upload/").empty()) << "the backup to restore was overwritten";
    ASSERT_EQ(requestsTo("/drive/v3/files/file-9?alt=media").size(), 1u);
    // The scripted server has no backup to give: the restore reports it.
    EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    EXPECT_EQ(CloudSave::getStatusMessage(), "Falha ao baixar backup da nuvem (404)");
}

TEST_F(CloudDialogTest, ConfirmStartsTheLoginAndClosingStopsIt) {
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    routes.add("/oauth/token", {{428, R"({"error": "authorization_pending"})"}});
    std::atomic<bool> closed{false};
    test::s_onSleep = [&] {
        // The player closes the dialog while the code is on screen.
        if (!closed.exchange(true)) {
            EXPECT_EQ(CloudSave::getState(), kCloudWaitingApproval);
            CloudSave::closeModal();
        }
    };
    CloudSave::openModal(nullptr);
    CloudSave::handleInput(53, nullptr);
    EXPECT_TRUE(s_loginActive || CloudSave::getState() != kCloudDisconnected);
    waitForWorkers();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(CloudSave::isModalActive());
    EXPECT_FALSE(s_loginActive);
    EXPECT_EQ(CloudSave::getState(), kCloudDisconnected);
    EXPECT_EQ(requestsTo("/oauth/token").size(), 0u);
}

TEST_F(CloudDialogTest, UpdateShowsWorkerMessagesOnTheMainThread) {
    {
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        s_pendingOsd = "Google Drive conectado!";
    }
    s_osdMessage.clear();
    CloudSave::update(nullptr);
    EXPECT_EQ(s_osdMessage, "Google Drive conectado!");
    s_osdMessage.clear();
    CloudSave::update(nullptr);
    EXPECT_EQ(s_osdMessage, "");  // once
    // Rows are translated when shown, in the language of that moment.
    {
        std::lock_guard<std::mutex> lock(s_cloudMutex);
        s_pendingOsdRow = 34;
    }
    s_currentLanguage = "it";
    CloudSave::update(nullptr);
    EXPECT_EQ(s_osdMessage, "Backup su cloud completato con successo!");
    // Without a VM the reset waits for one.
    s_pendingVmReload = true;
    CloudSave::update(nullptr);
    EXPECT_TRUE(s_pendingVmReload);
}

// ---- drawing and clicks

class CloudDrawTest : public CloudDialogTest {
protected:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    void draw(int w, int h) {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        CloudSave::drawModal(renderer, w, h);
        SDL_RenderPresent(renderer);
    }
    uint32_t pixel(int x, int y) const {
        return static_cast<const uint32_t*>(surface->pixels)[size_t(y) * size_t(surface->pitch / 4) + size_t(x)] & 0xFFFFFF;
    }
    const CloudRect& rect(CloudButton b) const { return s_cloudButtons[int(b)]; }
    void click(CloudButton b) {
        const CloudRect& r = rect(b);
        ASSERT_TRUE(r.shown);
        CloudSave::handleClick(r.x + r.w, r.y + r.h, nullptr);  // the far corner is still inside
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        CloudDialogTest::TearDown();
    }
};

TEST_F(CloudDrawTest, EachPageShowsItsButtonsInsideTheWindow) {
    struct Case {
        int state;
        bool loggedIn;
        std::vector<CloudButton> shown;
        uint32_t action1Fill;  // 0: no action button
    };
    const Case cases[] = {
        {kCloudDisconnected, false, {CloudButton::Close, CloudButton::Action1, CloudButton::Cancel}, 0x206934},
        {kCloudFailed, false, {CloudButton::Close, CloudButton::Action1, CloudButton::Cancel}, 0x206934},
        {kCloudWaitingApproval, false, {CloudButton::Close, CloudButton::Cancel}, 0},
        {kCloudConfirmRestore, true, {CloudButton::Close, CloudButton::Action1, CloudButton::Cancel}, 0x822A23},
        {kCloudConnected, true,
         {CloudButton::Close, CloudButton::Action1, CloudButton::Action2, CloudButton::Action3, CloudButton::Cancel},
         0x206934},
    };
    const std::pair<int, int> sizes[] = {{1280, 720}, {720, 1280}, {320, 240}, {2560, 1440}};
    for (const Case& c : cases) {
        resetCloudState();
        if (c.loggedIn) {
            loggedIn();
            withBackup();
        }
        CloudSave::openModal(nullptr);
        setState(c.state);
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::to_string(c.state) + " at " + std::to_string(w) + "x" + std::to_string(h));
            draw(w, h);
            for (int b = 0; b < int(CloudButton::Count); b++) {
                const bool expected =
                    std::find(c.shown.begin(), c.shown.end(), CloudButton(b)) != c.shown.end();
                const CloudRect& r = rect(CloudButton(b));
                EXPECT_EQ(r.shown, expected) << "button " << b;
                if (!r.shown) continue;
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.x + r.w, w);
                EXPECT_LE(r.y + r.h, h);
                EXPECT_GT(r.w, 0);
            }
            if (c.action1Fill) {
                const CloudRect& a = rect(CloudButton::Action1);
                EXPECT_EQ(pixel(a.x + 2, a.y + a.h / 2), c.action1Fill);
            }
        }
        CloudSave::closeModal();
        draw(100, 100);
        for (const CloudRect& r : s_cloudButtons) EXPECT_FALSE(r.shown);  // closed: nothing to hit
    }
}

TEST_F(CloudDrawTest, ClicksFollowTheDrawnButtons) {
    loggedIn();
    withBackup();
    CloudSave::openModal(nullptr);
    draw(1280, 720);
    click(CloudButton::Action2);
    EXPECT_EQ(CloudSave::getState(), kCloudConfirmRestore);
    draw(1280, 720);
    click(CloudButton::Cancel);  // on the confirmation page: back, not close
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
    EXPECT_TRUE(CloudSave::isModalActive());

    // A click outside every button does nothing.
    draw(1280, 720);
    CloudSave::handleClick(1, 1, nullptr);
    EXPECT_TRUE(CloudSave::isModalActive());
    const CloudRect a3 = rect(CloudButton::Action3);
    CloudSave::handleClick(a3.x + a3.w + 1, a3.y, nullptr);
    EXPECT_TRUE(CloudSave::isLoggedIn());
    click(CloudButton::Action3);
    EXPECT_FALSE(CloudSave::isLoggedIn());

    draw(1280, 720);
    click(CloudButton::Close);
    EXPECT_FALSE(CloudSave::isModalActive());
}

}  // namespace
}  // namespace zr
