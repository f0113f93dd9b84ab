// Heap objects: the untyped slot, the object header and the closed set of
// object kinds that back the native library classes.
//
// Ownership: every object belongs to the collector once registered with
// VM::track. Native code holds plain Object* and never deletes one. An object
// reachable only from a native local is not a root: a native that calls back
// into Java or waits while holding such an object must make it reachable
// (VM::roots, or a Java-visible slot) for that time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zr {

struct Object;
struct ClassInfo;

// One 8-byte slot. Which member is meant is known from the bytecode or the
// descriptor; writing `i` or `f` leaves the upper half as it was.
union Value {
    int32_t i;
    int64_t j;
    float f;
    double d;
    Object* ref;
};
static_assert(sizeof(Value) == 8);

enum class Kind : uint8_t {
    Instance = 0,
    Array = 1,
    Str = 2,
    SB = 3,
    Vec = 4,
    Enum = 5,
    Rand = 6,
    ImageObj = 7,
    GraphicsObj = 8,
    Bais = 9,
    Dis = 10,
    Baos = 11,
    Dos = 12,
    ClassObj = 13,
    PlayerObj = 14,
    VolumeControlObj = 15,
    RecordStoreObj = 16,
    ThreadObj = 17,
    DisplayObj = 18,
    Plain = 19,
    Hash = 20,
};

// Size every object reports for its header; kinds add their payload.
constexpr size_t kObjectBytes = 48;

// Objects are built only by the VM's heap (VM::alloc, newInstance,
// newArray), which places them in its cells and destroys them when the
// collector frees them; native code never deletes one. An object of a class
// that declares instance fields carries their slots right after its own
// data (see slotsOf).
//
// The header has no virtual table: what differs between kinds (tracing,
// heap size, destruction of the payload) is reached through the kind, by
// traceObject, objectBytes and destroyObject. A kind's type provides
// `trace(out)` and `bytes()` when it has something to add to the defaults
// (no references, 48 bytes).
struct Object {
    // The heap tells a cell in use by this word being non-null: it must stay
    // the first member.
    ClassInfo* cls = nullptr;
    Kind kind = Kind::Instance;
    bool marked = false;
    uint8_t spare[2] = {};
    // Index of the object's monitor record (VM::monitors), 0 until the
    // object is first locked or waited on.
    uint32_t monitor = 0;

    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};
static_assert(sizeof(Object) == 16);

// Per-kind operations, filled in by the first allocation of each kind.
struct KindOps {
    void (*trace)(const Object* o, std::vector<Object*>& out);  // pushes non-null references
    size_t (*bytes)(const Object* o);                            // size for heap accounting
    void (*destroy)(Object* o);                                  // runs the kind's destructor
};
extern const KindOps* g_kindOps[21];

template <class T>
struct KindOpsOf {
    static void trace(const Object* o, std::vector<Object*>& out) {
        if constexpr (requires(const T* t) { t->trace(out); }) static_cast<const T*>(o)->trace(out);
    }
    static size_t bytes(const Object* o) {
        if constexpr (requires(const T* t) { t->bytes(); }) return static_cast<const T*>(o)->bytes();
        else return kObjectBytes;
    }
    static void destroy(Object* o) { static_cast<T*>(o)->~T(); }
    static constexpr KindOps ops{trace, bytes, destroy};
};

inline void traceObject(const Object* o, std::vector<Object*>& out) { g_kindOps[int(o->kind)]->trace(o, out); }
inline size_t objectBytes(const Object* o) { return g_kindOps[int(o->kind)]->bytes(o); }
inline void destroyObject(Object* o) { g_kindOps[int(o->kind)]->destroy(o); }

// Offset of the instance slots of each kind: the size of its native data.
extern uint16_t g_slotOffset[21];

inline Value* slotsOf(Object* o) {
    return reinterpret_cast<Value*>(reinterpret_cast<char*>(o) + g_slotOffset[static_cast<int>(o->kind)]);
}

// Instance of a class without a native kind: nothing but its slots.
struct Instance final : Object {
    void trace(std::vector<Object*>& out) const;
    size_t bytes() const;
};

// The one array class "[" with elements stored inline after the header.
struct Array final : Object {
    char elemType = 'I';  // one of "ZCFDBSIJ", or 'L' for references
    int32_t length = 0;

    static size_t elemSize(char t) {
        switch (t) {
        case 'Z': case 'B': return 1;
        case 'C': case 'S': return 2;
        case 'I': case 'F': return 4;
        default: return 8;
        }
    }
    size_t dataBytes() const { return elemSize(elemType) * size_t(length); }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    template <class T> T* as() { return reinterpret_cast<T*>(data()); }
    template <class T> const T* as() const { return reinterpret_cast<const T*>(data()); }
    Object** refs() { return as<Object*>(); }

    void trace(std::vector<Object*>& out) const;
    size_t bytes() const { return kObjectBytes + dataBytes(); }
};

struct Str final : Object {
    std::u16string s;
    size_t bytes() const { return kObjectBytes + 2 * s.size(); }
};

struct SB final : Object {
    std::u16string s;
    size_t bytes() const { return kObjectBytes + 2 * s.size(); }
};

struct Vec final : Object {
    std::vector<Object*> items;
    void trace(std::vector<Object*>& out) const;
    size_t bytes() const { return kObjectBytes + 8 * items.size(); }
};

// java/util/Hashtable. Two keys are one when they are the same object or
// two Strings with the same text; no equals or hashCode of the game runs.
// Entries stay in insertion order. An index of entry positions by the key's
// hash (the text's for a String, the address otherwise: the heap never
// moves an object, and a key stays alive while its entry holds it) finds a
// key in constant time on average. A removed entry leaves a hole in the
// order until holes outnumber the live entries.
struct Hash final : Object {
    Object* get(Object* key) const;
    Object* put(Object* key, Object* value);  // the value replaced, or null
    Object* remove(Object* key);              // the value removed, or null
    void clear();
    size_t size() const { return live_; }
    template <class F>
    void forEach(F&& f) const {  // live entries, oldest first
        for (const Entry& e : entries_)
            if (e.key) f(e.key, e.value);
    }
    void trace(std::vector<Object*>& out) const;
    size_t bytes() const { return kObjectBytes + sizeof(Entry) * entries_.size() + sizeof(Slot) * index_.size(); }

private:
    struct Entry {
        Object* key;  // null: a hole left by a removal
        Object* value;
        uint32_t hash;
    };
    std::vector<Entry> entries_;
    // Per slot: the entry's position + 1 (or kFree, or kGone after a
    // removal) and its hash, so probes past other keys stay in the index.
    struct Slot {
        uint32_t at;
        uint32_t hash;
    };
    std::vector<Slot> index_;
    size_t live_ = 0;
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kGone = ~0u;
    size_t slotOf(Object* key, uint32_t hash) const;  // the slot that holds key, or SIZE_MAX
    void rebuild();
};

struct Enum final : Object {
    Object* source = nullptr;
    int32_t pos = 0;
    void trace(std::vector<Object*>& out) const;
};

struct Rand final : Object {
    int64_t seed = 0;
};

struct Bais final : Object {
    std::vector<uint8_t> buf;
    int64_t pos = 0;
    size_t bytes() const { return kObjectBytes + buf.size(); }
};

struct Baos final : Object {
    std::vector<uint8_t> buf;
    size_t bytes() const { return kObjectBytes + buf.size(); }
};

struct Dis final : Object {
    Object* inner = nullptr;
    void trace(std::vector<Object*>& out) const;
};

struct Dos final : Object {
    Object* inner = nullptr;
    void trace(std::vector<Object*>& out) const;
};

struct ClassObj final : Object {
    ClassInfo* of = nullptr;
};

struct ThreadObj final : Object {
    Object* target = nullptr;
    bool started = false;
    void trace(std::vector<Object*>& out) const;
};

// Kind 19: library classes that are only a name for static natives.
struct PlainObject final : Object {};

// Null unless `o` is a string.
inline Str* asStr(Object* o) {
    return (o && o->kind == Kind::Str) ? static_cast<Str*>(o) : nullptr;
}

}  // namespace zr
