// The request helper against a loopback server, and the scanners, escapes
// and Base64 that the cloud save and the updater parse and build with.

#include "features/net.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "features/loopback_server.h"
#include "support/files.h"

namespace zr {
namespace {

using test::LoopbackServer;
using test::RecordedRequest;
using test::ScriptedResponse;

// extractJsonString scans text rather than parsing JSON. It finds the first quoted occurrence of
// the key, moves on to the next colon, and returns the raw characters between the next pair of
// quotes. In {"kind": "id", "x": "other", ...} the match is the value "id". The next colon follows
// "x", so "other" comes back. A missing key, a missing colon, no later quote or an unterminated
// value yields "".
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
    // Streaming the JSON into the failure message names the failing row, since the loop has no
    // index.
    for (const Case& c : cases) EXPECT_EQ(extractJsonString(c.json, c.key), c.expected) << c.json;
}

// Every row uses 77 as the default, so a fallback shows up as 77. Quotes around the number are
// stepped over, and trailing letters end it: 17abc gives 17. After null the scan runs on to the
// next number anywhere later, here the 5 of "interval".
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

// Only ASCII letters, digits and -._~ pass through. Every other byte becomes % and two uppercase
// hex digits: a space gives %20, '/' gives %2F, and each byte of a multi-byte UTF-8 character is
// encoded separately.
TEST(TextEscapes, UrlEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(urlEncode("azAZ09-._~"), "azAZ09-._~");
    EXPECT_EQ(urlEncode("a b/c&d=e+f"), "a%20b%2Fc%26d%3De%2Bf");
    EXPECT_EQ(urlEncode("\xC3\xA9"), "%C3%A9");
    // The explicit length 2 keeps the NUL byte in the input; built from a plain literal, the
    // string would end before it.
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

// Each vector is checked in both directions. Padding follows the input length mod 3: one byte
// gives two '=', two bytes give one, three give none. The last vector produces the two alphabet
// characters '+' and '/'.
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
    // A '=' in the middle is skipped like any other foreign character rather than ending the
    // decode, so both halves are joined.
    EXPECT_EQ(base64Decode(" Zm9v=YmFy "), "foobar");
    EXPECT_EQ(base64Decode("Zm9v*YmFy"), "foobar");
    // Padding alone decodes to nothing.
    EXPECT_EQ(base64Decode("===="), "");

    // Every byte value from 0 to 255 appears once.
    std::string all;
    for (int i = 0; i < 256; i++) all += char(i);
    // Lengths 0, 37, 74, 111, 148, 185 and 222 are taken as suffixes, so each piece ends with the
    // high bytes. Their remainders mod 3 (0,1,2,0,1,2,0) cover every padding case.
    for (size_t len = 0; len <= all.size(); len += 37) {
        const std::string part = all.substr(all.size() - len);
        const std::string enc = base64Encode(part);
        // The padding fills the last group, so the encoded length is a multiple of 4 whatever the
        // input length.
        EXPECT_EQ(enc.size() % 4, 0u);
        EXPECT_EQ(enc.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(base64Decode(enc), part);
    }
}

// Both directions carry NUL and 0xff bytes, so the helper must pass lengths rather than C strings.
// The answer is 13 JSON characters, a NUL and "tail", 18 bytes; the request body is 8 bytes.
TEST(HttpRequest, SendsMethodHeadersAndExactBody) {
    LoopbackServer server([](const RecordedRequest& r) {
        return ScriptedResponse{201, std::string("{\"ok\": \"yes\"}\0tail", 18)};
    });
    const std::string body("a=1&b=\0\xff", 8);
    // A method other than GET or POST and a query string must reach the server unchanged.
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
    // The caller passed no user agent; this one is added by the helper.
    EXPECT_EQ(reqs[0].header("user-agent"), "Ember-Saga-Cloud/1.0");
    EXPECT_EQ(reqs[0].body, body);
}

// With GET and an empty body, no Content-Length header is sent at all.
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

// 3 << 20 is 3,145,728 bytes. Every 4099th byte is set to the low byte of its index, so a dropped
// or reordered chunk changes the content. EXPECT_TRUE keeps a failure from printing megabytes.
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
        // The server announces 1000 bytes but sends only the first 10 before closing.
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
        // The server lives only in this block, so by the request below its port no longer listens.
        LoopbackServer gone([](const RecordedRequest&) { return ScriptedResponse{}; });
        port = std::stoi(gone.base().substr(gone.base().rfind(':') + 1));
    }
    HttpResponse res = curlHttpRequest("GET", "http://127.0.0.1:" + std::to_string(port) + "/", {}, "");
    EXPECT_EQ(res.status, 0);
    // A file URL also yields status 0.
    EXPECT_EQ(curlHttpRequest("GET", "file:///etc/hostname", {}, "").status, 0);
}

// An https server on 127.0.0.1 with a self-signed certificate (the
// openssl tool's test server, which answers every GET with a page).
class SelfSignedServer {
public:
    // A throwaway key and certificate go into the temporary directory. If openssl fails, pid_
    // stays -1, ready() returns false and the test's ASSERT stops it.
    SelfSignedServer() {
        const std::string cert = (dir_.path / "cert.pem").string(), key = (dir_.path / "key.pem").string();
        const std::string gen = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                                key + " -out " + cert + " >/dev/null 2>&1";
        if (std::system(gen.c_str()) != 0) return;
        // freePort asks the kernel for a loopback port and releases it, so s_server can bind the
        // same number.
        port_ = freePort();
        const std::string accept = "127.0.0.1:" + std::to_string(port_);
        pid_ = fork();
        // In the child, the three standard descriptors go to /dev/null so the server's output
        // stays out of the test log. _exit(127) ends a child whose exec failed without running the
        // parent's exit handlers.
        if (pid_ == 0) {
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert",
                   cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it accepts connections (it may take a moment to start).
        for (int i = 0; i < 2000 && !ready(); i++) SDL_Delay(5);
    }
    // SIGTERM stops the server and waitpid reaps it, so no zombie outlives the test.
    ~SelfSignedServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Readiness is only a TCP connect to the port, not a TLS handshake.
    bool ready() const {
        if (pid_ <= 0) return false;
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(uint16_t(port_));
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        return ok;
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    // Binding with port 0 lets the kernel choose; getsockname reads the chosen port back before
    // the socket is closed.
    static int freePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }
    test::TempDir dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

TEST(HttpRequest, UnverifiedCertificatesAreRefused) {
    // The openssl tool is needed both to make the certificate and to run the server.
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "the openssl tool is not installed";
    SelfSignedServer server;
    ASSERT_TRUE(server.ready());
    // The server itself works: without verification a client gets its page.
    {
        CURL* h = curl_easy_init();
        std::string body;
        curl_easy_setopt(h, CURLOPT_URL, server.url().c_str());
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
        // curlWriteCallback appends each received chunk to the string given as WRITEDATA.
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, curlWriteCallback);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
        long code = 0;
        ASSERT_EQ(curl_easy_perform(h), CURLE_OK);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
        curl_easy_cleanup(h);
        ASSERT_EQ(code, 200);
    }
    // Ours does not talk to a peer it cannot verify.
    HttpResponse res = curlHttpRequest("GET", server.url(), {"Authorization: Bearer secret"}, "");
    EXPECT_EQ(res.status, 0);
    // The body is empty too: no bytes of the page reach the caller.
    EXPECT_EQ(res.body, "");
}

TEST(Workers, RunAsyncRunsTheJobOnANamedDetachedThreadAndFreesIt) {
    std::mutex m;
    std::condition_variable cv;
    bool ran = false;
    std::string threadName;
    // The lambda holds its own copy of token. After the local reset the job is the only owner, so
    // the weak_ptr expires only when the job object is destroyed.
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    runAsync([&, token] {
        std::lock_guard<std::mutex> lock(m);
        char name[32] = {};
        // The name buffer is zeroed and large enough for a thread name, so threadName is always
        // terminated.
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
        ran = true;
        cv.notify_all();
    });
    token.reset();
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers both a job that finished before the wait began and spurious wakeups; 30
    // seconds bounds a job that never runs.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return ran; }));
    EXPECT_EQ(threadName, "ZR_CloudThread");
    lock.unlock();
    // The job (and what it captured) is destroyed on the worker when done.
    for (int i = 0; i < 3000 && !watch.expired(); i++) SDL_Delay(1);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace zr
