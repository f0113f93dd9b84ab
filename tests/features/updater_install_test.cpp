// Download and installation against a loopback host: a verified download
// replaces the target (mode 0755); every failure leaves the old program as
// it was and ends in state 8.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "features/updater_fixture.h"
#include "features/updater_internal.h"
#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

// The asset name the updater is expected to pick; every release offered here lists only this
// asset, and the download path is derived from it.
const char* kWanted = "ember_saga_linux_x86_64.AppImage";

// Some hundreds of kilobytes, so the transfer reports progress on the way.
std::string newProgram() {
    // The literal is split because 'E' is a hex digit, so "\x7fELF" would be read as one escape;
    // after the fixed prefix the loop appends letters cycling through 23 values (at size 16 it
    // adds 'A'+16, 'Q') until 300000 bytes.
    std::string data = "\x7f" "ELF new program ";
    while (data.size() < 300000) data += char('A' + data.size() % 23);
    return data;
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    // The result of stat is not checked; st starts zeroed, so a missing file yields mode 0.
    stat(p.c_str(), &st);
    // Masking keeps the permission, setuid, setgid and sticky bits and drops the file type, so
    // results compare directly with 0755 or 0644.
    return st.st_mode & 07777;
}

class UpdaterInstallTest : public UpdaterTest {
protected:
    const std::string program = newProgram();

    UpdaterInstallTest() {
        // Every test starts from this content and mode 0644, so an untouched install and a
        // replaced one (new bytes, 0755) are told apart by content and mode.
        writeText(target(), "OLD PROGRAM");
        fs::permissions(target(), fs::perms(0644));
    }

    // A release announcing `program` at /dl with the given digest and size;
    // the check leaves the updater in state 2.
    void offerRelease(const std::string& digest, long long size) {
        // A size of -1 omits the "size" member and an empty digest omits "digest", so callers
        // choose what the release announces; the check is the non-manual kind.
        server.route(kReleasePath, {200, releaseJson("v0.3.0", {{kWanted, downloadUrl("/dl"), size, digest}})});
        ASSERT_EQ(check(false), kUpdateAvailable);
        // Clears the check's message so that a later osd() shows only what the download or install
        // posted.
        hostWindow().osdMessage.clear();
    }

    // The "sha256:" prefix followed by 64 lowercase hex digits, as the release document carries
    // it.
    std::string goodDigest() const { return "sha256:" + sha256Hex(program); }
    fs::path downloadFile() const { return updateDownloadPath(kWanted); }
};

}  // namespace

TEST_F(UpdaterInstallTest, VerifiedDownloadReplacesTheTarget) {
    offerRelease(goodDigest(), (long long)program.size());
    server.route("/dl", {200, program});
    Updater::confirmUpdate();
    EXPECT_EQ(waitWhileBusy(), kUpdateInstalled);
    EXPECT_EQ(Updater::getStatusMessage(), "Atualizacao concluida! Reinicie o aplicativo.");
    EXPECT_EQ(osd(), "Atualizado! Reinicie o aplicativo.");
    EXPECT_EQ(readText(target()), program);
    EXPECT_EQ(modeOf(target()), 0755u);
    EXPECT_FALSE(fs::exists(downloadFile()));
    EXPECT_FLOAT_EQ(Updater::getDownloadProgress(), 1.0f);
    EXPECT_EQ(Updater::getDownloadedBytes(), program.size());
    EXPECT_EQ(Updater::getTotalBytes(), program.size());
    // The last recorded request is the download itself, so this checks the header on the transfer,
    // not only on the check.
    EXPECT_EQ(server.lastUserAgent(), "Ember-Saga-Updater/1.0");
    // Nothing else is left beside the target (no staging copies).
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path), fs::directory_iterator()), 2);  // data/, target
}

TEST_F(UpdaterInstallTest, UppercaseDigestAndUnannouncedSizeAreAccepted) {
    std::string digest = goodDigest();
    // Index 7 is just past "sha256:", so only the hex digits are uppercased and the prefix stays
    // as it was.
    for (size_t i = 7; i < digest.size(); i++) digest[i] = char(toupper(uint8_t(digest[i])));
    // With -1 the document has no "size" member; the install still succeeds on the digest alone.
    offerRelease(digest, -1);
    server.route("/dl", {200, program});
    Updater::confirmUpdate();
    EXPECT_EQ(waitWhileBusy(), kUpdateInstalled);
    EXPECT_EQ(readText(target()), program);
}

TEST_F(UpdaterInstallTest, FailuresKeepTheOldProgram) {
    struct Case {
        const char* what;
        std::string digest;
        long long announced;
        HttpRoute answer;
        std::string status;
    } cases[] = {
        {"wrong digest", "sha256:" + sha256Hex("something else"), (long long)program.size(), {200, program},
         "SHA-256 do download nao confere; atualizacao recusada."},
        {"not found", goodDigest(), (long long)program.size(), {404, "<html>Not Found</html>"},
         "Falha no download da atualizacao."},
        {"server error page", goodDigest(), -1, {500, program}, "Falha no download da atualizacao."},
        {"cut short", goodDigest(), (long long)program.size(), {200, program, 1000},
         "Falha no download da atualizacao."},
        {"shorter than announced", goodDigest(), (long long)program.size() + 10, {200, program},
         "Tamanho do download difere do anunciado; atualizacao recusada."},
        {"malformed digest", "sha256:xyz", (long long)program.size(), {200, program},
         "Release sem digest SHA-256; atualizacao recusada."},
    };
    // The cases share one fixture: each failure must leave the target at "OLD PROGRAM" and 0644,
    // and a new check must move the updater from the failed state back to offering a release, or
    // later cases would start wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        offerRelease(c.digest, c.announced);
        server.route("/dl", c.answer);
        Updater::confirmUpdate();
        EXPECT_EQ(waitWhileBusy(), kUpdateFailed);
        EXPECT_EQ(Updater::getStatusMessage(), c.status);
        EXPECT_EQ(osd(), c.status);
        EXPECT_EQ(readText(target()), "OLD PROGRAM");
        EXPECT_EQ(modeOf(target()), 0644u);
        EXPECT_FALSE(fs::exists(downloadFile()));
    }
}

// Here the refusal happens inside confirmUpdate itself, so the state is read without waiting and
// the download route is never requested.
TEST_F(UpdaterInstallTest, ReleaseWithoutDigestIsNotDownloaded) {
    offerRelease("", (long long)program.size());
    server.route("/dl", {200, program});
    Updater::confirmUpdate();
    EXPECT_EQ(Updater::getState(), kUpdateFailed);
    EXPECT_EQ(Updater::getStatusMessage(), "Release sem digest SHA-256; atualizacao recusada.");
    EXPECT_EQ(osd(), "Release sem digest SHA-256; atualizacao recusada.");
    EXPECT_EQ(server.requests("/dl"), 0);
    EXPECT_EQ(readText(target()), "OLD PROGRAM");
}

// A link planted where the download goes is replaced, not followed: the
// file it points at stays as it was, and the download is the player's alone.
TEST_F(UpdaterInstallTest, ALinkInPlaceOfTheDownloadIsNotFollowed) {
    const fs::path victim = root.path / "victim.txt";
    writeText(victim, "precious");
    fs::create_directories(downloadFile().parent_path());
    // The link sits at the exact download path before anything is fetched; the download must write
    // its own file in its place.
    fs::create_symlink(victim, downloadFile());
    offerRelease("sha256:" + sha256Hex("something else"), (long long)program.size());
    server.route("/dl", {200, program});
    Updater::confirmUpdate();
    EXPECT_EQ(waitWhileBusy(), kUpdateFailed);  // the digest refuses it; what matters is the victim
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_EQ(readText(target()), "OLD PROGRAM");
}

TEST_F(UpdaterInstallTest, UnwritableTargetKeepsTheDownload) {
    // The target's directory does not exist, so the final write fails after a verified download;
    // the status and on-screen messages differ here, and the download stays in storage.
    ScopedEnv elsewhere("APPIMAGE", (root.path / "missing-dir" / "Game.AppImage").c_str());
    offerRelease(goodDigest(), (long long)program.size());
    server.route("/dl", {200, program});
    Updater::confirmUpdate();
    EXPECT_EQ(waitWhileBusy(), kUpdateFailed);
    EXPECT_EQ(Updater::getStatusMessage(), "Falha ao gravar arquivo de atualizacao.");
    EXPECT_EQ(osd(), "Falha ao gravar atualizacao.");
    EXPECT_EQ(readText(downloadFile()), program);  // kept for the player
    EXPECT_EQ(readText(target()), "OLD PROGRAM");
}

TEST_F(UpdaterInstallTest, ConfirmOnlyActsWhenAReleaseIsOffered) {
    server.route("/dl", {200, program});
    // The installed state is left out: there confirmUpdate restarts the program, as the last test
    // shows.
    for (int state : {kUpdateIdle, kUpdateUpToDate, kUpdateCheckFailed, kUpdateFailed}) {
        // The release data is complete and valid in every case, so only the state decides whether
        // anything is downloaded.
        setUpdaterStateForTest(state, {"v0.3.0", kWanted, downloadUrl("/dl"), program.size(), goodDigest()}, true);
        Updater::confirmUpdate();
        EXPECT_EQ(Updater::getState(), state);
    }
    EXPECT_EQ(server.requests("/dl"), 0);
    EXPECT_FALSE(hostWindow().quit);
}

TEST_F(UpdaterInstallTest, ApplyUpdateInstallsAVerifiedLocalFile) {
    // The file is placed at the download path by hand, so applyUpdate is tested on local bytes
    // alone.
    setUpdaterStateForTest(kUpdateAvailable, {"v0.3.0", kWanted, "https://unused", program.size(), goodDigest()}, false);
    writeText(downloadFile(), program);
    EXPECT_TRUE(Updater::applyUpdate());
    EXPECT_EQ(readText(target()), program);
    EXPECT_EQ(modeOf(target()), 0755u);
    EXPECT_FALSE(fs::exists(downloadFile()));
    EXPECT_EQ(osd(), "Atualizado! Reinicie o aplicativo.");

    // A file that does not match is refused and removed.
    writeText(target(), "OLD PROGRAM");
    // Appending bytes changes both the size and the digest, so the file fails verification and is
    // deleted.
    writeText(downloadFile(), program + "tampered");
    EXPECT_FALSE(Updater::applyUpdate());
    EXPECT_EQ(readText(target()), "OLD PROGRAM");
    EXPECT_FALSE(fs::exists(downloadFile()));
}

TEST_F(UpdaterInstallTest, WithoutAnAppImageTheFileLandsInTheWorkingDirectory) {
    // With APPIMAGE cleared, the target is the bare asset name, a relative path resolved against
    // the working directory.
    ScopedEnv noAppImage("APPIMAGE", nullptr);
    fs::create_directories(root.path / "cwd");
    ScopedCwd cwd(root.path / "cwd");
    EXPECT_EQ(updateTargetPath(), "ember_saga_linux_x86_64.AppImage");
    setUpdaterStateForTest(kUpdateAvailable, {"v0.3.0", kWanted, "https://unused", program.size(), goodDigest()}, false);
    writeText(downloadFile(), program);
    EXPECT_TRUE(Updater::applyUpdate());
    EXPECT_EQ(readText(root.path / "cwd" / "ember_saga_linux_x86_64.AppImage"), program);
}

TEST_F(UpdaterInstallTest, InstallAcrossFileSystemsGoesThroughACopyBesideTheTarget) {
    struct stat tmpSt {}, shmSt {};
    // Compares device numbers; if /dev/shm is absent or on the same device as the temporary root,
    // no cross-device case exists and the test is skipped.
    if (stat("/dev/shm", &shmSt) != 0 || stat(root.path.c_str(), &tmpSt) != 0 || shmSt.st_dev == tmpSt.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    char tmpl[] = "/dev/shm/zr_update_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path shm = tmpl;
    const fs::path shmTarget = shm / "Game.AppImage";
    writeText(shmTarget, "OLD PROGRAM");
    ScopedEnv there("APPIMAGE", shmTarget.c_str());
    setUpdaterStateForTest(kUpdateAvailable, {"v0.3.0", kWanted, "https://unused", program.size(), goodDigest()}, false);
    writeText(downloadFile(), program);
    EXPECT_TRUE(Updater::applyUpdate());
    EXPECT_EQ(readText(shmTarget), program);
    EXPECT_EQ(modeOf(shmTarget), 0755u);
    EXPECT_FALSE(fs::exists(downloadFile()));
    // Only the target remains in the directory, so no copy made beside it is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(shm), fs::directory_iterator()), 1);
    // Removed by hand because this directory lies outside the fixture's TempDir.
    fs::remove_all(shm);
}

TEST(UpdaterPaths, DownloadNameCannotLeaveTheStorageDirectory) {
    TempDir root;
    ScopedEnv xdg("XDG_DATA_HOME", root.path.c_str());
    const std::string dir = (root.path / "ember_saga").string() + "/";
    struct Case {
        const char* asset;
        std::string path;
    } cases[] = {
        {"ember_saga_linux_x86_64.AppImage", dir + "ember_saga_linux_x86_64.AppImage.download"},
        {"../../.bashrc", dir + "_.._.._.bashrc.download"},
        {"/etc/ember_saga_linux_x86_64.AppImage", dir + "_etc_ember_saga_linux_x86_64.AppImage.download"},
        {"..", dir + "_...download"},
        {"", dir + "_.download"},
    };
    for (const Case& c : cases) EXPECT_EQ(updateDownloadPath(c.asset), c.path) << c.asset;
}

TEST(UpdaterPaths, Sha256OfFiles) {
    TempDir root;
    writeText(root.path / "abc", "abc");
    EXPECT_EQ(sha256File((root.path / "abc").string()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    writeText(root.path / "empty", "");
    EXPECT_EQ(sha256File((root.path / "empty").string()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // A file that cannot be read gives an empty string instead of a digest.
    EXPECT_EQ(sha256File((root.path / "absent").string()), "");
}

// The restart replaces the process: a save the game left open with changes
// must reach its file before the exec, as at quit.
TEST_F(UpdaterInstallTest, RestartWritesTheOpenSavesFirst) {
    // The target becomes a script that exits with 7, so exit status 7 in the child proves the exec
    // ran the new program.
    writeText(target(), "#!/bin/sh\nexit 7\n");
    fs::permissions(target(), fs::perms(0755));
    TestVM game{fixtureDir("game")};
    game.call("com/pqm/io/XFile", "save:(Ljava/lang/String;Ljava/lang/String;)V",
              {R(game.vm.newStrUtf8("XF48409")), R(game.vm.newStrUtf8("unsaved"))});
    const fs::path save = root.path / "data" / "ember_saga" / "rms" / "XF48409.rms";
    EXPECT_FALSE(fs::exists(save));  // only in memory so far
    {
        std::lock_guard<std::mutex> lock(updaterSession().mutex);
        // Setting the state directly under the session lock puts confirmUpdate on its restart path
        // without a download.
        updaterSession().state = kUpdateInstalled;
    }
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        Updater::confirmUpdate(&game.vm);
        // Reached only if confirmUpdate returns, that is, if no exec took place.
        _exit(1);  // the exec failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);  // the new program ran
    // The length 15 is given so the zero bytes inside the literal are kept; the file must exist
    // because the save was written before the exec.
    EXPECT_EQ(readText(save), std::string("\x01\0\0\0\x07\0\0\0unsaved", 15));
}
