// Allocation paths. Every object is registered with `track` right after
// construction; the payload (slots, elements, characters) counts only from
// the next collection on, so each registration adds the 48-byte header.

#include <algorithm>
#include <cstring>

#include "vm/vm.h"

namespace zr {

Object::~Object() {
    if (ownsSlots) delete[] slots;
}

void Object::trace(std::vector<Object*>&) const {}

Instance* Instance::create(uint32_t slotCount) {
    void* mem = ::operator new(sizeof(Instance) + sizeof(Value) * size_t(slotCount));
    Instance* o = new (mem) Instance();
    o->slotCount = slotCount;
    o->slots = reinterpret_cast<Value*>(o + 1);
    std::memset(static_cast<void*>(o->slots), 0, sizeof(Value) * size_t(slotCount));
    return o;
}

void Instance::trace(std::vector<Object*>& out) const {
    const uint8_t* mask = cls ? cls->refMask.data() : nullptr;
    if (!mask) return;
    uint32_t n = std::min<uint32_t>(slotCount, uint32_t(cls->refMask.size()));
    for (uint32_t i = 0; i < n; i++)
        if (mask[i] && slots[i].ref) out.push_back(slots[i].ref);
}

Array* Array::create(char elemType, int32_t length) {
    size_t data = elemSize(elemType) * size_t(length);
    void* mem = ::operator new(sizeof(Array) + data);
    Array* a = new (mem) Array();
    a->elemType = elemType;
    a->length = length;
    std::memset(a->data(), 0, data);
    return a;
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

void VM::track(Object* o) {
    objects.push_back(o);
    liveSet.insert(o);
    allocBytes += kObjectBytes;
}

Instance* VM::newInstance(ClassInfo* cls) {
    Instance* o = Instance::create(cls->instanceSlots);
    o->cls = cls;
    o->kind = Kind::Instance;
    track(o);
    return o;
}

template <class T>
static Object* build(VM& vm, ClassInfo* cls) {
    Object* o = vm.alloc<T>(cls, cls->kind);
    // A loaded class that extends a library kind gets storage for the
    // fields it declares itself.
    if (cls->instanceSlots > 0) {
        o->slots = new Value[cls->instanceSlots]();
        o->ownsSlots = true;
    }
    return o;
}

Object* VM::newObject(ClassInfo* cls) {
    initClass(cls);
    switch (cls->kind) {
    case Kind::Str: return build<Str>(*this, cls);
    case Kind::SB: return build<SB>(*this, cls);
    case Kind::Vec: return build<Vec>(*this, cls);
    case Kind::Hash: return build<Hash>(*this, cls);
    case Kind::Baos: return build<Baos>(*this, cls);
    case Kind::Bais: return build<Bais>(*this, cls);
    case Kind::Enum: return build<Enum>(*this, cls);
    case Kind::Rand: return build<Rand>(*this, cls);
    case Kind::Dis: return build<Dis>(*this, cls);
    case Kind::Dos: return build<Dos>(*this, cls);
    case Kind::ThreadObj: return build<ThreadObj>(*this, cls);
    case Kind::Plain: return build<PlainObject>(*this, cls);
    default: return newInstance(cls);
    }
}

Array* VM::newArray(char elemType, int32_t length) {
    if (length < 0) throwNew("java/lang/NegativeArraySizeException", std::to_string(length));
    Array* a = Array::create(elemType, length);
    a->cls = arrayClass;
    a->kind = Kind::Array;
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

VM::~VM() {
    // One VM lives for the whole process in the game; tools and tests build
    // several in a row, so this one's objects and process tables go with it.
    g_interned.clear();
    g_notifySeq.clear();
    for (Object* o : objects) delete o;
    objects.clear();
    for (auto& [name, cls] : classes)
        if (cls->name == name) delete cls;
    classes.clear();
}

}  // namespace zr
