// The update end to end, as a player meets it: the AppImage of today runs
// (from a temporary copy, as without FUSE) with the demo's archive beside
// it, finds a newer release on the loopback release host, is told yes by a
// scripted Return, downloads and checks the newer AppImage, replaces
// itself, and on the second Return restarts as the new version.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "features/updater_fixture.h"
#include "platform/platform.h"
#include "support/files.h"

using namespace zr;
using namespace zr::test;

TEST(UpdateEndToEnd, TheOldAppImageReplacesItselfAndRestartsAsTheNewOne) {
    const std::string oldImage = readText(ZR_TEST_APPIMAGES "/old.AppImage");
    const std::string newImage = readText(ZR_TEST_APPIMAGES "/new.AppImage");
    ASSERT_FALSE(oldImage.empty());
    ASSERT_FALSE(newImage.empty());
    ASSERT_NE(oldImage, newImage);

    TempDir root;
    const fs::path target = root.path / "ember_saga_linux_x86_64.AppImage";
    writeText(target, oldImage);
    fs::permissions(target, fs::perms(0755));
    fs::copy_file(fs::path(ZR_DEMO_DIR ".jar"), root.path / "demo.jar");
    fs::create_directories(root.path / "data" / "ember_saga");
    fs::create_directories(root.path / "tmp");
    // Confirm the download once the prompt is up, then the restart once
    // the new file is in place; the new program ends itself later.
    writeText(root.path / "keys.txt",
              "2500 Return down\n2600 Return up\n9000 Return down\n9100 Return up\n14000 quit\n");

    ReleaseHost server;
    server.route(kReleasePath, {200, releaseJson("v99.0.0", {{"ember_saga_linux_x86_64.AppImage",
                                                             server.base() + "/download/new.AppImage",
                                                             (long long)newImage.size(),
                                                             "sha256:" + sha256Hex(newImage)}})});
    server.route("/download/new.AppImage", {200, newImage});

    const std::string out = (root.path / "out.txt").string();
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        chdir(root.path.c_str());
        setenv("ZR_UPDATE_API_HOST", server.base().c_str(), 1);
        setenv("ZR_UPDATE_OWNER", "ember-test", 1);
        setenv("ZR_UPDATE_REPO", "game", 1);
        setenv("XDG_DATA_HOME", (root.path / "data").c_str(), 1);
        setenv("TMPDIR", (root.path / "tmp").c_str(), 1);
        setenv("APPIMAGE_EXTRACT_AND_RUN", "1", 1);
        setenv("ZR_INPUT_SCRIPT", (root.path / "keys.txt").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        freopen(out.c_str(), "w", stdout);
        dup2(fileno(stdout), 2);
        execl(target.c_str(), target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    for (int i = 0; i < 600; i++) {  // up to a minute
        if (waitpid(child, &status, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (i == 599) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the programs did not end:\n" << readText(out);
        }
    }
    server.release();

    const std::string log = readText(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << log;
    // The file the player runs is now the newer AppImage, byte for byte.
    EXPECT_TRUE(readText(target) == newImage) << "the AppImage was not replaced\n" << log;
    // Both programs played the demo found beside the AppImage, the old one
    // first, and the second reported the new version.
    const size_t oldRun = log.find(std::string(", versão ") + Platform::version() + "\n");
    const size_t newRun = log.find(", versão v99.0.0\n");
    ASSERT_NE(oldRun, std::string::npos) << log;
    ASSERT_NE(newRun, std::string::npos) << log;
    EXPECT_LT(oldRun, newRun);
    const std::string reading = "[Init] Lendo o jogo do arquivo " + (root.path / "demo.jar").string();
    size_t reads = 0;
    for (size_t at = log.find(reading); at != std::string::npos; at = log.find(reading, at + 1)) reads++;
    EXPECT_EQ(reads, 2u) << log;
    // The temporary copies the runtime made are gone.
    EXPECT_TRUE(fs::is_empty(root.path / "tmp"));
}
