// Allocation paths. Every object is registered with `track` right after
// construction, which adds the 48-byte header; the payload (slots,
// elements) counts from the next collection on, except a string's text,
// which newStr adds at once.

#include <algorithm>
#include <cstring>

#include "vm/vm.h"

namespace zr {

uint16_t g_slotOffset[21] = {sizeof(Instance)};
const KindOps* g_kindOps[21] = {&KindOpsOf<Instance>::ops, &KindOpsOf<Array>::ops};

size_t Instance::bytes() const { return kObjectBytes + 8 * size_t(cls->instanceSlots); }

void Instance::trace(std::vector<Object*>& out) const {
    const Value* slots = slotsOf(const_cast<Instance*>(this));
    const std::vector<uint8_t>& mask = cls->refMask;
    for (size_t i = 0; i < mask.size(); i++)
        if (mask[i] && slots[i].ref) out.push_back(slots[i].ref);
}

void Array::trace(std::vector<Object*>& out) const {
    if (elemType != 'L') return;
    const Object* const* e = as<Object*>();
    for (int32_t i = 0; i < length; i++)
        if (e[i]) out.push_back(const_cast<Object*>(e[i]));
}

void Vec::trace(std::vector<Object*>& out) const {
    for (Object* o : items)
        if (o) out.push_back(o);
}

void Hash::trace(std::vector<Object*>& out) const {
    forEach([&](Object* k, Object* v) {
        out.push_back(k);
        out.push_back(v);
    });
}

// ---- Hashtable

namespace {

// String.hashCode of a String's text, else the address; then mixed, so the
// low bits that pick a slot depend on all of them.
uint32_t keyHash(Object* key) {
    uint32_t h;
    if (const Str* s = asStr(key)) {
        h = 0;
        for (char16_t c : s->s) h = 31 * h + c;
    } else {
        const uint64_t a = uint64_t(reinterpret_cast<uintptr_t>(key)) >> 4;
        h = uint32_t(a ^ (a >> 32));
    }
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

bool sameKey(Object* a, Object* b) {
    if (a == b) return true;
    const Str* sa = asStr(a);
    const Str* sb = asStr(b);
    return sa && sb && sa->s == sb->s;
}

}  // namespace

size_t Hash::slotOf(Object* key, uint32_t hash) const {
    if (index_.empty()) return SIZE_MAX;
    const size_t mask = index_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot s = index_[i];
        if (s.at == kFree) return SIZE_MAX;
        if (s.hash == hash && s.at != kGone && sameKey(entries_[s.at - 1].key, key)) return i;
    }
}

Object* Hash::get(Object* key) const {
    const size_t slot = slotOf(key, keyHash(key));
    return slot == SIZE_MAX ? nullptr : entries_[index_[slot].at - 1].value;
}

Object* Hash::put(Object* key, Object* value) {
    const uint32_t hash = keyHash(key);
    const size_t slot = slotOf(key, hash);
    if (slot != SIZE_MAX) {  // the first key object stays, the value is replaced
        Object*& v = entries_[index_[slot].at - 1].value;
        Object* old = v;
        v = value;
        return old;
    }
    // Every entry since the last rebuild holds a slot, live or gone: keep
    // them at most half of the index, so probes stay short.
    if (2 * (entries_.size() + 1) > index_.size()) rebuild();
    entries_.push_back(Entry{key, value, hash});
    live_++;
    const size_t mask = index_.size() - 1;
    size_t i = hash & mask;
    while (index_[i].at != kFree) i = (i + 1) & mask;
    index_[i] = Slot{uint32_t(entries_.size()), hash};
    return nullptr;
}

Object* Hash::remove(Object* key) {
    const size_t slot = slotOf(key, keyHash(key));
    if (slot == SIZE_MAX) return nullptr;
    Entry& e = entries_[index_[slot].at - 1];
    Object* old = e.value;
    e = Entry{nullptr, nullptr, 0};
    index_[slot].at = kGone;
    live_--;
    if (entries_.size() - live_ > std::max<size_t>(live_, 16)) rebuild();
    return old;
}

void Hash::clear() {
    entries_.clear();
    index_.clear();
    live_ = 0;
}

// Drops the holes (keeping the order) and indexes the live entries afresh,
// in an index at least four times their number.
void Hash::rebuild() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.key; }),
                   entries_.end());
    size_t size = 16;
    while (size < 4 * (entries_.size() + 1)) size *= 2;
    index_.assign(size, Slot{kFree, 0});
    const size_t mask = size - 1;
    for (size_t k = 0; k < entries_.size(); k++) {
        size_t i = entries_[k].hash & mask;
        while (index_[i].at != kFree) i = (i + 1) & mask;
        index_[i] = Slot{uint32_t(k + 1), entries_[k].hash};
    }
}

void Enum::trace(std::vector<Object*>& out) const {
    if (source) out.push_back(source);
}

void Dis::trace(std::vector<Object*>& out) const {
    if (inner) out.push_back(inner);
}

void Dos::trace(std::vector<Object*>& out) const {
    if (inner) out.push_back(inner);
}

void ThreadObj::trace(std::vector<Object*>& out) const {
    if (target) out.push_back(target);
}

void VM::track(Object*) { allocBytes += kObjectBytes; }

Instance* VM::newInstance(ClassInfo* cls) { return alloc<Instance>(cls, Kind::Instance); }

Object* VM::newObject(ClassInfo* cls) {
    if (cls->initState != kClassInitialised) initClass(cls);
    switch (cls->kind) {
    case Kind::Str: return alloc<Str>(cls, Kind::Str);
    case Kind::SB: return alloc<SB>(cls, Kind::SB);
    case Kind::Vec: return alloc<Vec>(cls, Kind::Vec);
    case Kind::Hash: return alloc<Hash>(cls, Kind::Hash);
    case Kind::Baos: return alloc<Baos>(cls, Kind::Baos);
    case Kind::Bais: return alloc<Bais>(cls, Kind::Bais);
    case Kind::Enum: return alloc<Enum>(cls, Kind::Enum);
    case Kind::Rand: return alloc<Rand>(cls, Kind::Rand);
    case Kind::Dis: return alloc<Dis>(cls, Kind::Dis);
    case Kind::Dos: return alloc<Dos>(cls, Kind::Dos);
    case Kind::ThreadObj: return alloc<ThreadObj>(cls, Kind::ThreadObj);
    case Kind::Plain: return alloc<PlainObject>(cls, Kind::Plain);
    default: return newInstance(cls);
    }
}

Array* VM::newArray(char elemType, int32_t length) {
    if (length < 0) throwNew("java/lang/NegativeArraySizeException", std::to_string(length));
    const size_t data = Array::elemSize(elemType) * size_t(length);
    void* mem = heap.allocate(sizeof(Array) + data);
    Array* a = new (mem) Array();
    g_kindOps[int(Kind::Array)] = &KindOpsOf<Array>::ops;
    a->cls = arrayClass;
    a->kind = Kind::Array;
    a->elemType = elemType;
    a->length = length;
    std::memset(a->data(), 0, data);
    track(a);
    return a;
}

Array* VM::newRefArray(int32_t length) { return newArray('L', length); }

ClassObj* VM::classObjOf(ClassInfo* cls) {
    if (!cls->classObj) {
        ClassObj* c = alloc<ClassObj>(mustClass("java/lang/Class"), Kind::ClassObj);
        c->of = cls;
        cls->classObj = c;
    }
    return cls->classObj;
}

VM::MonitorRec& VM::monitorOf(Object* o) {
    if (!o->monitor) {
        if (!freeMonitors.empty()) {
            o->monitor = freeMonitors.back();
            freeMonitors.pop_back();
        } else {
            o->monitor = uint32_t(monitors.size());
            monitors.emplace_back();
        }
    }
    return monitors[o->monitor];
}

VM::~VM() {
    // One VM lives for the whole process in the game; tools and tests build
    // several in a row, so this one's objects and process tables go with it.
    g_interned.clear();
    g_notifySeq.clear();
    heap.forEach([](Object* o) { destroyObject(o); });
    for (auto& [name, cls] : classes)
        if (cls->name == name) delete cls;
    classes.clear();
}

}  // namespace zr
