// The device authorization flow against a scripted server, token refresh,
// the token file, start-up and logout.

#include <sys/stat.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "features/cloud_fixture.h"
#include "features/net.h"
#include "features/updater.h"

namespace zr {
namespace {

using test::CloudTest;
using test::ScriptedResponse;
using test::s_recordedSleeps;
using test::s_onSleep;
namespace fs = std::filesystem;

// Scripted device-code answer. Its device code holds a slash and a plus, so every poll must send
// it percent-encoded (the dev%2Fcode%2B1 in expectedPollBody). Its interval and expires_in values
// are what getDeviceCodeInfo reports while approval is awaited.
const char kDeviceAnswer[] =
    R"({"device_code": "dev/code+1", "user_code": "ABCD-EFGH", "verification_url": "https://example.test/device",)"
    R"( "expires_in": 1800, "interval": 1})";
// Answer that keeps the poll loop going without changing its pace; the routes serve it with status
// 428.
const char kPending[] = R"({"error": "authorization_pending"})";
// Each of these answers lengthens the following wait by two seconds, as the recorded sleeps show.
const char kSlowDown[] = R"({"error": "slow_down"})";
// A full grant carrying both tokens. Only an answer holding both ends the polling; the test for
// answers without a refresh token shows that partial answers are polled past.
const char kTokens[] =
    R"({"access_token": "acc-new", "expires_in": 3599, "refresh_token": "ref-new", "scope": "x", "token_type": "Bearer"})";
// Answer to the backup query that a successful login or start-up triggers; an empty list means
// there is no backup.
const char kEmptyFiles[] = R"({"files": []})";

// Adds to CloudTest a login that blocks until done, and the form body that every device-code poll
// must match.
class CloudAuthTest : public CloudTest {
protected:
    // startLogin only hands the flow to a worker. waitForWorkers then blocks until that worker,
    // and any query it started, has finished, so the checks that follow see the final state and
    // not an intermediate one.
    void login() {
        CloudSave::startLogin();
        waitForWorkers();
    }
    // The client id and secret are percent-encoded from the current settings, so a test that
    // changes them changes the expected body too. The grant type is sent as is, colons included.
    std::string expectedPollBody() const {
        return "client_id=" + urlEncode(settings().cloudClientId) +
               "&client_secret=" + urlEncode(settings().cloudClientSecret) +
               "&device_code=dev%2Fcode%2B1&grant_type=urn:ietf:params:oauth:grant-type:device_code";
    }
};

TEST_F(CloudAuthTest, PendingAndSlowDownThenApprovedConnectsAndKeepsTheTokens) {
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    // Answers are served in order: one pending, two slow_downs, then the grant, so exactly four
    // polls are made.
    routes.add("/oauth/token", {{428, kPending}, {403, kSlowDown}, {403, kSlowDown}, {200, kTokens}});
    routes.add("/drive/v3/files", {{200, kEmptyFiles}});
    int stateDuringWait = -1;
    DeviceCodeInfo infoDuringWait;
    // Runs in the worker at every wait. Only the first call records anything (stateDuringWait is
    // still negative then), which captures the waiting state and the device info before any poll
    // has been answered.
    s_onSleep = [&] {
        if (stateDuringWait < 0) {
            stateDuringWait = CloudSave::getState();
            infoDuringWait = CloudSave::getDeviceCodeInfo();
        }
    };
    ::testing::internal::CaptureStdout();
    // Taken before the login starts, so the stored expiry can be bounded by before + 3599 below
    // and by the time after the login + 3599 above.
    const time_t before = time(nullptr);
    login();
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(stateDuringWait, kCloudWaitingApproval);
    EXPECT_EQ(infoDuringWait.userCode, "ABCD-EFGH");
    EXPECT_EQ(infoDuringWait.verificationUrl, "https://example.test/device");
    EXPECT_EQ(infoDuringWait.interval, 1);
    EXPECT_EQ(infoDuringWait.expiresIn, 1800);
    // "interval": 1 still polls every 5 s; each slow_down adds 2.
    EXPECT_EQ(s_recordedSleeps, (std::vector<int>{5, 5, 7, 9}));

    auto device = requestsTo("/oauth/device/code");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0].method, "POST");
    EXPECT_EQ(device[0].header("content-type"), "application/x-www-form-urlencoded");
    // The client id from the settings is encoded with %20 for the space and %2F for the slash, and
    // the drive.file scope URL is fully percent-encoded.
    EXPECT_EQ(device[0].body,
              "client_id=client%20id%2F1&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive.file");
    auto polls = requestsTo("/oauth/token");
    ASSERT_EQ(polls.size(), 4u);
    // Every poll, the ones after slow_down included, resends an identical body.
    for (const auto& p : polls) EXPECT_EQ(p.body, expectedPollBody());

    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
    EXPECT_EQ(CloudSave::getStatusMessage(), "Conectado ao Google Drive com sucesso!");
    EXPECT_TRUE(CloudSave::isLoggedIn());
    // Cleared when the worker ends. A later startLogin depends on this flag being false.
    EXPECT_FALSE(cloudSession().loginActive);
    {
        // These fields are read under the session mutex, the same lock the tests take around every
        // other access to them.
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        EXPECT_EQ(cloudSession().pendingOsd, "Google Drive conectado!");
        EXPECT_GE(cloudSession().tokenExpiryEpoch, int64_t(before) + 3599);
        // The expiry is the local clock at the time of the grant plus expires_in from kTokens
        // (3599).
        EXPECT_LE(cloudSession().tokenExpiryEpoch, int64_t(time(nullptr)) + 3599);
    }
    // The backup query followed the login.
    EXPECT_FALSE(requestsTo("/drive/v3/files?orderBy=").empty());

    const std::string file = test::readText(storageDir() / "cloud_auth.json");
    // Two-space indent, with the refresh token written before the access token.
    EXPECT_NE(file.find("  \"refresh_token\": \"ref-new\",\n  \"access_token\": \"acc-new\",\n"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat((storageDir() / "cloud_auth.json").c_str(), &st), 0);
    // Only the owner may read or write the token file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Secrets stay out of the log.
    for (const char* secret : {"acc-new", "ref-new", "dev/code+1", "s&cret"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// An answer with status 200 but lacking either token does not end the flow. The third answer is
// the first complete one, and the session keeps its tokens rather than the partial ones.
TEST_F(CloudAuthTest, AnAnswerWithoutARefreshTokenKeepsPolling) {
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    routes.add("/oauth/token", {{200, R"({"access_token": "only-access", "expires_in": 10})"},
                                {200, R"({"refresh_token": "only-refresh"})"},
                                {200, kTokens}});
    routes.add("/drive/v3/files", {{200, kEmptyFiles}});
    login();
    EXPECT_EQ(requestsTo("/oauth/token").size(), 3u);
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    EXPECT_EQ(cloudSession().accessToken, "acc-new");
    EXPECT_EQ(cloudSession().refreshToken, "ref-new");
}

// One row per way the flow can end early, each with its state, status text and number of polls.
TEST_F(CloudAuthTest, FailuresEndInTheirStates) {
    struct Case {
        const char* name;
        ScriptedResponse device;
        ScriptedResponse token;
        int state;
        const char* status;
        size_t polls;
    };
    // A refused device request puts its HTTP code in the message and makes no poll. A named
    // refusal, or a 500 with a body that is not JSON, fails after a single poll. An expires_in of
    // zero ends the flow before the first poll.
    const Case cases[] = {
        {"device request refused", {503, "{}"}, {200, kTokens}, kCloudFailed,
         "Erro ao conectar com Google Cloud (503)", 0},
        {"user refused", {200, kDeviceAnswer}, {403, R"({"error": "access_denied"})"}, kCloudFailed,
         "Autorizacao cancelada ou expirada.", 1},
        {"error without a name", {200, kDeviceAnswer}, {500, "oops"}, kCloudFailed,
         "Autorizacao cancelada ou expirada.", 1},
        // Expiry before the first poll: disconnected, no message.
        {"expired", {200, R"({"device_code": "d", "user_code": "u", "expires_in": 0})"}, {200, kTokens},
         kCloudDisconnected, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes.add("/oauth/device/code", {c.device});
        routes.add("/oauth/token", {c.token});
        // The request log builds up across cases, so each case counts only the polls added since
        // it began.
        const size_t pollsBefore = requestsTo("/oauth/token").size();
        login();
        EXPECT_EQ(CloudSave::getState(), c.state);
        EXPECT_EQ(CloudSave::getStatusMessage(), c.status);
        EXPECT_EQ(requestsTo("/oauth/token").size() - pollsBefore, c.polls);
        EXPECT_FALSE(cloudSession().loginActive);
        // No failure leaves a session behind.
        EXPECT_FALSE(CloudSave::isLoggedIn());
    }
}

TEST_F(CloudAuthTest, NoServerIsStatusZero) {
    // Nothing listens on that port, so the transfer never gets an HTTP answer and the message
    // reports code 0.
    settings().cloudOauthUrl = "http://127.0.0.1:1";
    login();
    EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    EXPECT_EQ(CloudSave::getStatusMessage(), "Erro ao conectar com Google Cloud (0)");
}

// The client secret and the tokens never leave this machine in clear: an
// endpoint in plain http elsewhere is not sent anything.
TEST_F(CloudAuthTest, PlainHttpEndpointsOnlyTowardsThisMachine) {
    // Scripted but never reached: both URLs must be refused before anything is sent.
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    const std::string hidden = "http://127.0.0.1:1@" + server.base().substr(7) + "/oauth";  // names the server as user part
    for (const std::string& url : {std::string("http://192.0.2.1/oauth"), hidden}) {
        SCOPED_TRACE(url);
        settings().cloudOauthUrl = url;
        testing::internal::CaptureStdout();
        login();
        const std::string out = testing::internal::GetCapturedStdout();
        // Each refusal is logged, and the client secret does not appear in the captured output.
        EXPECT_NE(out.find("[Net] Endereco recusado (use https): http://"), std::string::npos) << out;
        EXPECT_EQ(out.find("s&cret"), std::string::npos);
        EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    }
    // Across both URLs the server saw no request at all.
    EXPECT_EQ(server.requestCount(), 0u);
}

// A wait comes before each poll. Wait 1 leads to poll 1 (pending), and wait 2 cancels, so no
// second poll follows.
TEST_F(CloudAuthTest, CancelDuringTheSleepSendsNoFurtherPoll) {
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    routes.add("/oauth/token", {{428, kPending}});
    int sleeps = 0;
    s_onSleep = [&] {
        if (++sleeps == 2) CloudSave::cancelLogin();
    };
    login();
    EXPECT_EQ(requestsTo("/oauth/token").size(), 1u);
    // A cancelled login ends disconnected with no message, not failed.
    EXPECT_EQ(CloudSave::getState(), kCloudDisconnected);
    EXPECT_EQ(CloudSave::getStatusMessage(), "");
    EXPECT_FALSE(CloudSave::isLoggedIn());
}

// Worker A is cancelled in its first wait, before its first poll, and a new login B starts. B
// sends its own device request and is cancelled in its own first wait. Two device requests and
// zero polls show that A did not resume.
TEST_F(CloudAuthTest, ALoginCancelledAndRestartedIsNotContinuedByTheOldWorker) {
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    routes.add("/oauth/token", {{428, kPending}});
    // Atomic because the hook is called from two different worker threads.
    std::atomic<int> sleeps{0};
    s_onSleep = [&] {
        // The first worker, asleep, sees its login cancelled and a new one
        // started; only the new one may go on polling (and it is cancelled
        // in its own first sleep).
        if (++sleeps == 1) {
            CloudSave::cancelLogin();
            CloudSave::startLogin();
        } else {
            CloudSave::cancelLogin();
        }
    };
    login();
    EXPECT_EQ(requestsTo("/oauth/device/code").size(), 2u);
    EXPECT_EQ(requestsTo("/oauth/token").size(), 0u);
    EXPECT_EQ(CloudSave::getState(), kCloudDisconnected);
}

// With an empty client secret the flow stops before the network is touched, and the status message
// names the missing client_id.
TEST_F(CloudAuthTest, WithoutAClientRegistrationNothingIsSent) {
    settings().cloudClientSecret.clear();
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    login();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    EXPECT_NE(CloudSave::getStatusMessage().find("client_id"), std::string::npos);
    EXPECT_FALSE(cloudSession().loginActive);
}

// A system out of threads: the job is dropped (its captures released), the
// request ends in state 9 with a message, and a later one can still start.
TEST_F(CloudAuthTest, AWorkerThatCannotStartIsAFailureNotACrash) {
    // held starts with one owner; the copy captured by the lambda would make two.
    auto held = std::make_shared<int>(7);
    setWorkerCreationFails(true);
    // When no worker can be created, runAsync returns false. A use count back at 1 shows the job
    // and its captured copy were destroyed and not kept.
    EXPECT_FALSE(runAsync([held] { (void)*held; }));
    EXPECT_EQ(held.use_count(), 1);

    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    login();
    EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    EXPECT_EQ(CloudSave::getStatusMessage(), "Nao foi possivel iniciar a tarefa em segundo plano.");
    // Neither a running worker nor the login flag is left over from the failed start.
    EXPECT_EQ(cloudWorkersRunning(), 0);
    EXPECT_FALSE(cloudSession().loginActive);
    EXPECT_EQ(server.requestCount(), 0u);

    // The next login succeeds once workers can be created again, so the failure left nothing
    // behind that blocks a retry.
    setWorkerCreationFails(false);
    routes.add("/oauth/token", {{200, kTokens}});
    routes.add("/drive/v3/files", {{200, kEmptyFiles}});
    login();
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
}

// libcurl's global state stays while a cloud worker may still use it.
TEST_F(CloudAuthTest, QuitDuringACloudTransferKeepsLibcurlsGlobalState) {
    // The worker below blocks on this condition variable until release is set, which keeps a cloud
    // transfer in progress during the shutdown.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // runCloudWorker returns true once the worker has started.
    ASSERT_TRUE(runCloudWorker([&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
    }));
    testing::internal::CaptureStdout();
    // Called while the worker is still blocked. The captured log must report shutting down with a
    // transfer still under way.
    Updater::shutdown();
    const std::string out = testing::internal::GetCapturedStdout();
    {
        // release is set under the mutex before notify_all so the waiting predicate sees it.
        // waitForWorkers then lets the worker finish before the test ends.
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    waitForWorkers();
    EXPECT_NE(out.find("[Updater] Encerrando com transferencia em andamento."), std::string::npos) << out;
}

TEST_F(CloudAuthTest, SecondStartWhileRunningIsIgnored) {
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    routes.add("/oauth/token", {{428, kPending}});
    // startLogin runs at every wait while the first login is still active and must be ignored.
    // cancelLogin then ends the first login.
    s_onSleep = [] {
        CloudSave::startLogin();
        CloudSave::cancelLogin();
    };
    login();
    // Only one device request shows that the second start did nothing.
    EXPECT_EQ(requestsTo("/oauth/device/code").size(), 1u);
}

// ---- access-token refresh

TEST_F(CloudAuthTest, RefreshHappensOnlyInTheLastMinute) {
    // The refresh grant returns a new access token valid for 100 s.
    routes.add("/oauth/token", {{200, R"({"access_token": "acc-2", "expires_in": 100})"}});
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().refreshToken = "ref 1";
        cloudSession().accessToken = "acc-1";
        // 70 s left is outside the last minute, so the token is used without a request.
        cloudSession().tokenExpiryEpoch = int64_t(time(nullptr)) + 70;
    }
    EXPECT_TRUE(ensureValidAccessToken());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(currentAccessToken(), "acc-1");

    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        // 59 s left is inside the last minute, so a refresh must be made.
        cloudSession().tokenExpiryEpoch = int64_t(time(nullptr)) + 59;
    }
    EXPECT_TRUE(ensureValidAccessToken());
    auto reqs = requestsTo("/oauth/token");
    ASSERT_EQ(reqs.size(), 1u);
    // The space in "ref 1" becomes %20, and the '&' in the client secret becomes %26 so it cannot
    // split the form into extra fields.
    EXPECT_EQ(reqs[0].body, "client_id=client%20id%2F1&client_secret=s%26cret&refresh_token=ref%201&grant_type=refresh_token");
    EXPECT_EQ(currentAccessToken(), "acc-2");
    // The new expiry reached the token file.
    const std::string file = test::readText(storageDir() / "cloud_auth.json");
    EXPECT_EQ(extractJsonString(file, "access_token"), "acc-2");
    // expires_at is the current time plus 100. Comparing against now + 99 allows for a clock tick
    // between the save and this check.
    EXPECT_GE(extractJsonInt(file, "expires_at", 0), int(time(nullptr)) + 99);
}

TEST_F(CloudAuthTest, RefusedRefreshKeepsTheTokens) {
    // The first refresh is refused, and the second gets a 200 without an access token. Both must
    // count as failures.
    routes.add("/oauth/token", {{400, R"({"error": "invalid_grant"})"}, {200, R"({"expires_in": 100})"}});
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().refreshToken = "ref-1";
        cloudSession().accessToken = "old";
        // An expiry long in the past, so every call attempts a refresh.
        cloudSession().tokenExpiryEpoch = 5;
    }
    EXPECT_FALSE(ensureValidAccessToken());
    EXPECT_FALSE(ensureValidAccessToken());  // 200 without an access token
    EXPECT_TRUE(CloudSave::isLoggedIn());
    // Neither failed refresh removed the tokens or ended the session.
    EXPECT_EQ(currentAccessToken(), "old");

    // Logout drops the refresh token, so the third call fails without a request and the count
    // stays at 2.
    CloudSave::logout();
    EXPECT_FALSE(ensureValidAccessToken());
    EXPECT_EQ(requestsTo("/oauth/token").size(), 2u);  // none without a refresh token
}

// ---- token file, start-up and logout

TEST_F(CloudAuthTest, TokenFileHasTheFiveLineFormatAndReadsBack) {
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        // A quote and a backslash in the tokens check escaping in the written file.
        cloudSession().refreshToken = "1//r\"x";
        cloudSession().accessToken = "ya29.a\\b";
        cloudSession().tokenExpiryEpoch = 1709251200;
        // Called with the session mutex held, as the logout test below also does.
        saveTokensToFile();
    }
    const fs::path path = storageDir() / "cloud_auth.json";
    EXPECT_EQ(getAuthFilePath(), path.string());
    // The quote is written as \" and the backslash as \\, and expires_at is a bare number on the
    // last line.
    EXPECT_EQ(test::readText(path),
              "{\n  \"refresh_token\": \"1//r\\\"x\",\n  \"access_token\": \"ya29.a\\\\b\",\n"
              "  \"expires_at\": 1709251200\n}\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No file with the .tmp extension is left in the storage directory after the save.
    for (const auto& e : fs::directory_iterator(storageDir()))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();

    // Any JSON with the keys is accepted; escapes are not decoded.
    test::writeText(path, R"({"expires_at": "42", "access_token": "a", "refresh_token": "r"})");
    // Keys are found in any order, and an expires_at given as the string "42" still reads as 42.
    loadTokensFromFile();
    EXPECT_EQ(cloudSession().refreshToken, "r");
    EXPECT_EQ(cloudSession().accessToken, "a");
    EXPECT_EQ(cloudSession().tokenExpiryEpoch, 42);
}

TEST_F(CloudAuthTest, AnUnwritableTokenFileOnlyLosesPersistence) {
    // A directory where the file should be: the save fails, the session
    // goes on, and nothing is left behind.
    fs::create_directories(storageDir() / "cloud_auth.json");
    routes.add("/oauth/device/code", {{200, kDeviceAnswer}});
    routes.add("/oauth/token", {{200, kTokens}});
    routes.add("/drive/v3/files", {{200, kEmptyFiles}});
    login();
    // Despite the failed save, the login still reaches connected.
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
    EXPECT_TRUE(CloudSave::isLoggedIn());
    // The failed save left the directory in place and did not replace it.
    EXPECT_TRUE(fs::is_directory(storageDir() / "cloud_auth.json"));
    for (const auto& e : fs::directory_iterator(storageDir()))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST_F(CloudAuthTest, StartUpWithAnExpiredTokenConnectsAndRefreshesOnFirstUse) {
    // An expires_at of 100 is long past, so the access token read from the file must be refreshed
    // before it is used.
    test::writeText(storageDir() / "cloud_auth.json",
                    "{\n  \"refresh_token\": \"ref-1\",\n  \"access_token\": \"stale\",\n  \"expires_at\": 100\n}\n");
    routes.add("/oauth/token", {{200, R"({"access_token": "fresh", "expires_in": 3600})"}});
    routes.add("/drive/v3/files", {{200, kEmptyFiles}});
    CloudSave::init();
    // init reports connected as soon as it has read the file, before any request.
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
    EXPECT_TRUE(CloudSave::isLoggedIn());
    waitForWorkers();
    // The start-up query refreshed the token before asking Drive.
    auto all = server.requests();
    ASSERT_GE(all.size(), 2u);
    // The refresh comes first, and the Drive request after it carries the new token.
    EXPECT_EQ(all[0].target, "/oauth/token");
    EXPECT_EQ(all[1].header("authorization"), "Bearer fresh");
}

TEST_F(CloudAuthTest, StartUpWithoutATokenFileIsDisconnected) {
    // Without a token file, init neither connects nor starts a start-up query.
    CloudSave::init();
    EXPECT_EQ(CloudSave::getState(), kCloudDisconnected);
    EXPECT_FALSE(CloudSave::isLoggedIn());
    waitForWorkers();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CloudAuthTest, LogoutForgetsEverythingAndDeletesTheFile) {
    // loggedIn sets up a session with tokens. The file, the folder id and the backup info are
    // added so logout has each of them to clear.
    loggedIn();
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        saveTokensToFile();
        cloudSession().appFolderId = "folder";
        // Fields in order: exists, fileId, dateText, description.
        cloudSession().backup = CloudBackupInfo{true, "f1", "2024-03-01 00:00", "Linux | Slot 1"};
    }
    CloudSave::logout();
    // Logout deletes the token file as well as clearing memory.
    EXPECT_FALSE(fs::exists(storageDir() / "cloud_auth.json"));
    EXPECT_FALSE(CloudSave::isLoggedIn());
    EXPECT_EQ(CloudSave::getState(), kCloudDisconnected);
    EXPECT_EQ(CloudSave::getStatusMessage(), "Conta desconectada.");
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    EXPECT_EQ(cloudSession().accessToken, "");
    EXPECT_EQ(cloudSession().tokenExpiryEpoch, 0);
    EXPECT_EQ(cloudSession().appFolderId, "");
    EXPECT_FALSE(cloudSession().backup.exists);
    EXPECT_EQ(cloudSession().backup.fileId, "");
    EXPECT_EQ(cloudSession().backup.description, "");
    EXPECT_EQ(server.requestCount(), 0u);  // the grant is not revoked
}

}  // namespace
}  // namespace zr
