// The virtual machine record and its operations: heap, class registry,
// interpreter entry, collector, global lock and diagnostics.
//
// Everything here runs with the global interpreter lock held, except the
// lock operations themselves, toUtf8/fromUtf8 and asStr.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <new>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vm/classinfo.h"
#include "vm/heap_space.h"
#include "vm/live_set.h"
#include "vm/object.h"

namespace zr {

constexpr uint32_t kStackSlots = 0x40000;        // value stack of every thread (2 MiB)
// Allocation (as counted) before the first collection, and the least
// between two: low enough that a game making garbage strings stays small.
constexpr uint64_t kInitialGcThreshold = 0x2000000;

// A Java exception in flight through native code.
struct JavaThrow {
    Object* obj;
};

// Raised by the class-file reader on a file it refuses; defineClass turns
// it into a fatal error.
struct ClassFormatError : std::exception {
    std::string what_;
    std::string className;  // the class at fault when not the one being defined
    explicit ClassFormatError(std::string w) : what_(std::move(w)) {}
    const char* what() const noexcept override { return what_.c_str(); }
};

struct CallFrame {
    Method* method = nullptr;
    int32_t pc = 0;  // offset of the instruction being executed
};

// A thread's value stack: zero-filled, with the zero pages left to the
// system until they are first used (a 2 MiB stack costs little memory).
class ValueStack {
public:
    explicit ValueStack(size_t slots) : p_(static_cast<Value*>(std::calloc(slots, sizeof(Value)))), n_(slots) {
        if (!p_) throw std::bad_alloc();
    }
    ~ValueStack() { std::free(p_); }
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;
    Value* data() { return p_; }
    const Value* data() const { return p_; }
    size_t size() const { return n_; }
    Value& operator[](size_t i) { return p_[i]; }

private:
    Value* p_;
    size_t n_;
};

struct ThreadCtx {
    ValueStack stack;
    uint64_t sp = 0;
    uint32_t id = 0;
    std::vector<CallFrame> frames;

    // An exception leaving an interpreted method travels back to the calling
    // interpreter here instead of as a native exception (VM::invoke turns it
    // into a JavaThrow for native callers).
    Object* pending = nullptr;
    // Lowest native stack address at which a new Java frame may still start;
    // deeper calls end in the Java Error "StackOverflow".
    uintptr_t nativeLimit = 0;

    explicit ThreadCtx(uint32_t id);
};

// The calling thread's context; non-null exactly while it runs Java code
// under the global lock.
extern constinit thread_local ThreadCtx* tctx;

// Threads blocked on a monitor or a wait (threads.cpp): a monitor released
// while none is needs no wake-up.
extern std::atomic<uint32_t> g_blockedThreads;

// The global interpreter lock: non-recursive, and first-come first-served
// among waiters, so a thread that releases it and asks again at once (a
// yield, a short sleep, a monitor back-off) queues behind a thread already
// waiting instead of winning it back: a busy game thread cannot starve the
// frame loop.
class Gil {
public:
    void lock();
    void unlock();
    bool hasWaiters() const;

private:
    friend struct VM;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false;
    uint32_t waiters_ = 0;
    uint64_t ticket_ = 0;   // next ticket to hand out to a waiter
    uint64_t serving_ = 0;  // ticket allowed to take the lock next
};

struct VM {
    std::string dataDir;
    std::unordered_map<std::string, ClassInfo*> classes;
    std::unordered_map<std::string, NativeFn> natives;
    // Every registered object not yet freed; `heap.contains` is the live
    // set the collector consults for stack slots.
    HeapSpace heap;
    uint64_t allocBytes = 0;
    uint64_t gcThreshold = kInitialGcThreshold;
    std::vector<Object*> roots;
    Gil gil;
    std::vector<ThreadCtx*> threads;
    uint32_t nextThreadId = 1;
    // Java threads started and not yet finished (some may still be waiting
    // for the lock and have no context in `threads` yet).
    uint32_t runningThreads = 0;
    std::unordered_map<std::string, std::string> appProperties;
    ClassInfo* objectClass = nullptr;
    ClassInfo* stringClass = nullptr;
    ClassInfo* arrayClass = nullptr;
    bool verbose = false;
    std::atomic<uint64_t> gilOwner{0};  // read by other threads in isGilOwner
    ThreadCtx* mainCtx = nullptr;
    uint64_t mainThreadId = 0;

    // Debug switch: collect before every allocation instruction, to find
    // objects that native code holds without rooting them.
#ifdef ZR_GC_STRESS
    bool gcStress = true;
#else
    bool gcStress = false;
#endif
    // The one java/lang/Runtime object, rooted once created.
    Object* runtimeObj = nullptr;
    // Classes whose class file failed to parse (see defineClass).
    std::vector<std::unique_ptr<ClassInfo>> rejectedClasses;
    // Classes parsed and not yet verified. Verification waits until the
    // outermost load has finished, so every class it asks about (a
    // superclass still being loaded, say) is complete.
    struct PendingMethod {
        Method* method;
        std::vector<uint8_t> starts;    // kInstructionStart | kJoinPoint marks, per pc
        std::vector<uint8_t> stackMap;  // the StackMap attribute, if any
    };
    // A deque: loads during verification append while an entry is in use.
    std::deque<std::pair<ClassInfo*, std::vector<PendingMethod>>> pendingVerify;
    int loadDepth = 0;
    bool verifying = false;
    uint64_t verifyNanos = 0;  // spent verifying so far (for the load benchmark)

    VM() = default;
    VM(const VM&) = delete;
    VM& operator=(const VM&) = delete;
    ~VM();

    // Monitor records of the objects that were ever locked or waited on
    // (index 0 unused); freed with their object.
    struct MonitorRec {
        uint32_t owner = 0;  // thread id, 0 = free
        uint32_t count = 0;  // the owner's recursion count
    };
    std::vector<MonitorRec> monitors = std::vector<MonitorRec>(1);
    std::vector<uint32_t> freeMonitors;
    MonitorRec& monitorOf(Object* o);
    // The uncontended cases of monitorEnter and monitorExit (by thread
    // `me`), inline for the interpreter; false leaves the case to them: no
    // record yet, another owner, or a blocked thread to wake.
    bool monitorEnterFast(Object* o, uint32_t me) {
        if (!o || !o->monitor) return false;
        MonitorRec& m = monitors[o->monitor];
        if (m.owner != 0 && m.owner != me) return false;
        m.owner = me;
        m.count++;
        return true;
    }
    bool monitorExitFast(Object* o) {
        if (!o || !o->monitor) return false;
        MonitorRec& m = monitors[o->monitor];
        if (m.count > 1) {
            m.count--;
            return true;
        }
        if (m.count == 0 || g_blockedThreads.load(std::memory_order_relaxed)) return false;
        m.count = 0;
        m.owner = 0;
        return true;
    }
    uint32_t monitorOwner(const Object* o) const { return o->monitor ? monitors[o->monitor].owner : 0; }
    uint32_t monitorCount(const Object* o) const { return o->monitor ? monitors[o->monitor].count : 0; }

    // ---- heap (heap.cpp)
    // Accounts for a newly built object (every allocation path calls it once).
    void track(Object* o);
    // A new object of native type T in the heap, with zeroed slots for the
    // instance fields its class declares.
    template <class T> T* alloc(ClassInfo* cls, Kind kind) {
        const size_t extra = sizeof(Value) * size_t(cls->instanceSlots);
        void* mem = heap.allocate(sizeof(T) + extra);
        T* o = new (mem) T();
        o->cls = cls;
        o->kind = kind;
        g_slotOffset[static_cast<int>(kind)] = uint16_t(sizeof(T));
        g_kindOps[static_cast<int>(kind)] = &KindOpsOf<T>::ops;
        if (extra) std::memset(static_cast<char*>(mem) + sizeof(T), 0, extra);
        track(o);
        return o;
    }
    Instance* newInstance(ClassInfo* cls);
    Object* newObject(ClassInfo* cls);
    Array* newArray(char elemType, int32_t length);
    Array* newRefArray(int32_t length);
    ClassObj* classObjOf(ClassInfo* cls);

    // ---- class registry (classloader.cpp)
    // Builds the built-in classes, reads the manifest, then lets each
    // library enter its natives, in order. The VM knows no library itself:
    // whoever creates it names them (the class library's
    // registerClassLibrary for every program of this project).
    void init(const std::string& dataDir, std::initializer_list<NativeLibrary> libraries);
    ClassInfo* findClass(const std::string& name);
    ClassInfo* mustClass(const std::string& name);
    Method* findMethod(ClassInfo* cls, const std::string& key);
    Method* mustMethod(ClassInfo* cls, const std::string& key);
    FieldInfo* findField(ClassInfo* cls, const std::string& key);
    bool isSubclass(ClassInfo* a, ClassInfo* b);
    bool isInstance(Object* obj, ClassInfo* cls);
    void initClass(ClassInfo* cls);
    // Parses a class file image into a registered class (exposed for tests).
    ClassInfo* defineClass(const std::string& name, const std::vector<uint8_t>& bytes);
    ClassInfo* parseClass(const std::string& name, const std::vector<uint8_t>& bytes);  // throws ClassFormatError
    ClassInfo* readClass(const std::string& name, const std::vector<uint8_t>& bytes);
    void verifyPending();
    void abandonPending();

    // ---- interpreter (interp.cpp)
    void invoke(Method* m, Value* args, Value* result);
    void invokeVirtual(Object* obj, const std::string& key, const Value* args, int n, Value* result);

    // ---- collector (gc.cpp)
    void maybeGC() {
        if (allocBytes > gcThreshold || gcStress) gc();
    }
    void gc();
    // Calls f(Object*) for every object of the heap, live or not yet
    // collected; f must not allocate.
    template <class F>
    void forEachObject(F&& f) {
        heap.forEach(f);
    }

    // ---- threads and lock (threads.cpp)
    void gilLock();
    void gilUnlock();
    bool isGilOwner() const;
    void sleepMs(int64_t ms);
    // Blocks, the global lock given up, until another thread announces a
    // change of shared state (a monitor freed, a notify, a class initialised).
    void awaitChange();
    void announceChange();
    void monitorEnter(Object* obj);
    void monitorExit(Object* obj);
    // Object.wait with a timeout in ms (0: none), and notify/notifyAll.
    void waitOn(Object* obj, int64_t timeoutMs);
    void notifyAllOf(Object* obj);
    void startThread(ThreadObj* t);

    // ---- strings, exceptions, diagnostics (strings.cpp)
    Str* newStr(const std::u16string& s);
    Str* newStrUtf8(const std::string& s);
    Str* internStr(const std::u16string& s);
    // The throwable `throwNew` raises, built without raising it.
    Object* newThrowable(const std::string& cls, const std::string& msg);
    [[noreturn]] void throwNew(const std::string& cls, const std::string& msg);
    [[noreturn]] void npe();
    void dumpStackTrace();
    [[noreturn]] void fatal(const std::string& msg);
};

// Holds the VM's global lock for one scope unless this thread already owns
// it; on the main thread taking the lock also makes the main context
// current (gilLock), and giving it back leaves no context current.
class GilScope {
public:
    explicit GilScope(VM& vm);
    ~GilScope();
    GilScope(const GilScope&) = delete;
    GilScope& operator=(const GilScope&) = delete;

private:
    VM& vm_;
    bool took_;
};

// Marks of the code check, per pc (see checkCode).
constexpr uint8_t kInstructionStart = 1;
constexpr uint8_t kJoinPoint = 2;

// Proves that every instruction of a loaded method gets operands of the
// types it needs (verifier.cpp); throws ClassFormatError naming the method,
// the pc and the reason.
void verifyMethod(VM& vm, ClassInfo& c, Method& m, const std::vector<uint8_t>& starts,
                  const std::vector<uint8_t>& stackMap);

// Rewrites the heads of common instruction runs of a checked method into
// the interpreter's fused forms (`starts` marks instruction starts).
void fuseInstructions(Method& m, const std::vector<uint8_t>& starts);

// Process-wide intern table: roots of the collector, never shrinks.
extern std::unordered_map<std::u16string, Str*> g_interned;
// Notification counters of Object.wait/notify.
extern std::unordered_map<Object*, uint32_t> g_notifySeq;

// When set, VM::fatal calls it first; a tool or test that must survive a
// fatal error throws from it. Unset in the game.
extern void (*g_fatalHook)(const std::string& message);

std::u16string fromUtf8(const std::string& s);
std::u16string fromUtf8(const uint8_t* p, size_t n);
std::string toUtf8(const std::u16string& s);
std::string toUtf8(const char16_t* p, size_t n);

std::string describeThrowable(VM& vm, Object* t);
// UTF-8 text of a string object; empty for anything else.
std::string getStrUtf8(Object* o);
uint64_t nowMs();
// Wall-clock deadline of Object.wait(timeoutMs) begun at `now`; 0 means
// none (a timeout of 0, or one too far away to ever come).
uint64_t waitDeadlineMs(uint64_t now, int64_t timeoutMs);

}  // namespace zr
