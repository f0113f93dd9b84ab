// Allocation paths. Every object is registered with `track` right after
// construction; the payload (slots, elements, characters) counts only from
// the next collection on, so each registration adds the 48-byte header.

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
    for (auto& [k, v] : entries) {
        if (k) out.push_back(k);
        if (v) out.push_back(v);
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
    if (cls->initState != 2) initClass(cls);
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
