// The release check: version comparison and the asset scan as tables, the
// configured endpoint, and whole checks against a loopback release host.

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "features/updater_fixture.h"
#include "features/updater_internal.h"
#include "platform/platform.h"

using namespace zr;
using namespace zr::test;

namespace {

// The asset name the checks look for in a release.
const char* kWanted = "ember_saga_linux_x86_64.AppImage";
// The prefix "sha256:" plus 64 hex characters, the shape of a digest.
const std::string kDigest = "sha256:" + std::string(64, 'a');

}  // namespace

// One leading 'v' or 'V' is dropped. Up to three dot-separated numbers are compared as integers,
// missing parts count as 0, and a fourth part does not count. A tag or local version without a
// leading number never compares as newer.
TEST(UpdaterVersion, ComparesMajorMinorPatchNumerically) {
    struct Case {
        const char* tag;
        const char* local;
        bool newer;
    } cases[] = {
        {"v0.3.0", "v0.2.18", true},
        {"v0.2.9", "v0.2.18", false},  // 9 < 18, not a string comparison
        {"0.2.18", "v0.2.18", false},  // equal is not newer
        {"v0.2.18", "v0.2.18", false},
        {"V0.2.19", "v0.2.18", true},
        {"v1", "v0.2.18", true},       // missing parts count as 0
        {"v0.2", "v0.2.18", false},
        {"v0.2.18.1", "v0.2.18", false},
        {"v0.10.0", "v0.9.99", true},
        {"release", "v0.2.18", false},  // no number: never newer
        {"", "v0.2.18", false},
        {"vv0.3.0", "v0.2.18", false},  // only one 'v' is dropped
        {"v0.3.0", "vbeta", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isNewerVersion(c.tag, c.local), c.newer) << c.tag << " vs " << c.local;
    // Every whole-check test below compares against this built-in version.
    EXPECT_EQ(Updater::getLocalVersion(), "v0.2.18");
}

// Each "name" is paired with the first download address after it, and with the size and digest
// found between that name and the address. The release's own top-level name is scanned like any
// other, so it forms a record too.
TEST(UpdaterAssets, ScanPairsEachNameWithTheNextAddressAndItsOwnSizeAndDigest) {
    const std::string json = releaseJson(
        "v0.3.0", {{"notes.txt", "https://dl.example/notes.txt", 12, ""},
                   {"other.zip", "https://dl.example/other.zip", -1, ""},
                   {kWanted, "https://dl.example/game.AppImage", 4096, kDigest}});
    // releaseJson builds a release answer with a tag and its assets.
    const std::vector<ReleaseAsset> assets = collectReleaseAssets(json);
    struct Expect {
        const char* name;
        const char* url;
        uint64_t size;
        std::string digest;
    } expected[] = {
        // The release's own name reaches into the first asset's address.
        {"Release v0.3.0", "https://dl.example/notes.txt", 12, ""},
        {"notes.txt", "https://dl.example/notes.txt", 12, ""},
        // No size or digest of its own: the next asset's lie past its address.
        {"other.zip", "https://dl.example/other.zip", 0, ""},
        {kWanted, "https://dl.example/game.AppImage", 4096, kDigest},
    };
    // Three assets plus the record made from the release's own name.
    ASSERT_EQ(assets.size(), std::size(expected));
    for (size_t i = 0; i < assets.size(); i++) {
        EXPECT_EQ(assets[i].name, expected[i].name) << i;
        EXPECT_EQ(assets[i].url, expected[i].url) << i;
        EXPECT_EQ(assets[i].size, expected[i].size) << i;
        EXPECT_EQ(assets[i].digest, expected[i].digest) << i;
    }
}

// Only the stretch between a name and its address is searched. A size after the address is
// therefore missed, and a quoted size counts as none. 123456789012 is beyond 32 bits, so the size
// is read into 64 bits.
TEST(UpdaterAssets, ScanEdgeCases) {
    struct Case {
        const char* json;
        size_t count;
        uint64_t firstSize;
    } cases[] = {
        {"", 0, 0},
        {"{\"name\": \"a\"}", 0, 0},                                         // no address: dropped
        {"{\"name\": \"\", \"browser_download_url\": \"u\"}", 0, 0},         // empty name: dropped
        {"{\"name\": \"a\", \"size\": 5, \"browser_download_url\": \"\"}", 0, 0},
        {"{\"name\": \"a\", \"browser_download_url\": \"u\", \"size\": 9}", 1, 0},  // size after the address
        {"{\"name\": \"a\", \"size\": 123456789012, \"browser_download_url\": \"u\"}", 1, 123456789012ULL},
        {"{\"name\": \"a\", \"size\": \"77\", \"browser_download_url\": \"u\"}", 1, 0},  // not a number
        {"{\"name\": \"a", 0, 0},                                            // cut short
        {"{\"name\" \"a\" \"browser_download_url\" }", 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<ReleaseAsset> assets = collectReleaseAssets(c.json);
        ASSERT_EQ(assets.size(), c.count) << c.json;
        if (c.count) {
            EXPECT_EQ(assets[0].size, c.firstSize) << c.json;
        }
    }
}

// Answers as large as the check accepts, shaped to make a scan that starts
// again for every record quadratic: thousands of names without an address
// (nothing is offered), and thousands of names that all reach one address
// at the very end (each record gets it). Before, the first took some 50
// minutes; the bound here is only against a hang.
TEST(UpdaterAssets, AnswersAtTheSizeCapAreScannedInOnePass) {
    // One record has a name, a size and a digest but no address.
    const std::string record = "{\"name\": \"a\", \"size\": 1, \"digest\": \"d\"}, ";
    std::string noAddress;
    while (noAddress.size() + record.size() < kMaxReleaseJsonBytes) noAddress += record;
    // This is the number of whole records that fit under the size cap.
    const size_t records = noAddress.size() / record.size();
    // Cutting the last 64 bytes breaks the last record or two before the single address is
    // appended. That is why the count check below allows a few missing records.
    std::string oneAddress = noAddress.substr(0, noAddress.size() - 64) + "\"browser_download_url\": \"https://x/y\"";

    auto start = std::chrono::steady_clock::now();
    // No record has an address, so nothing is offered.
    EXPECT_TRUE(collectReleaseAssets(noAddress).empty());
    const std::vector<ReleaseAsset> all = collectReleaseAssets(oneAddress);
    const auto took = std::chrono::steady_clock::now() - start;
    // All but a few records reach the one address at the very end.
    ASSERT_GT(all.size(), records - 4);
    EXPECT_EQ(all.front().url, "https://x/y");
    EXPECT_EQ(all.back().url, "https://x/y");
    EXPECT_EQ(all.front().size, 1u);
    EXPECT_EQ(all.front().digest, "d");
    // Five seconds only guards against a hang; the printf reports the actual time.
    EXPECT_LT(took, std::chrono::seconds(5));
    printf("[timing] two %zu-byte release answers scanned in %lld ms\n", noAddress.size(),
           (long long)std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
}

TEST(UpdaterAssets, ChoosesByWantedNameInOrderOfPreference) {
    // pick wraps each name and URL as an asset with size 0 and no digest, and returns the chosen
    // URL or "none".
    auto pick = [](std::vector<std::pair<std::string, std::string>> records) {
        std::vector<ReleaseAsset> assets;
        for (const auto& [name, url] : records) assets.push_back(ReleaseAsset{name, url, 0, ""});
        const ReleaseAsset* a = chooseReleaseAsset(assets);
        return a ? a->url : std::string("none");
    };
    // The wanted name beats the older name wherever it appears in the list; the older name is used
    // only when alone.
    EXPECT_EQ(pick({{"embersaga_linux_x86_64.AppImage", "old"}, {kWanted, "new"}}), "new");
    EXPECT_EQ(pick({{"embersaga_linux_x86_64.AppImage", "old"}}), "old");
    // An exact name wins over one that only contains it (a delta file
    // listed first must not be installed as the program).
    EXPECT_EQ(pick({{"ember_saga_linux_x86_64.AppImage.zsync", "zsync"}, {kWanted, "exact"}}), "exact");
    EXPECT_EQ(pick({{"ember_saga_linux_x86_64.AppImage.zsync", "zsync"}}), "zsync");
    // Matching is case-sensitive, so a lowercase ".appimage" is not taken.
    EXPECT_EQ(pick({{"ember_saga_windows.zip", "w"}, {"ember_saga_linux_x86_64.appimage", "case"}}), "none");
    EXPECT_EQ(pick({}), "none");
}

TEST(UpdaterConfig, EndpointFromEnvironmentAndOnlyTrustedSchemes) {
    {
        ScopedEnv host("ZR_UPDATE_API_HOST", "https://api.example.org/");
        ScopedEnv owner("ZR_UPDATE_OWNER", "someone");
        ScopedEnv repo("ZR_UPDATE_REPO", "thing");
        // The trailing slash of the host is not doubled, so the path joins to
        // /repos/owner/repo/releases/latest.
        EXPECT_EQ(releasesEndpoint(), "https://api.example.org/repos/someone/thing/releases/latest");
    }
    {
        ScopedEnv host("ZR_UPDATE_API_HOST", "");
        // An empty host gives an empty endpoint, which turns the check off.
        EXPECT_EQ(releasesEndpoint(), "");
    }
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://api.github.com/repos/a/b/releases/latest", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"http://api.github.com/x", false},
        {"http://127.0.0.1.evil.example/x", false},
        {"http://localhost.evil.example/x", false},
        {"http://127.0.0.1:80@evil.example/x", false},  // the loopback name as user part
        {"http://localhost:8080x/x", false},
        {"http://127.0.0.1?x", true},
        {"file:///etc/passwd", false},
        {"ftp://x/y", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAcceptedUpdateUrl(c.url), c.accepted) << c.url;
}

// ---- whole checks against the loopback host

TEST_F(UpdaterTest, CheckOutcomes) {
    // This newer release points its wanted asset at the loopback download path.
    const std::string newer = releaseJson("v0.3.0", {{kWanted, downloadUrl("/dl"), 2048, kDigest}});
    // status is the updater's status message; osd is what a manual check puts on screen.
    struct Case {
        const char* what;
        HttpRoute answer;
        int state;
        std::string status;
        std::string osd;  // shown after a manual check
    } cases[] = {
        {"newer", {200, newer}, kUpdateAvailable, "Nova versao disponivel: v0.3.0", "Nova versao v0.3.0 disponivel!"},
        {"equal", {200, releaseJson("v0.2.18", {{kWanted, "https://d/x", 1, kDigest}})}, kUpdateUpToDate,
         "Voce ja possui a versao mais recente (v0.2.18).", "Jogo atualizado (v0.2.18).\nNenhuma versao nova encontrada."},
        {"older", {200, releaseJson("v0.2.9", {{kWanted, "https://d/x", 1, kDigest}})}, kUpdateUpToDate,
         "Voce ja possui a versao mais recente (v0.2.18).", "Jogo atualizado (v0.2.18).\nNenhuma versao nova encontrada."},
        {"no release", {404, "{\"message\":\"Not Found\",\"documentation_url\":\"x\",\"status\":\"404\"}"},
         kUpdateUpToDate, "Voce ja possui a versao mais recente (v0.2.18).",
         "Jogo atualizado (v0.2.18).\nNenhuma versao nova encontrada."},
        {"empty", {200, ""}, kUpdateCheckFailed, "Nao foi possivel conectar ao GitHub.",
         "Atualizacao: Sem conexao com a internet."},
        {"garbage", {200, "<html>\x01\x02 not json"}, kUpdateCheckFailed, "Falha ao processar dados de release.",
         "Falha ao processar dados de release."},
        {"no linux asset", {200, releaseJson("v0.3.0", {{"ember_saga_windows.zip", "https://d/w", 5, kDigest}})},
         kUpdateCheckFailed, "Falha ao processar dados de release.", "Falha ao processar dados de release."},
        {"server error", {503, newer}, kUpdateCheckFailed, "Falha ao processar dados de release.",
         "Falha ao processar dados de release."},
    };
    // Each row starts idle with an empty on-screen message and a fresh route. A 404 counts as up
    // to date, an empty 200 as no connection, and a 503 as a processing failure even with a valid
    // newer body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUpdaterStateForTest(kUpdateIdle, {}, false);
        hostWindow().osdMessage.clear();
        server.route(kReleasePath, c.answer);
        EXPECT_EQ(check(true), c.state);
        EXPECT_EQ(Updater::getStatusMessage(), c.status);
        EXPECT_EQ(osd(), c.osd);
        // The prompt opens only when a newer release was found.
        EXPECT_EQ(Updater::isPromptActive(), c.state == kUpdateAvailable);
    }
    // One request per row reached the host.
    EXPECT_EQ(server.requests(kReleasePath), int(std::size(cases)));
    // The updater sends its own user agent, distinct from the request helper's.
    EXPECT_EQ(server.lastUserAgent(), "Ember-Saga-Updater/1.0");
}

TEST_F(UpdaterTest, NewerReleaseIsRecordedAndPromptsEvenWhenAutomatic) {
    // notes.txt is listed first to show it is passed over for the wanted asset.
    server.route(kReleasePath, {200, releaseJson("v0.3.0", {{"notes.txt", "https://d/n", 3, ""},
                                                            {kWanted, downloadUrl("/dl"), 2048, kDigest}})});
    // false makes this an automatic check; a newer release still opens the prompt and shows its
    // message.
    EXPECT_EQ(check(false), kUpdateAvailable);
    const UpdateReleaseInfo info = Updater::getReleaseInfo();
    EXPECT_EQ(info.tagName, "v0.3.0");
    EXPECT_EQ(info.assetName, kWanted);
    EXPECT_EQ(info.downloadUrl, downloadUrl("/dl"));
    EXPECT_EQ(info.size, 2048u);
    EXPECT_EQ(info.digest, kDigest);
    EXPECT_TRUE(Updater::isPromptActive());
    EXPECT_EQ(osd(), "Nova versao v0.3.0 disponivel!");
}

TEST_F(UpdaterTest, AutomaticChecksThatFindNothingStayOffScreen) {
    // Empty, unparsable and equal-version answers each end failed or up to date, and none of them
    // shows a message.
    for (const HttpRoute& answer : {HttpRoute{200, ""}, HttpRoute{200, "garbage"},
                                    HttpRoute{200, releaseJson("v0.2.18", {{kWanted, "https://d/x", 1, kDigest}})}}) {
        setUpdaterStateForTest(kUpdateIdle, {}, false);
        server.route(kReleasePath, answer);
        const int state = check(false);
        EXPECT_TRUE(state == kUpdateCheckFailed || state == kUpdateUpToDate) << state;
        EXPECT_EQ(osd(), "");
    }
}

TEST_F(UpdaterTest, UnreachableHostFailsTheCheck) {
    // A port nobody listens on: bind one, then close it.
    std::string deadHost;
    {
        // The host is destroyed at the end of this block, so its port no longer listens.
        ReleaseHost gone;
        deadHost = gone.base();
    }
    ScopedEnv dead("ZR_UPDATE_API_HOST", deadHost.c_str());
    EXPECT_EQ(check(true), kUpdateCheckFailed);
    // An unreachable host gets the same status as an empty answer.
    EXPECT_EQ(Updater::getStatusMessage(), "Nao foi possivel conectar ao GitHub.");
    EXPECT_EQ(osd(), "Atualizacao: Sem conexao com a internet.");
}

TEST_F(UpdaterTest, ASecondRequestWhileCheckingStartsNothing) {
    // The route is held until server.release(), so the first check is still in progress for the
    // calls below.
    server.route(kReleasePath, {200, releaseJson("v0.2.18", {{kWanted, "https://d/x", 1, kDigest}}), -1, true});
    Updater::checkAsync(true);
    EXPECT_EQ(Updater::getState(), kUpdateChecking);
    EXPECT_EQ(Updater::getStatusMessage(), "Verificando atualizacoes no GitHub...");
    EXPECT_EQ(osd(), "Verificando atualizacoes no GitHub...");

    // A second manual request only changes the message; the quiet one leaves it as it was.
    Updater::checkAsync(true);
    EXPECT_EQ(osd(), "Verificacao de atualizacao ja em andamento...");
    Updater::checkAsync(false);  // the quiet one says nothing
    EXPECT_EQ(Updater::getState(), kUpdateChecking);

    server.release();
    // waitWhileBusy returns the state once the check has finished.
    EXPECT_EQ(waitWhileBusy(), kUpdateUpToDate);
    // The repeated requests started no second fetch.
    EXPECT_EQ(server.requests(kReleasePath), 1);
}

TEST_F(UpdaterTest, EmptyHostMakesNoCheck) {
    ScopedEnv off("ZR_UPDATE_API_HOST", "");
    // With no endpoint, neither kind of check leaves idle. Only the manual one shows the disabled
    // message.
    Updater::checkAsync(false);
    EXPECT_EQ(Updater::getState(), kUpdateIdle);
    Updater::checkAsync(true);
    EXPECT_EQ(Updater::getState(), kUpdateIdle);
    EXPECT_EQ(osd(), "Verificacao de atualizacao desativada.");
    hostWindow().osdMessage.clear();
    // The options screen's entry behaves like a manual check.
    Platform::checkForUpdates();  // the options screen's entry: a manual check
    EXPECT_EQ(osd(), "Verificacao de atualizacao desativada.");
    EXPECT_EQ(server.requests(kReleasePath), 0);
}

TEST_F(UpdaterTest, PlainHttpToAnotherHostIsRefused) {
    // An http host that is not loopback is refused before any request, and the state stays idle.
    ScopedEnv plain("ZR_UPDATE_API_HOST", "http://api.example.invalid");
    Updater::checkAsync(false);
    EXPECT_EQ(Updater::getState(), kUpdateIdle);
}

// ---- TLS: the release host must prove who it is

namespace {

// `openssl s_server -WWW` on 127.0.0.1 with a self-signed certificate,
// serving files below `root`. Empty base() when it could not start.
class SelfSignedHttpsHost {
public:
    explicit SelfSignedHttpsHost(const fs::path& root) : root_(root) {
        const std::string cert = (root / "cert.pem").string(), key = (root / "key.pem").string();
        const std::string gen = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -addext "
                                "subjectAltName=IP:127.0.0.1 -days 1 -keyout '" + key + "' -out '" + cert +
                                "' >/dev/null 2>&1";
        if (system(gen.c_str()) != 0) return;
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        // The child's standard output goes to the pipe. It changes into root so that files below
        // root are served by their relative paths.
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            if (chdir(root.c_str()) != 0) _exit(127);
            execlp("openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert.c_str(), "-key",
                   key.c_str(), "-WWW", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent closes its write end, so a read returns 0 once the child exits.
        close(out[1]);
        out_ = out[0];
        // Its first lines name the port; a server that says nothing within
        // ten seconds is treated as missing.
        std::string text;
        char buf[256];
        pollfd p{out_, POLLIN, 0};
        // Until "ACCEPT " has been seen, the newline search starts at npos and finds nothing, so
        // reading goes on. It stops at the newline ending that line, at end of output, or after 10
        // seconds without data.
        while (text.find('\n', text.find("ACCEPT ")) == std::string::npos && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, size_t(n));
        }
        int port = 0;
        const size_t at = text.find("ACCEPT 127.0.0.1:");
        if (at != std::string::npos && sscanf(text.c_str() + at, "ACCEPT 127.0.0.1:%d", &port) == 1)
            base_ = "https://127.0.0.1:" + std::to_string(port);
    }
    // Stop and reap the server, then close the read end of the pipe.
    ~SelfSignedHttpsHost() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    const std::string& base() const { return base_; }

    // Fetches `path` trusting the server's own certificate: proves the host
    // answers, so that a refusal elsewhere can only be the trust check.
    std::string fetchTrusted(const std::string& path) const {
        std::string body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, (base_ + path).c_str());
        // Only this server's own certificate is trusted, and the timeout bounds the fetch at 10
        // seconds.
        curl_easy_setopt(curl, CURLOPT_CAINFO, (root_ / "cert.pem").c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
        // The unary + turns the captureless lambda into a plain function pointer, which this C
        // callback option needs.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
            static_cast<std::string*>(u)->append(d, s * n);
            return s * n;
        });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        // The result is not checked; a failed fetch shows as an empty or partial body.
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        return body;
    }

private:
    // root_ is kept so fetchTrusted can find cert.pem; out_ is the pipe's read end, or -1 when
    // none was opened.
    fs::path root_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string base_;
};

}  // namespace

TEST_F(UpdaterTest, AnUntrustedCertificateFailsTheCheck) {
    const std::string release = releaseJson("v0.3.0", {{kWanted, "https://d/x", 5, kDigest}});
    // The file is placed so that s_server serves it at kReleasePath below the tls directory.
    writeText(root.path / "tls" / "repos" / "ember-test" / "game" / "releases" / "latest", release);
    SelfSignedHttpsHost tls(root.path / "tls");
    if (tls.base().empty()) GTEST_SKIP() << "openssl s_server is not available";
    // Trusting its own certificate, the host serves the release. The failed check below can
    // therefore come only from certificate verification.
    ASSERT_EQ(tls.fetchTrusted(kReleasePath).find("\"tag_name\": \"v0.3.0\"") != std::string::npos, true);

    ScopedEnv host("ZR_UPDATE_API_HOST", tls.base().c_str());
    EXPECT_EQ(check(true), kUpdateCheckFailed);
    // Failed verification gets the same status as an unreachable host.
    EXPECT_EQ(Updater::getStatusMessage(), "Nao foi possivel conectar ao GitHub.");
    EXPECT_FALSE(Updater::isPromptActive());
}
