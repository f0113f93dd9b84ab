// A tiny HTTP/1.1 server on 127.0.0.1 for network tests: one thread, one
// request per connection, answers chosen by a handler the test supplies.
// Every request is recorded (method, target, headers, body) so tests can
// check what the client sent byte for byte.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zr::test {

// What handleConnection parsed from one request; tests get copies of these through requests().
struct RecordedRequest {
    std::string method;
    std::string target;                          // path and query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    // Expects the name already in lower case, since parsing lowers every header name; a missing
    // header gives an empty string.
    std::string header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// The handler's answer. It goes out with a fixed reason phrase, a JSON content type and
// Connection: close.
struct ScriptedResponse {
    int status = 200;
    std::string body;
    // Sends the headers announcing the whole body but only this many bytes
    // of it, then closes the connection (-1: send everything).
    long truncateAt = -1;
};

// Accepts on its own thread and serves connections one after another. handler_ runs on that
// thread, so state it shares with the test needs its own locking, as ScriptedRoutes does with its
// mutex.
class LoopbackServer {
public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    // Binds loopback port 0 so the kernel picks a free port, read back with getsockname for
    // base().
    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listenFd_, 16);
        socklen_t len = sizeof addr;
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    // serve() checks the atomic stop_ at least every 20 ms, but a connection in the middle of a
    // read can hold join() while fill waits up to 5 s per poll.
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        close(listenFd_);
    }

    // Copying is deleted because the server thread captures this.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Returns a copy taken under the lock, so a caller can iterate over it while the server keeps
    // recording.
    std::vector<RecordedRequest> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    size_t requestCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_.size();
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept(listenFd_, nullptr, nullptr);
            if (fd < 0) continue;
            handleConnection(fd);
            close(fd);
        }
    }

    // Reads until `want` bytes are buffered or the peer is gone.
    bool fill(int fd, std::string& buf, size_t want) {
        // A single read can go past want, leaving the extra bytes in buf. fill returns false after
        // 5 s of silence, an error or a close.
        char chunk[65536];
        while (buf.size() < want) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) return false;
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buf.append(chunk, size_t(n));
        }
        return true;
    }

    static void sendAll(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }

    void handleConnection(int fd) {
        std::string buf;
        size_t headerEnd;
        // Asks for one byte more than is buffered on each pass, so fill returns after any new data
        // and the header end is searched again. A peer that stops before the blank line is dropped
        // without being recorded.
        while ((headerEnd = buf.find("\r\n\r\n")) == std::string::npos)
            if (!fill(fd, buf, buf.size() + 1)) return;

        RecordedRequest req;
        const std::string head = buf.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        // The target lies between the first and the last space of the request line: "GET
        // /files?q=1 HTTP/1.1" gives method GET and target /files?q=1.
        const size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
        req.method = requestLine.substr(0, sp1);
        req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (at < head.size()) {
            size_t end = head.find("\r\n", at);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(at, end - at);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                // Names are lowered so lookups ignore case; a repeated header keeps only its last
                // value.
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
                size_t v = colon + 1;
                while (v < line.size() && line[v] == ' ') v++;
                req.headers[name] = line.substr(v);
            }
            at = end + 2;
        }

        // atol of a missing header reads an empty string and gives 0, so a request without
        // Content-Length is recorded with an empty body.
        const size_t length = size_t(std::atol(req.header("content-length").c_str()));
        // Sends the interim 100 before reading the body, since a client that asked for it holds
        // the body back until it arrives or its own wait runs out.
        if (req.header("expect") == "100-continue") sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        // Bytes already read past the blank line are the start of the body.
        std::string rest = buf.substr(headerEnd + 4);
        if (!fill(fd, rest, length)) return;
        // Anything after Content-Length bytes is dropped, since only one request is served per
        // connection.
        req.body = rest.substr(0, length);

        {
            // The request is recorded before the handler runs, so tests see it even when sending
            // the answer fails.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(req);
        }
        const ScriptedResponse r = handler_(req);
        // Content-Length always announces the whole body. With truncateAt 3 and a 10-byte body,
        // only 3 bytes are sent before the close, so the client gets a short read.
        std::string out = "HTTP/1.1 " + std::to_string(r.status) + " Scripted\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += r.truncateAt >= 0 ? r.body.substr(0, size_t(r.truncateAt)) : r.body;
        sendAll(fd, out);
    }

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    // Atomic because the destructor writes it on the test's thread while serve() reads it on the
    // server thread.
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

}  // namespace zr::test
