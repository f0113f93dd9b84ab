// A tiny HTTP/1.1 server on 127.0.0.1 for network tests: one thread, one
// connection at a time, answers scripted per path. A route can be held
// (its answer waits until the test releases it) and can announce more body
// than it sends (the connection then closes early).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zr::test {

// One scripted answer for an exact request path. serve() copies it out under the mutex when that
// path is requested, so later route() calls do not change an answer already taken.
struct HttpRoute {
    int status = 200;
    std::string body;
    size_t extraAnnounced = 0;  // Content-Length says this much more than is sent
    bool held = false;          // answer only after release()
};

// Serves on its own thread from construction until destruction, while tests set routes and read
// counters from theirs. Every shared field is therefore read and written only under mutex_.
class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname then reads the chosen one back so
        // base() can report it.
        addr.sin_port = 0;
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 8);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The thread starts only after listen(), so a connection made right after construction
        // waits in the backlog rather than being refused.
        thread_ = std::thread([this] { run(); });
    }

    // released_ is set together with stop_ so that a serve() blocked on a held route wakes up.
    // Without it, join() would wait forever.
    ~LoopbackHttpServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            released_ = true;
        }
        cv_.notify_all();
        thread_.join();
        // The listening socket is closed only after join, so run() never polls a closed
        // descriptor.
        close(listen_);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Replaces any earlier route for the same path; a request already being served keeps the copy
    // it took.
    void route(const std::string& path, const HttpRoute& r) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = r;
    }
    // Lets held answers go.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // released_ is never reset, so any route held after this call also answers at once.
            released_ = true;
        }
        cv_.notify_all();
    }
    // operator[] inserts a path that was never requested with count 0, and 0 is returned.
    int requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts_[path];
    }
    std::string lastUserAgent() {
        std::lock_guard<std::mutex> lock(mutex_);
        return userAgent_;
    }

private:
    // The stop flag is checked at least every 20 ms, since poll on the listening socket times out
    // after that. Connections are served one at a time on this thread.
    void run() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) return;
            }
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            serve(c);
            close(c);
        }
    }

    void serve(int c) {
        std::string request;
        char buf[4096];
        // Reads only up to the blank line ending the headers, or up to 64 KiB; any request body is
        // left unread. A client that stays silent for 2 s or closes is dropped unanswered.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, size_t(n));
        }
        // The path is the text between the first two spaces of the request line, query string
        // included. Routes and counts must therefore be keyed by the full target.
        const size_t sp1 = request.find(' ');
        const size_t sp2 = request.find(' ', sp1 + 1);
        const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
        HttpRoute r;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            counts_[path]++;
            const size_t ua = request.find("User-Agent: ");
            // Only the latest User-Agent is kept; 12 is the length of "User-Agent: ".
            if (ua != std::string::npos) userAgent_ = request.substr(ua + 12, request.find("\r\n", ua) - ua - 12);
            auto it = routes_.find(path);
            if (it == routes_.end()) r = HttpRoute{404, "{\"message\":\"Not Found\"}"};
            else r = it->second;
            // wait() releases the mutex while held, so tests can call route() and release(). This
            // thread accepts no other connection until the held answer goes out.
            if (r.held) cv_.wait(lock, [this] { return released_; });
        }
        // Content-Length adds extraAnnounced. With a 5-byte body and extraAnnounced 10 the header
        // says 15, then the connection closes after 5 bytes, so the client sees a body cut short.
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " +
                           std::to_string(r.body.size() + r.extraAnnounced) + "\r\nConnection: close\r\n\r\n";
        sendAll(c, head);
        sendAll(c, r.body);
    }

    // Gives up silently on a send error. MSG_NOSIGNAL keeps a peer that has closed from raising
    // SIGPIPE in the test process.
    static void sendAll(int c, const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = send(c, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += size_t(n);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::string, HttpRoute> routes_;
    std::map<std::string, int> counts_;
    std::string userAgent_;
    bool stop_ = false;
    bool released_ = false;
};

}  // namespace zr::test
