// HTTP over libcurl's easy interface, and the text helpers the cloud save
// and the updater parse their answers with.

#include "features/net.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "vm/host.h"

namespace zr {

namespace {

// Owns an easy handle and its header list for one request.
struct EasyRequest {
    // May be null when libcurl cannot create a handle, which curlHttpRequest checks. The
    // destructor frees the header list and then the handle on every return path of a request,
    // early returns included.
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~EasyRequest() {
        if (headers) curl_slist_free_all(headers);
        if (handle) curl_easy_cleanup(handle);
    }
};

// rfind starting at position 0 can only match at the very start, so this is a prefix test that
// never scans the rest of the text.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool isSecureOrLoopbackUrl(const std::string& url) {
    if (startsWith(url, "https://")) return url.size() > 8;
    if (!startsWith(url, "http://")) return false;
    // The whole authority must be a loopback host with at most a port: a
    // user part ("http://127.0.0.1:80@elsewhere/") would name another host.
    const size_t start = 7;
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const std::string authority = url.substr(start, end - start);
    for (const char* local : {"127.0.0.1", "localhost", "[::1]"}) {
        const size_t n = strlen(local);
        if (authority.compare(0, n, local) != 0) continue;
        if (authority.size() == n) return true;
        if (authority[n] != ':') return false;
        return authority.find_first_not_of("0123456789", n + 1) == std::string::npos;
    }
    return false;
}

void setCommonCurlOptions(CURL* handle, const std::string& url, const char* userAgent) {
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    // A redirect never takes an https request (and the bearer token it may
    // carry) to plain http.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, startsWith(url, "https://") ? "https" : "http,https");
    // Tokens, saves and executables travel over these connections: the peer
    // must prove who it is.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // With NOSIGNAL set, libcurl does not use signals, so the detached worker threads can run
    // requests at the same time.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
}

size_t curlWriteCallback(char* data, size_t size, size_t count, void* userdata) {
    auto* out = static_cast<std::string*>(userdata);
    const size_t n = size * count;
    // Returning less than n makes libcurl end the transfer with an error.
    if (n > kMaxResponseBytes - out->size()) return 0;
    out->append(data, n);
    return n;
}

HttpResponse curlHttpRequest(const std::string& method, const std::string& url,
                             const std::vector<std::string>& headers, const std::string& body) {
    HttpResponse response;
    // Bearer tokens and the client secret travel in these requests: plain
    // http only to this machine (a local test or proxy), never to a
    // mistyped endpoint elsewhere.
    if (!isSecureOrLoopbackUrl(url)) {
        // The log line keeps only the scheme and host, cutting at the first '/' after "://", so
        // any path or query is not printed. With no '/' at all, substr keeps the whole URL.
        const size_t hostEnd = url.find('/', url.find("://") == std::string::npos ? 0 : url.find("://") + 3);
        printf("[Net] Endereco recusado (use https): %s\n", url.substr(0, hostEnd).c_str());
        return response;
    }
    EasyRequest req;
    if (!req.handle) return response;
    CURL* h = req.handle;

    setCommonCurlOptions(h, url, "Ember-Saga-Cloud/1.0");
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    // Limits the transfer itself to the URL's own scheme, on top of the redirect limit set in
    // setCommonCurlOptions.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, startsWith(url, "https://") ? "https" : "http");
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, curlWriteCallback);
    // The body is collected by curlWriteCallback. When the size cap stops a transfer, whatever
    // arrived stays in body, but status stays 0.
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);

    for (const std::string& line : headers) {
        curl_slist* grown = curl_slist_append(req.headers, line.c_str());
        // The early return leaves nothing leaked, because req's destructor frees the list built so
        // far.
        if (!grown) return response;  // out of memory: no request at all
        req.headers = grown;
    }
    if (req.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, req.headers);
    if (!body.empty()) {
        // POSTFIELDSIZE_LARGE is set explicitly so a binary body containing NUL bytes is sent
        // whole. `body` outlives curl_easy_perform because it is the caller's parameter.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    }

    // Only a completed transfer sets status. Timeouts, TLS failures and the size cap leave it 0.
    // HTTP error codes such as 404 still complete, so callers see them here.
    if (curl_easy_perform(h) == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
        response.status = int(code);
    }
    return response;
}

// ---- JSON scanning

std::string quotedValueAfterColon(const std::string& json, size_t from, size_t* end) {
    // Example: for `{"a": "x"}` with from at `"a"`, the colon is at 4, the quotes are at 6 and 8,
    // the result is "x" and *end becomes 9.
    const size_t colon = json.find(':', from);
    if (colon == std::string::npos) return {};
    const size_t open = json.find('"', colon);
    if (open == std::string::npos) return {};
    const size_t close = json.find('"', open + 1);
    if (close == std::string::npos) return {};
    if (end) *end = close + 1;
    return json.substr(open + 1, close - open - 1);
}

std::string extractJsonString(const std::string& json, const std::string& key) {
    // This is the first occurrence of the quoted key anywhere in the text, nested objects and
    // values included.
    const size_t at = json.find("\"" + key + "\"");
    return at == std::string::npos ? std::string() : quotedValueAfterColon(json, at);
}

int extractJsonInt(const std::string& json, const std::string& key, int defaultValue) {
    const size_t at = json.find("\"" + key + "\"");
    if (at == std::string::npos) return defaultValue;
    const size_t colon = json.find(':', at);
    if (colon == std::string::npos) return defaultValue;
    // The search skips spaces and an opening quote, so both `"n": 5` and `"n": "5"` read 5.
    const size_t start = json.find_first_of("0123456789-", colon);
    if (start == std::string::npos) return defaultValue;
    // strtol stops at the first non-digit; the string's terminator bounds it.
    return int(std::strtol(json.c_str() + start, nullptr, 10));
}

// ---- escaping

std::string urlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Reserves the worst case, where every byte becomes three characters.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            // High nibble, then low nibble. For example, a space becomes "%20" and the UTF-8 bytes
            // C3 A9 become "%C3%A9".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string jsonEscape(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (unsigned char c : text) {
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

// ---- Base64

static const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const std::string& bytes) {
    std::string out;
    // The output is ceil(n/3)*4 characters, for example 5 bytes give 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Each full group of three bytes forms a 24-bit value that is split into four 6-bit alphabet
    // indexes.
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += kBase64Alphabet[v >> 18];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // A one-byte tail gives two characters plus "==", and a two-byte tail gives three plus "=".
    // For example, "M" (0x4D) gives indexes 19 and 16, so "TQ==".
    if (rest > 0) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kBase64Alphabet[v >> 18];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int pending = 0;
    for (unsigned char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else continue;  // padding, line breaks and anything else are skipped
        // bits keeps only the last 24 bits, and pending counts the bits not yet emitted. Tracing
        // "TQ==": T=19 makes pending 6; Q=16 makes bits 1232 and pending 12, then 4, so 1232>>4 =
        // 77 ('M') is emitted. The '=' characters are skipped and the 4 leftover bits are dropped.
        bits = (bits << 6 | uint32_t(v)) & 0xFFFFFF;
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out += char((bits >> pending) & 0xFF);
        }
    }
    return out;
}

// ---- workers

namespace {

// Takes ownership of the job that runAsync released, and deletes it once the job returns.
int workerMain(void* data) {
    std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
    (*job)();
    return 0;
}

}  // namespace

// Atomic because tests set it while runAsync may be read from any thread.
static std::atomic<bool> s_workerCreationFails{false};

void setWorkerCreationFails(bool fails) { s_workerCreationFails = fails; }

bool runAsync(std::function<void()> job) {
    // The job is moved to the heap before either failure check, so on both failure paths heapJob's
    // destructor frees it.
    auto heapJob = std::make_unique<std::function<void()>>(std::move(job));
    if (s_workerCreationFails) return false;
    std::string error;
    if (!host::startThread("ZR_CloudThread", 0, workerMain, heapJob.get(), error)) {
        printf("[Net] Falha ao criar thread de trabalho: %s\n", error.c_str());
        return false;
    }
    // Released only after the thread exists. From then on workerMain is the sole owner.
    heapJob.release();  // the worker owns it now
    return true;
}

}  // namespace zr
