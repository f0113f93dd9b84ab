// Java strings and their UTF-8 form, the intern table, raising Java
// exceptions from native code, and the diagnostics every error ends in.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "vm/host.h"
#include "vm/log.h"
#include "vm/vm.h"

namespace zr {

// Converts between UTF-8 bytes and the UTF-16 text of Java strings, allocates String objects
// (interned ones are looked up by their UTF-16 text in a global table), builds Java exceptions and
// throws them as C++ JavaThrow values, and ends the process on fatal errors. fatal runs the
// optional hook first, then logs the message and the current thread's Java stack, and exits with
// status 2.
std::unordered_map<std::u16string, Str*> g_interned;
// When set, fatal calls it with the message before anything is logged.
void (*g_fatalHook)(const std::string& message) = nullptr;

// Decoding is total: a byte that does not start a complete sequence stands
// for itself (Latin-1), and continuation bytes are not checked.
std::u16string fromUtf8(const uint8_t* p, size_t n) {
    std::u16string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        uint8_t b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < n) {
            out.push_back(char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F)));
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < n) {
            out.push_back(char16_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
            i += 3;
        } else if ((b & 0xF8) == 0xF0 && i + 3 < n) {
            uint32_t cp = ((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            // For example F0 9F 98 80 gives cp 0x1F600, so d is 0xF600, the high unit 0xD83D and
            // the low unit 0xDE00.
            uint32_t d = cp - 0x10000;
            out.push_back(char16_t(0xD800 + (d >> 10)));
            out.push_back(char16_t(0xDC00 | (d & 0x3FF)));
            i += 4;
        } else {
            out.push_back(b);
            i += 1;
        }
    }
    return out;
}

std::u16string fromUtf8(const std::string& s) {
    return fromUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::string toUtf8(const char16_t* p, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; i++) {
        uint32_t u = p[i];
        // Only a high surrogate followed by a low one becomes a four-byte sequence: D83D DE00
        // gives cp 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate takes the three-byte
        // branch below.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (uint32_t(p[i + 1]) - 0xDC00);
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
            i++;
        } else if (u <= 0x7F) {
            out.push_back(char(u));
        } else if (u <= 0x7FF) {
            out.push_back(char(0xC0 | (u >> 6)));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (u >> 12)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::string toUtf8(const std::u16string& s) { return toUtf8(s.data(), s.size()); }

std::string getStrUtf8(Object* o) {
    Str* s = asStr(o);
    // Whenever asStr yields null, the result is an empty string.
    return s ? toUtf8(s->s) : std::string();
}

uint64_t nowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

Str* VM::newStr(const std::u16string& s) {
    Str* o = alloc<Str>(stringClass, Kind::Str);
    o->s = s;
    allocBytes += 2 * s.size();  // the text, which `track` cannot see
    return o;
}

Str* VM::newStrUtf8(const std::string& s) { return newStr(fromUtf8(s)); }

Str* VM::internStr(const std::u16string& s) {
    auto it = g_interned.find(s);
    // Equal text always yields the same object, so interned strings can be compared by identity.
    // Only the first request allocates.
    if (it != g_interned.end()) return it->second;
    Str* o = newStr(s);
    g_interned.emplace(s, o);
    return o;
}

Object* VM::newThrowable(const std::string& cls, const std::string& msg) {
    Instance* t = newInstance(mustClass(cls));
    // The message goes in the first instance slot, which describeThrowable reads back. An empty
    // message, or a class with no slots, leaves that slot untouched.
    if (!msg.empty() && t->cls->instanceSlots > 0) slotsOf(t)[0].ref = newStrUtf8(msg);
    return t;
}

void VM::throwNew(const std::string& cls, const std::string& msg) { throw JavaThrow{newThrowable(cls, msg)}; }

void VM::npe() { throwNew("java/lang/NullPointerException", ""); }

std::string describeThrowable(VM&, Object* t) {
    if (!t) return "null";
    std::string name = t->cls ? t->cls->name : std::string("?");
    // Internal names use '/'. For example "java/lang/NullPointerException" is shown as
    // "java.lang.NullPointerException".
    for (char& c : name)
        if (c == '/') c = '.';
    if (t->kind == Kind::Instance && t->cls && t->cls->instanceSlots > 0) {
        if (Str* msg = asStr(slotsOf(t)[0].ref)) name += ": " + toUtf8(msg->s);
    }
    return name;
}

void VM::dumpStackTrace() {
    ThreadCtx* ctx = tctx;
    if (!ctx || ctx->frames.empty()) {
        boot_log("[Stack Trace] (Nenhuma pilha ativa)\n");
        return;
    }
    boot_log("[Active Java Call Stack] (Thread %u, total %zu frames):\n", ctx->id, ctx->frames.size());
    // Walks from the newest frame to the oldest. The `i-- > 0` form stops at zero without the
    // unsigned index wrapping.
    for (size_t i = ctx->frames.size(); i-- > 0;) {
        const CallFrame& f = ctx->frames[i];
        // Frames with no method or owner are left out of the listing.
        if (!f.method || !f.method->owner) continue;
        boot_log("  at %s.%s%s (pc=%d)\n", f.method->owner->name.c_str(), f.method->name.c_str(),
                 f.method->desc.c_str(), f.pc);
    }
}

void VM::fatal(const std::string& msg) {
    if (g_fatalHook) g_fatalHook(msg);
    boot_log("\n==================================================\n");
    boot_log("[FATAL ERROR] %s\n", msg.c_str());
    dumpStackTrace();
    boot_log("==================================================\n");
    // The message is also written to stderr, and both streams are flushed because exit follows.
    fprintf(stderr, "[FATAL] %s\n", msg.c_str());
    fflush(stderr);
    fflush(stdout);
    host::fatalMessageBox("Ember Saga - Erro Fatal", msg.c_str());
    exit(2);
}

}  // namespace zr
