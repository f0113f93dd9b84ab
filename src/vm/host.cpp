// Threads, sleeping and the default asset reader of vm/host.h.

#include "vm/host.h"

#include <pthread.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace zr::host {

// Null members mean readAsset and fatalMessageBox fall back to their defaults until install is
// called.
static Services s_services;
static bool s_fatalBox = true;

void install(const Services& services) { s_services = services; }

uint64_t threadId() { return uint64_t(pthread_self()); }

void delayMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {
struct ThreadStart {
    int (*fn)(void*);
    void* arg;
    char name[16];
};

void* threadMain(void* p) {
    // The start record was heap-allocated by startThread; the thread owns it, so it copies it and
    // frees it first.
    ThreadStart start = *static_cast<ThreadStart*>(p);
    delete static_cast<ThreadStart*>(p);
    pthread_setname_np(pthread_self(), start.name);
    start.fn(start.arg);
    return nullptr;
}
}  // namespace

bool startThread(const char* name, size_t stackSize, int (*fn)(void*), void* arg, std::string& error) {
    ThreadStart* start = new ThreadStart{fn, arg, {}};
    // snprintf into the 16-byte buffer keeps at most 15 characters plus the terminator, the length
    // pthread_setname_np accepts.
    std::snprintf(start->name, sizeof start->name, "%s", name);
    pthread_t thread;
    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    if (rc == 0) {
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        // A stack size the system refuses (below its minimum, or no memory
        // for it) falls back to the default stack.
        if (stackSize == 0 || pthread_attr_setstacksize(&attr, stackSize) != 0 ||
            pthread_create(&thread, &attr, threadMain, start) != 0) {
            // The retry uses fresh default attributes, so a refused stack size does not fail the
            // start.
            pthread_attr_destroy(&attr);
            pthread_attr_init(&attr);
            pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
            rc = pthread_create(&thread, &attr, threadMain, start);
        }
        pthread_attr_destroy(&attr);
    }
    // rc is nonzero only when no thread was created, so start is freed here and nowhere else.
    if (rc != 0) {
        delete start;
        error = std::strerror(rc);
        return false;
    }
    return true;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    if (st.st_size > 0) {
        out.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const size_t n = std::fread(out.data() + got, 1, out.size() - got, f);
            // A zero read means end of file or an error; the trim below keeps only the bytes
            // actually read.
            if (n == 0) break;
            got += n;
        }
        out.resize(got);
    }
    std::fclose(f);
    return true;
}

std::vector<uint8_t> readAsset(const std::string& name) {
    if (s_services.readAsset) return s_services.readAsset(name);
    size_t lead = 0;
    while (lead < name.size() && name[lead] == '/') lead++;
    std::vector<uint8_t> bytes;
    // "/data/x.bin" is tried as "data/x.bin" and then as given; a name without a leading '/' gets
    // a single try.
    if (!readFile(name.substr(lead), bytes) && lead > 0) readFile(name, bytes);
    return bytes;
}

void fatalMessageBox(const char* title, const char* message) {
    if (s_fatalBox && s_services.fatalMessageBox) s_services.fatalMessageBox(title, message);
}

void setFatalMessageBoxEnabled(bool enabled) { s_fatalBox = enabled; }

}  // namespace zr::host
