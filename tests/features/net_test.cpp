// The request helper against a loopback server, and the scanners, escapes
// and Base64 that the cloud save and the updater parse and build with.

#include "features/net.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "features/loopback_server.h"

namespace zr {
namespace {

using test::LoopbackServer;
using test::RecordedRequest;
using test::ScriptedResponse;

TEST(JsonScan, StringValuesAreFoundByPosition) {
    struct Case {
        const char* json;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"id": "abc", "name": "x"})", "id", "abc"},
        {R"({"id":"abc"})", "id", "abc"},
        // Not a string: the next quoted text after the colon is returned.
        {R"({"a": 5, "b": "x"})", "a", "b"},
        // An escaped quote ends the value; the backslash stays.
        {R"({"d": "say \"hi\""})", "d", "say \\"},
        // Escapes are not decoded.
        {R"({"d": "a\nb"})", "d", "a\\nb"},
        // The first textual occurrence wins, even as another member's value.
        {R"({"kind": "id", "x": "other", "id": "real"})", "id", "other"},
        {R"({"files": [{"id": "first"}, {"id": "second"}]})", "id", "first"},
        {R"({"x": "1"})", "id", ""},
        {R"({"id" "no colon"})", "id", ""},
        {R"({"id": 5})", "id", ""},
        {R"({"id": "unterminated)", "id", ""},
        {"", "id", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(extractJsonString(c.json, c.key), c.expected) << c.json;
}

TEST(JsonScan, IntegersAcceptQuotesAndFallBackToTheDefault) {
    struct Case {
        const char* json;
        int expected;
    };
    const Case cases[] = {
        {R"({"expires_in": 3599})", 3599},
        {R"({"expires_in":-12,"x":4})", -12},
        {R"({"expires_in": "3599"})", 3599},
        {R"({"expires_in": 17abc})", 17},
        // null: the first number later in the text, or the default.
        {R"({"expires_in": null, "interval": 5})", 5},
        {R"({"expires_in": null})", 77},
        {R"({"interval": 5})", 77},
        {R"({"expires_in" 5})", 77},
    };
    for (const Case& c : cases) EXPECT_EQ(extractJsonInt(c.json, "expires_in", 77), c.expected) << c.json;
}

TEST(TextEscapes, UrlEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(urlEncode("azAZ09-._~"), "azAZ09-._~");
    EXPECT_EQ(urlEncode("a b/c&d=e+f"), "a%20b%2Fc%26d%3De%2Bf");
    EXPECT_EQ(urlEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(urlEncode(std::string("\x00\xff", 2)), "%00%FF");
    EXPECT_EQ(urlEncode(""), "");
}

TEST(TextEscapes, JsonEscapingCoversControlBytesAndKeepsUtf8) {
    EXPECT_EQ(jsonEscape("\b\t\n\f\r"), "\\b\\t\\n\\f\\r");
    EXPECT_EQ(jsonEscape("say \"hi\" \\ there"), "say \\\"hi\\\" \\\\ there");
    EXPECT_EQ(jsonEscape("\x01\x1f"), "\\u0001\\u001f");
    EXPECT_EQ(jsonEscape(std::string("a\0b", 3)), "a\\u0000b");
    EXPECT_EQ(jsonEscape("\xC3\xA9 \x7f"), "\xC3\xA9 \x7f");
}

TEST(Base64, KnownVectorsAndLenientDecoding) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), plain);
    }
    // Line breaks, spaces, stray padding and foreign characters are skipped.
    EXPECT_EQ(base64Decode("Zm9v\nYm\r\nFy"), "foobar");
    EXPECT_EQ(base64Decode(" Zm9v=YmFy "), "foobar");
    EXPECT_EQ(base64Decode("Zm9v*YmFy"), "foobar");
    EXPECT_EQ(base64Decode("===="), "");

    std::string all;
    for (int i = 0; i < 256; i++) all += char(i);
    for (size_t len = 0; len <= all.size(); len += 37) {
        const std::string part = all.substr(all.size() - len);
        const std::string enc = base64Encode(part);
        EXPECT_EQ(enc.size() % 4, 0u);
        EXPECT_EQ(enc.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(base64Decode(enc), part);
    }
}

TEST(HttpRequest, SendsMethodHeadersAndExactBody) {
    LoopbackServer server([](const RecordedRequest& r) {
        return ScriptedResponse{201, std::string("{\"ok\": \"yes\"}\0tail", 18)};
    });
    const std::string body("a=1&b=\0\xff", 8);
    HttpResponse res = curlHttpRequest("PATCH", server.base() + "/files/x?y=1",
                                       {"Authorization: Bearer tok", "Content-Type: text/plain"}, body);
    EXPECT_EQ(res.status, 201);
    EXPECT_EQ(res.body, std::string("{\"ok\": \"yes\"}\0tail", 18));

    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "PATCH");
    EXPECT_EQ(reqs[0].target, "/files/x?y=1");
    EXPECT_EQ(reqs[0].header("authorization"), "Bearer tok");
    EXPECT_EQ(reqs[0].header("content-type"), "text/plain");
    EXPECT_EQ(reqs[0].header("user-agent"), "Ember-Saga-Cloud/1.0");
    EXPECT_EQ(reqs[0].body, body);
}

TEST(HttpRequest, GetWithoutBodySendsNone) {
    LoopbackServer server([](const RecordedRequest&) { return ScriptedResponse{404, "missing"}; });
    HttpResponse res = curlHttpRequest("GET", server.base() + "/x", {}, "");
    EXPECT_EQ(res.status, 404);
    EXPECT_EQ(res.body, "missing");
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].header("content-length"), "");
    EXPECT_EQ(reqs[0].body, "");
}

TEST(HttpRequest, LargeBodyArrivesWhole) {
    std::string big(3 << 20, 'q');
    for (size_t i = 0; i < big.size(); i += 4099) big[i] = char(i);
    LoopbackServer server([&](const RecordedRequest& r) { return ScriptedResponse{200, r.body}; });
    HttpResponse res = curlHttpRequest("POST", server.base() + "/echo", {}, big);
    EXPECT_EQ(res.status, 200);
    EXPECT_TRUE(res.body == big);
}

TEST(HttpRequest, IncompleteTransfersHaveStatusZero) {
    // The connection closes before the announced body is complete: the
    // bytes that came stay in the body, but no status is reported.
    LoopbackServer cut([](const RecordedRequest&) {
        ScriptedResponse r{200, std::string(1000, 'x')};
        r.truncateAt = 10;
        return r;
    });
    HttpResponse res = curlHttpRequest("GET", cut.base() + "/", {}, "");
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.body, std::string(10, 'x'));

    // A body beyond the cap is refused and the transfer fails.
    LoopbackServer huge([](const RecordedRequest&) { return ScriptedResponse{200, std::string(kMaxResponseBytes + 1, 'h')}; });
    res = curlHttpRequest("GET", huge.base() + "/", {}, "");
    EXPECT_EQ(res.status, 0);
    EXPECT_LE(res.body.size(), kMaxResponseBytes);
}

TEST(HttpRequest, NoServerMeansStatusZero) {
    int port;
    {
        LoopbackServer gone([](const RecordedRequest&) { return ScriptedResponse{}; });
        port = std::stoi(gone.base().substr(gone.base().rfind(':') + 1));
    }
    HttpResponse res = curlHttpRequest("GET", "http://127.0.0.1:" + std::to_string(port) + "/", {}, "");
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(curlHttpRequest("GET", "file:///etc/hostname", {}, "").status, 0);
}

TEST(Workers, RunAsyncRunsTheJobOnANamedDetachedThreadAndFreesIt) {
    std::mutex m;
    std::condition_variable cv;
    bool ran = false;
    std::string threadName;
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    runAsync([&, token] {
        std::lock_guard<std::mutex> lock(m);
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
        ran = true;
        cv.notify_all();
    });
    token.reset();
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return ran; }));
    EXPECT_EQ(threadName, "ZR_CloudThread");
    lock.unlock();
    // The job (and what it captured) is destroyed on the worker when done.
    for (int i = 0; i < 3000 && !watch.expired(); i++) SDL_Delay(1);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace zr
