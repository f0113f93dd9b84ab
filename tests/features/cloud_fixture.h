// A cloud save pointed at a loopback server: private storage directory,
// client registration and endpoints set to the server, the device flow's
// sleeps recorded instead of slept, and a wait for the workers to finish.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "features/cloud_internal.h"
#include "features/loopback_server.h"
#include "support/files.h"

namespace zr::test {

// A record-store image: count, then each record's little-endian length and
// bytes.
inline std::string rmsImage(const std::vector<std::string>& records) {
    std::string out;
    auto le = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) out += char(v >> (8 * i));
    };
    le(uint32_t(records.size()));
    for (const std::string& r : records) {
        le(uint32_t(r.size()));
        out += r;
    }
    return out;
}

inline std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += char(b);
    return s;
}

// A 12-byte slot record: BE(0) = 6, class byte at 6, BE(8) = 2, level byte at 10.
inline std::string slotRecord(int cls, int level) {
    return bytes({0, 6, 0, 0, 0, 0, cls ^ 0x10, 0, 0, 2, level ^ 0x1A, 0});
}
inline std::string characterRecord(int level) { return bytes({0, 3, 0, level ^ 8, 0, 0, 0, 0}); }

inline std::vector<int> s_recordedSleeps;
inline std::function<void()> s_onSleep;

inline void recordSleep(int seconds) {
    s_recordedSleeps.push_back(seconds);
    if (s_onSleep) s_onSleep();
}

// Answers in the order given for each path prefix; the last one repeats.
class ScriptedRoutes {
public:
    // Replaces the answers of an existing prefix.
    void add(const std::string& prefix, std::vector<ScriptedResponse> answers) {
        std::lock_guard<std::mutex> lock(m_);
        std::erase_if(routes_, [&](const Route& r) { return r.prefix == prefix; });
        routes_.push_back({prefix, std::deque<ScriptedResponse>(answers.begin(), answers.end())});
    }
    ScriptedResponse answer(const RecordedRequest& r) {
        std::lock_guard<std::mutex> lock(m_);
        // Longest matching prefix wins.
        Route* best = nullptr;
        for (Route& route : routes_)
            if (r.target.rfind(route.prefix, 0) == 0 && (!best || route.prefix.size() > best->prefix.size()))
                best = &route;
        if (!best || best->answers.empty()) return ScriptedResponse{404, "{}"};
        ScriptedResponse a = best->answers.front();
        if (best->answers.size() > 1) best->answers.pop_front();
        return a;
    }

private:
    struct Route {
        std::string prefix;
        std::deque<ScriptedResponse> answers;
    };
    std::mutex m_;
    std::vector<Route> routes_;
};

class CloudTest : public ::testing::Test {
protected:
    TempDir storage;
    ScopedEnv xdg{"XDG_DATA_HOME", storage.path.c_str()};
    ScriptedRoutes routes;
    LoopbackServer server{[this](const RecordedRequest& r) { return routes.answer(r); }};

    fs::path storageDir() const { return storage.path / "ember_saga"; }
    fs::path rmsDir() const { return storage.path / "ember_saga" / "rms"; }

    void SetUp() override {
        resetCloudState();
        settings().cloudClientId = "client id/1";
        settings().cloudClientSecret = "s&cret";
        settings().cloudOauthUrl = server.base() + "/oauth";
        settings().cloudDriveUrl = server.base();
        settings().cloudVerificationUrl = "https://verify.example/device";
        s_recordedSleeps.clear();
        s_onSleep = nullptr;
        setCloudPollSleep(recordSleep);
        fs::create_directories(storageDir());
    }

    void TearDown() override {
        cloudSession().loginActive = false;
        waitForWorkers();
        s_onSleep = nullptr;
        resetCloudState();
        resetSettingsToDefaults();
    }

    static void resetCloudState() {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().refreshToken.clear();
        cloudSession().accessToken.clear();
        cloudSession().tokenExpiryEpoch = 0;
        cloudSession().state = kCloudDisconnected;
        cloudSession().statusMessage.clear();
        cloudSession().statusMsgId = -1;
        cloudSession().deviceCode = DeviceCodeInfo{};
        cloudSession().appFolderId.clear();
        cloudSession().backup = CloudBackupInfo{};
        cloudSession().pendingOsd.clear();
        cloudSession().pendingOsdRow = -1;
        cloudSession().loginActive = false;
        cloudSession().pendingVmReload = false;
        cloudSession().modalActive = false;
        cloudSession().activeVm = nullptr;
    }

    // Logged in with an access token good for an hour.
    static void loggedIn(const std::string& access = "acc-1") {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().refreshToken = "ref-1";
        cloudSession().accessToken = access;
        cloudSession().tokenExpiryEpoch = int64_t(time(nullptr)) + 3600;
        cloudSession().state = kCloudConnected;
    }

    // Waits (without a time limit that could fail a slow machine short of
    // a hang) until no cloud worker is left.
    static void waitForWorkers() {
        for (int i = 0; i < 60000 && cloudWorkersRunning() > 0; i++) SDL_Delay(1);
        ASSERT_EQ(cloudWorkersRunning(), 0) << "a cloud worker never finished";
    }

    std::vector<RecordedRequest> requestsTo(const std::string& prefix) const {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests())
            if (r.target.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }
};

}  // namespace zr::test
