// Small network and text helpers shared by the cloud save and the updater:
// one blocking HTTP request over libcurl, a positional scanner for values in
// JSON answers, URL and JSON escaping, Base64, and detached workers.
//
// Nothing here keeps state, so worker threads may call any of it at once.
// libcurl's global initialisation belongs to the program's start-up (the
// updater's init), not to these helpers.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zr {

struct HttpResponse {
    int status = 0;    // HTTP response code; 0 when no complete response was obtained
    std::string body;  // the body as received, possibly binary
};

// Bodies larger than this end the transfer as a failure (status 0), so a
// misbehaving peer cannot make a worker grow without bound.
constexpr size_t kMaxResponseBytes = 32u << 20;

// One request with a fresh easy handle. `method` is sent as the request verb
// ("GET", "POST", "PATCH"); `headers` are complete header lines; `body` is
// sent only when non-empty. Certificates and host names are verified; every
// call is bounded by a 20-second timeout. A URL that isSecureOrLoopbackUrl
// refuses is not requested (status 0, a log line).
HttpResponse curlHttpRequest(const std::string& method, const std::string& url,
                             const std::vector<std::string>& headers, const std::string& body);

// An https URL, or a plain http one whose host is this machine (127.0.0.1,
// localhost or [::1], with at most a port). Nothing else is sent anything.
bool isSecureOrLoopbackUrl(const std::string& url);

// The options every request of the host shares: `url`, `userAgent`, at most
// 10 redirects (never from https down to http), verified certificates and
// host names, no signals. Protocols, timeout and body handling stay with the
// caller.
void setCommonCurlOptions(CURL* handle, const std::string& url, const char* userAgent);

// libcurl write callback: appends to the std::string in `userdata`; refuses
// (ending the transfer) once the body would pass kMaxResponseBytes.
size_t curlWriteCallback(char* data, size_t size, size_t count, void* userdata);

// The quoted string after the first ':' at or after `from`: escapes are
// not decoded and an escaped quote ends it. `end`, when given, receives the
// position just past its closing quote. Empty when there is none.
std::string quotedValueAfterColon(const std::string& json, size_t from, size_t* end = nullptr);

// The next occurrence of `needle` at or after a position that only grows
// from call to call. Each part of the text is searched once, so a scan that
// asks again for every record of a hostile answer stays linear.
class ForwardSearch {
public:
    ForwardSearch(const std::string& text, std::string needle) : text_(text), needle_(std::move(needle)) {}
    size_t next(size_t from) {
        if (!searched_ || (at_ != std::string::npos && at_ < from)) {
            at_ = text_.find(needle_, from);
            searched_ = true;
        }
        return at_;
    }

private:
    const std::string& text_;
    std::string needle_;
    size_t at_ = std::string::npos;
    bool searched_ = false;
};

// The value of `key` found by scanning, not parsing: the first quoted string
// after the first ':' that follows the first occurrence of "key". Escapes are
// not decoded and an escaped quote ends the value. Empty when not found.
std::string extractJsonString(const std::string& json, const std::string& key);
// The first number after the first ':' that follows "key" (quoted numbers
// count); `defaultValue` when there is none.
int extractJsonInt(const std::string& json, const std::string& key, int defaultValue);

// Percent-encodes every byte but ASCII letters, digits and - . _ ~.
std::string urlEncode(const std::string& text);
// Escapes quotes, backslashes and control bytes; UTF-8 passes unchanged.
std::string jsonEscape(const std::string& text);

// Standard alphabet, '=' padding, no line breaks.
std::string base64Encode(const std::string& bytes);
// Skips '=' and any character outside the alphabet (line breaks, spaces).
std::string base64Decode(const std::string& text);

// Runs `job` on a new detached "ZR_CloudThread" worker. Nobody joins it; its
// results reach the main thread only through guarded shared state. False,
// with the job dropped and nothing leaked, when no thread can be created.
bool runAsync(std::function<void()> job);
// Tests: every thread creation of runAsync fails while this is set, as on a
// system out of threads.
void setWorkerCreationFails(bool fails);

}  // namespace zr
