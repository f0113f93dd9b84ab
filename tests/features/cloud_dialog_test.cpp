// The cloud-save dialog: keys and clicks per page, opening and closing
// rules, the per-frame hand-over of worker results, and the button
// rectangles its drawing records (on a software renderer).

#include <SDL.h>

#include <climits>
#include <filesystem>

#include "features/cloud_fixture.h"
#include "platform/dialog_kit.h"
#include "platform/host_internal.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "platform/ui_text.h"

namespace zr {
namespace {

using test::CloudTest;
using test::ScriptedResponse;
namespace fs = std::filesystem;

// Canned reply for the device-code request; the login test serves it so the worker gets the user
// code "CODE-1" and a poll interval of 5 before it starts polling the token route.
const char kDeviceAnswer[] = R"({"device_code": "d", "user_code": "CODE-1", "expires_in": 1800, "interval": 5})";

// Base fixture for the dialog tests; every helper touches the shared session under its mutex,
// because worker threads read and write the same fields.
class CloudDialogTest : public CloudTest {
protected:
    // Jumps straight to a page by writing the state field, skipping the transitions that input
    // would take, so a test can begin on any page.
    void setState(int state) {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().state = state;
    }
    // Returns the status row id; -1 means no row is shown, as the opening test expects after a
    // reset.
    int statusRow() {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        return cloudSession().statusMsgId;
    }
    // Marks a backup as known, so opening the dialog sends no query; its id "file-9" is the file
    // the restore test later downloads.
    void withBackup() {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().backup = CloudBackupInfo{true, "file-9", "2024-03-01 00:00", "Linux | Slot 1"};
    }
    // Closes the dialog before the base teardown, while the session and scripted server that the
    // close may touch still exist.
    void TearDown() override {
        CloudSave::closeModal();
        CloudTest::TearDown();
    }
};

// Opening after a finished operation (failed or succeeded) falls back to the resting page for the
// login state; in-progress and confirmation pages are kept, and in every case the status text and
// row are cleared.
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
    // Each case starts from a reset session, so one case's login or backup cannot leak into the
    // next.
    for (const Case& c : cases) {
        resetCloudState();
        if (c.loggedIn) {
            loggedIn();
            withBackup();  // no query on open
        }
        {
            std::lock_guard<std::mutex> lock(cloudSession().mutex);
            cloudSession().state = c.before;
            // Both the text and the row id are seeded, so the clearing of each is visible on its
            // own.
            cloudSession().statusMessage = "Falha ao enviar backup (500)";
            cloudSession().statusMsgId = 15;
        }
        CloudSave::openModal(nullptr);
        EXPECT_TRUE(CloudSave::isModalActive());
        EXPECT_EQ(CloudSave::getState(), c.after) << c.before;
        EXPECT_EQ(CloudSave::getStatusMessage(), "");
        EXPECT_EQ(statusRow(), -1);
        CloudSave::closeModal();
        EXPECT_FALSE(CloudSave::isModalActive());
    }
    // No request at all: every logged-in case had a known backup, and no logged-out case queried
    // anything.
    EXPECT_EQ(server.requestCount(), 0u);
}

// With no backup known, opening queries the folder and then lists files whose parent is that
// folder; the query runs on a worker, so the result is checked only after the workers finish.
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
    // 52 is bound to nothing on this page, yet the open dialog still reports the key as consumed.
    EXPECT_TRUE(CloudSave::handleInput(52, nullptr));  // unknown keys are swallowed too
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);

    // '2' asks to confirm; back returns to the page instead of closing.
    EXPECT_TRUE(CloudSave::handleInput(50, nullptr));
    EXPECT_EQ(CloudSave::getState(), kCloudConfirmRestore);
    // Each of the three back codes is tried from the confirmation page, re-entered through
    // setState on every round, and must return to the connected page rather than close.
    for (int back : {-7, -8, 27}) {
        setState(kCloudConfirmRestore);
        CloudSave::handleInput(back, nullptr);
        EXPECT_EQ(CloudSave::getState(), kCloudConnected);
        EXPECT_TRUE(CloudSave::isModalActive());
    }
    // '2' without a backup: row 6 on the status line, same page.
    {
        // Forgets the known backup, so '2' has nothing to restore.
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().backup = CloudBackupInfo{};
    }
    CloudSave::handleInput(50, nullptr);
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
    EXPECT_EQ(statusRow(), 6);
    EXPECT_TRUE(CloudSave::isModalActive());

    // Uploading: '1' and confirm do not start a second upload.
    setState(kCloudUploading);
    // 49 and 53 while uploading; the zero request count proves that neither started a second
    // upload.
    CloudSave::handleInput(49, nullptr);
    CloudSave::handleInput(53, nullptr);
    waitForWorkers();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(CloudSave::getState(), kCloudUploading);

    // '3' disconnects; back closes.
    setState(kCloudConnected);
    // 51 logs out and moves to the disconnected page while keeping the dialog open; the following
    // -7 closes it from there.
    CloudSave::handleInput(51, nullptr);
    EXPECT_FALSE(CloudSave::isLoggedIn());
    EXPECT_EQ(CloudSave::getState(), kCloudDisconnected);
    CloudSave::handleInput(-7, nullptr);
    EXPECT_FALSE(CloudSave::isModalActive());
    // Once the dialog is closed, keys are no longer consumed, so they reach the game.
    EXPECT_FALSE(CloudSave::handleInput(53, nullptr));  // closed: not consumed
}

// On the confirmation page, 49 restores the known backup instead of uploading; no upload request
// may appear, and exactly one download of "file-9" must be sent.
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

// The device code is obtained and the token route would stay pending; the sleep hook closes the
// dialog the first time the worker sleeps, and the login must then stop before its first token
// poll.
TEST_F(CloudDialogTest, ConfirmStartsTheLoginAndClosingStopsIt) {
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    routes.add("/oauth/token", {{428, R"({"error": "authorization_pending"})"}});
    // exchange makes the hook act only once, even if the worker sleeps again after the close.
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
    // Right after confirm, the worker may or may not have run yet; either the login flag is set or
    // the state has already left the disconnected page.
    EXPECT_TRUE(cloudSession().loginActive || CloudSave::getState() != kCloudDisconnected);
    waitForWorkers();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(CloudSave::isModalActive());
    EXPECT_FALSE(cloudSession().loginActive);
    EXPECT_EQ(CloudSave::getState(), kCloudDisconnected);
    // Zero token requests shows that the close ended the login during the wait, before any poll.
    EXPECT_EQ(requestsTo("/oauth/token").size(), 0u);
}

// update hands worker results to the main thread: a pending message is shown once and then
// cleared, and a pending row is translated only when it is shown.
TEST_F(CloudDialogTest, UpdateShowsWorkerMessagesOnTheMainThread) {
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().pendingOsd = "Google Drive conectado!";
    }
    hostWindow().osdMessage.clear();
    CloudSave::update(nullptr);
    EXPECT_EQ(hostWindow().osdMessage, "Google Drive conectado!");
    hostWindow().osdMessage.clear();
    CloudSave::update(nullptr);
    EXPECT_EQ(hostWindow().osdMessage, "");  // once
    // Rows are translated when shown, in the language of that moment.
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().pendingOsdRow = 34;
    }
    // The language changes after the row is queued, so the Italian text proves the translation
    // happens at update time.
    settings().language = "it";
    CloudSave::update(nullptr);
    EXPECT_EQ(hostWindow().osdMessage, "Backup su cloud completato con successo!");
    // Without a VM the reset waits for one.
    cloudSession().pendingVmReload = true;
    // With a null VM, the reload request stays pending rather than being dropped.
    CloudSave::update(nullptr);
    EXPECT_TRUE(cloudSession().pendingVmReload);
}

// ---- drawing and clicks

class CloudDrawTest : public CloudDialogTest {
protected:
    // Owned by the fixture; draw replaces both at each call, and TearDown frees whatever is left.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    // Recreates the surface at the requested window size, freeing the old renderer before its
    // surface, then records button rectangles through drawModal.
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
    // Reads one ARGB8888 pixel with the alpha masked off; the pitch is in bytes, so dividing it by
    // 4 gives the row stride in pixels.
    uint32_t pixel(int x, int y) const {
        return static_cast<const uint32_t*>(surface->pixels)[size_t(y) * size_t(surface->pitch / 4) + size_t(x)] & 0xFFFFFF;
    }
    // Rectangles are the ones recorded by the most recent drawModal, so a test must redraw after
    // every page change before it clicks.
    const HitRect& rect(CloudButton b) const { return cloudSession().buttons[int(b)]; }
    void click(CloudButton b) {
        // Example: a button at x 100 with w 50 is clicked at x 150, its far edge.
        const HitRect& r = rect(b);
        ASSERT_TRUE(r.shown);
        CloudSave::handleClick(r.x + r.w, r.y + r.h, nullptr);  // the far corner is still inside
    }
    // The renderer draws into the surface, so it is destroyed first.
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        CloudDialogTest::TearDown();
    }
};

// Every page shows exactly its set of buttons, fully inside the window, at landscape, portrait,
// tiny and large sizes; on pages with an action button, its fill colour is sampled 2 pixels inside
// its left edge at half its height.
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
        // The page is set after opening, because opening would otherwise move a finished state
        // back to the resting page.
        setState(c.state);
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::to_string(c.state) + " at " + std::to_string(w) + "x" + std::to_string(h));
            draw(w, h);
            // Every button index up to Count is checked, so an unexpected extra button fails as
            // well as a missing one.
            for (int b = 0; b < int(CloudButton::Count); b++) {
                const bool expected =
                    std::find(c.shown.begin(), c.shown.end(), CloudButton(b)) != c.shown.end();
                const HitRect& r = rect(CloudButton(b));
                EXPECT_EQ(r.shown, expected) << "button " << b;
                if (!r.shown) continue;
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.x + r.w, w);
                EXPECT_LE(r.y + r.h, h);
                EXPECT_GT(r.w, 0);
            }
            if (c.action1Fill) {
                const HitRect& a = rect(CloudButton::Action1);
                EXPECT_EQ(pixel(a.x + 2, a.y + a.h / 2), c.action1Fill);
            }
        }
        CloudSave::closeModal();
        // A draw after closing must leave no button shown, so stale rectangles cannot take clicks.
        draw(100, 100);
        for (const HitRect& r : cloudSession().buttons) EXPECT_FALSE(r.shown);  // closed: nothing to hit
    }
}

// Every text of every page stays inside its box (button, information box,
// title bar, content column), in the four languages, from the smallest
// window the settings keep to tall phone and desktop windows, with the
// longest texts the pages show: a three-slot save summary, a failure
// message, the device code and its address. Each text is drawn again alone
// and its pixels are found, so what is checked is what the player sees.
TEST_F(CloudDrawTest, TextStaysInsideItsBoxes) {
    // The working directory is a temporary folder holding the game font under "fonts" and six save
    // files, so the page texts include a save summary for three slots.
    test::TempDir cwd;
    test::ScopedCwd inCwd(cwd.path);
    fs::create_directories("fonts");
    fs::copy_file(fs::path(ZR_ASSET_DIR) / "fonts" / "ui_font.ttf", "fonts/ui_font.ttf");
    fs::create_directories(rmsDir());
    const std::pair<const char*, std::string> saves[] = {
        {"XF48409.rms", test::rmsImage({test::slotRecord(0, 42)})}, {"XF48410.rms", test::rmsImage({test::slotRecord(1, 37)})},
        {"XF48411.rms", test::rmsImage({test::slotRecord(2, 99)})}, {"_k.rms", test::rmsImage({test::characterRecord(12)})},
        {"_s.rms", test::rmsImage({test::characterRecord(9)})},     {"_w.rms", test::rmsImage({test::characterRecord(30)})},
    };
    for (const auto& [name, content] : saves) test::writeText(rmsDir() / name, content);

    // One square surface of 1280 covers every window size in the list, the largest being 960 wide
    // and 1280 tall.
    constexpr int kSide = 1280;
    surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    // The font, as the game has it, baked for this renderer (and forgotten
    // after, however the test ends: its atlas belongs to this renderer).
    releaseTtfFont();
    std::vector<DialogText> texts;
    // Runs on every exit, including the returns taken by a failed ASSERT, so the log pointer never
    // outlives texts and the font atlas never outlives the renderer.
    struct Restore {
        ~Restore() {
            s_dialogTextLog = nullptr;
            releaseTtfFont();
        }
    } restore;
    // A single glyph forces the font to load; the test needs the real font, not a fallback.
    Platform::drawTextColored(renderer, "x", 0, 0, 10, 255, 255, 255, 255);
    ASSERT_TRUE(s_uiFont.ready);

    struct Page {
        const char* name;
        int state;
        bool loggedIn;
        const char* status;
    };
    // Each page carries the longest status text it can show; the logged-in pages also get the long
    // backup summary set below.
    const Page pages[] = {
        {"disconnected", kCloudDisconnected, false, ""},
        {"failed", kCloudFailed, false, "Google Drive nao configurado (client_id/client_secret em zr_settings.ini)."},
        {"device code", kCloudWaitingApproval, false, ""},
        {"confirm restore", kCloudConfirmRestore, true, ""},
        {"connected", kCloudConnected, true, "Baixando save da nuvem e restaurando arquivos..."},
    };
    const std::pair<int, int> sizes[] = {{240, 320}, {360, 640}, {960, 720}, {720, 1280}};
    // From here on, every text that drawModal lays out is appended to texts, with its position,
    // size and box.
    s_dialogTextLog = &texts;
    int checked = 0;
    for (const char* language : {"pt", "en", "it", "es"}) {
        settings().language = language;
        for (const Page& page : pages) {
            resetCloudState();
            if (page.loggedIn) loggedIn();
            {
                std::lock_guard<std::mutex> lock(cloudSession().mutex);
                cloudSession().backup = CloudBackupInfo{true, "file-9", "2024-03-01 00:00",
                                                "Linux | Slot 1: Berserker Lv.42, Slot 2: Knight Lv.37, Rarer Lv.12"};
                cloudSession().deviceCode.userCode = "WDJB-MJHT";
                cloudSession().deviceCode.verificationUrl = "https://www.google.com/device";
            }
            CloudSave::openModal(nullptr);
            setState(page.state);
            {
                std::lock_guard<std::mutex> lock(cloudSession().mutex);
                cloudSession().statusMessage = page.status;
            }
            for (auto [w, h] : sizes) {
                SCOPED_TRACE(std::string(language) + " " + page.name + " at " + std::to_string(w) + "x" +
                             std::to_string(h));
                // Cleared for each size, so only the texts of this draw are checked.
                texts.clear();
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                CloudSave::drawModal(renderer, w, h);
                ASSERT_FALSE(texts.empty());
                // The loop iterates over a copy, so it does not depend on texts staying unchanged
                // while each text is drawn again.
                const std::vector<DialogText> drawn = texts;
                for (const DialogText& t : drawn) {
                    SCOPED_TRACE("\"" + t.text + "\" size " + std::to_string(t.size));
                    EXPECT_GE(t.box.x, 0);
                    EXPECT_GE(t.box.y, 0);
                    EXPECT_LE(t.box.x + t.box.w, w);
                    EXPECT_LE(t.box.y + t.box.h, h);
                    // The text alone on black, in a region well beyond where it can reach.
                    const int width = Platform::getTextWidth(t.text, t.size, 0);
                    // The region reaches one text size to the left and above, two sizes wider than
                    // the measured width, and three sizes tall; for example, size 20 at (100, 50)
                    // with width 200 gives (80, 30, 240, 60).
                    SDL_Rect region{t.x - t.size, t.y - t.size, width + 2 * t.size, 3 * t.size};
                    SDL_Rect clipped;
                    const SDL_Rect all{0, 0, kSide, kSide};
                    // Clipped to the surface; an empty intersection would mean the text lies
                    // wholly outside it.
                    ASSERT_TRUE(SDL_IntersectRect(&region, &all, &clipped));
                    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                    // Painting the region black erases the dialog there, so only this text's own
                    // pixels are non-zero.
                    SDL_RenderFillRect(renderer, &clipped);
                    Platform::drawTextColored(renderer, t.text, t.x, t.y, t.size, 255, 255, 255, 255);
                    // Bounding box of the lit pixels; maxX staying -1 means the text drew nothing
                    // at all.
                    int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
                    for (int y = clipped.y; y < clipped.y + clipped.h; y++)
                        for (int x = clipped.x; x < clipped.x + clipped.w; x++)
                            if (pixel(x, y) != 0) {
                                minX = std::min(minX, x);
                                maxX = std::max(maxX, x);
                                minY = std::min(minY, y);
                                maxY = std::max(maxY, y);
                            }
                    ASSERT_GE(maxX, 0) << "nothing drawn";
                    EXPECT_GE(minX, t.box.x);
                    EXPECT_GE(minY, t.box.y);
                    // The maxima are the last lit pixels, while the box end is exclusive, hence
                    // strictly less.
                    EXPECT_LT(maxX, t.box.x + t.box.w);
                    EXPECT_LT(maxY, t.box.y + t.box.h);
                    checked++;
                }
            }
            CloudSave::closeModal();
        }
    }
    // 4 languages, 5 pages and 4 sizes make 80 draws; more than 500 checks shows that each draw
    // logged several texts.
    EXPECT_GT(checked, 500);
}

// Clicks go through the rectangles of the last draw, so the test redraws after each page change;
// Action2 opens the confirmation page, and Cancel there goes back instead of closing.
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
    // (1, 1) lies outside every button on this page, so the click changes nothing.
    CloudSave::handleClick(1, 1, nullptr);
    EXPECT_TRUE(CloudSave::isModalActive());
    const HitRect a3 = rect(CloudButton::Action3);
    // One pixel beyond the far edge that click uses is already outside Action3, so the login must
    // survive it.
    CloudSave::handleClick(a3.x + a3.w + 1, a3.y, nullptr);
    EXPECT_TRUE(CloudSave::isLoggedIn());
    click(CloudButton::Action3);
    EXPECT_FALSE(CloudSave::isLoggedIn());

    draw(1280, 720);
    // Close shuts the dialog from the connected page.
    click(CloudButton::Close);
    EXPECT_FALSE(CloudSave::isModalActive());
}

}  // namespace
}  // namespace zr
