// The updater against a loopback release host: a private storage directory,
// a private working directory, $APPIMAGE on a file of its own, and a
// release document written like the release API's.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/boot.h"
#include "features/loopback_server.h"
#include "features/updater.h"
#include "features/updater_internal.h"
#include "platform/host_internal.h"
#include "support/files.h"

namespace zr::test {

struct HttpRoute {
    int status = 200;
    std::string body;
    long truncateAt = -1;  // announce the whole body, send only this much
    bool held = false;     // answer only after release()
};

// A loopback release host: answers by path, unknown paths get 404. A held
// answer waits until the test releases it (so a check can be caught while
// it runs).
class ReleaseHost {
public:
    ~ReleaseHost() { release(); }  // before the server joins its thread

    std::string base() const { return server_.base(); }
    void route(const std::string& path, const HttpRoute& r) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = r;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }
    int requests(const std::string& path) const {
        int n = 0;
        for (const RecordedRequest& r : server_.requests()) n += r.target == path;
        return n;
    }
    std::string lastUserAgent() const {
        const std::vector<RecordedRequest> all = server_.requests();
        return all.empty() ? std::string() : all.back().header("user-agent");
    }

private:
    ScriptedResponse answer(const RecordedRequest& req) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = routes_.find(req.target);
        if (it == routes_.end()) return {404, "{\"message\":\"Not Found\"}"};
        const HttpRoute r = it->second;
        if (r.held) cv_.wait(lock, [this] { return released_; });
        return {r.status, r.body, r.truncateAt};
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::string, HttpRoute> routes_;
    bool released_ = false;
    LoopbackServer server_{[this](const RecordedRequest& req) { return answer(req); }};
};

inline const char* kReleasePath = "/repos/ember-test/game/releases/latest";

inline std::string sha256Hex(const std::string& data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < len; i++) {
        snprintf(two, sizeof two, "%02x", md[i]);
        hex += two;
    }
    return hex;
}

struct AssetSpec {
    std::string name;
    std::string url;
    long long size = -1;  // -1: no "size" member
    std::string digest;   // empty: no "digest" member
};

// A release document in the member order the release API uses: the
// release's own name first, each asset's name before its size, digest and
// address, and "url"/"name" members inside the uploader object too.
inline std::string releaseJson(const std::string& tag, const std::vector<AssetSpec>& assets) {
    std::string j = "{\n  \"url\": \"https://api.example/releases/1\",\n  \"tag_name\": \"" + tag +
                    "\",\n  \"name\": \"Release " + tag + "\",\n  \"draft\": false,\n  \"assets\": [";
    for (size_t i = 0; i < assets.size(); i++) {
        const AssetSpec& a = assets[i];
        j += i ? ",\n    {" : "\n    {";
        j += "\"url\": \"https://api.example/assets/" + std::to_string(i) + "\", \"id\": " + std::to_string(100 + i) +
             ", \"name\": \"" + a.name + "\", \"label\": null, \"uploader\": {\"login\": \"bot\", \"url\": \"x\"}" +
             ", \"content_type\": \"application/octet-stream\", \"state\": \"uploaded\"";
        if (a.size >= 0) j += ", \"size\": " + std::to_string(a.size);
        if (!a.digest.empty()) j += ", \"digest\": \"" + a.digest + "\"";
        j += ", \"download_count\": 7, \"browser_download_url\": \"" + a.url + "\"}";
    }
    j += "\n  ],\n  \"body\": \"notes\"\n}\n";
    return j;
}

class UpdaterTest : public ::testing::Test {
protected:
    TempDir root;
    ReleaseHost server;
    ScopedEnv host{"ZR_UPDATE_API_HOST", server.base().c_str()};
    ScopedEnv owner{"ZR_UPDATE_OWNER", "ember-test"};
    ScopedEnv repo{"ZR_UPDATE_REPO", "game"};
    ScopedEnv xdg{"XDG_DATA_HOME", (root.path / "data").c_str()};
    ScopedEnv appImage{"APPIMAGE", (root.path / "Game.AppImage").c_str()};

    UpdaterTest() {
        fs::create_directories(root.path / "data" / "ember_saga");
        registerHostFeatures();  // Platform::checkForUpdates reaches the updater through its row
        Updater::init();
        setUpdaterStateForTest(kUpdateIdle, {}, false);
        hostWindow().osdMessage.clear();
        hostWindow().quit = false;
    }

    ~UpdaterTest() override {
        waitWhileBusy();
        for (int i = 0; i < 2000 && updaterSession().activeWorkers > 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        setUpdaterStateForTest(kUpdateIdle, {}, false);
        Updater::shutdown();
        hostWindow().osdMessage.clear();
        hostWindow().quit = false;
    }

    fs::path target() const { return root.path / "Game.AppImage"; }
    std::string downloadUrl(const std::string& path) const { return server.base() + path; }

    // Waits for the workers to finish (bounded so a hang fails instead of
    // stalling the suite); returns the state they left.
    static int waitWhileBusy() {
        for (int i = 0; i < 2000; i++) {
            const int s = Updater::getState();
            if (s != kUpdateChecking && s != kUpdateDownloading) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the updater is still busy";
        return Updater::getState();
    }

    // What the player would see on screen after the worker's messages.
    static std::string osd() {
        Updater::postPendingMessages();
        return hostWindow().osdMessage;
    }

    int check(bool manual) {
        Updater::checkAsync(manual);
        return waitWhileBusy();
    }
};

}  // namespace zr::test
