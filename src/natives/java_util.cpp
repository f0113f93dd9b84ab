// java/util/Vector, its enumeration, Hashtable and Random.

#include <algorithm>

#include "natives/natives.h"

namespace zr {

// Shared by elementAt, removeElementAt and setSize, whose out-of-range index raises this
// exception.
static const char* const kAIOOBE = "java/lang/ArrayIndexOutOfBoundsException";

// ---- Vector

static std::vector<Object*>& items(VM& vm, Value* args) { return nonNull<Vec>(vm, args[0].ref)->items; }

static void Vector_init(VM& vm, Value* args, Value*) { nonNull(vm, args[0].ref); }

static void Vector_init_capacity(VM& vm, Value* args, Value*) {
    std::vector<Object*>& v = items(vm, args);
    if (args[1].i < 0) vm.throwNew("java/lang/IllegalArgumentException", "");
    // The capacity is only a hint: a huge one must not reserve gigabytes
    // up front (a failed reservation would end the process); growth by
    // appending takes over past this.
    constexpr int32_t kMaxReserve = 1 << 16;
    // Example: new Vector(100000) reserves 65536 slots and new Vector(10) reserves 10; reserving
    // never changes size().
    v.reserve(size_t(std::min(args[1].i, kMaxReserve)));
}

static void Vector_size(VM& vm, Value* args, Value* result) { result->i = int32_t(items(vm, args).size()); }

static void Vector_addElement(VM& vm, Value* args, Value*) { items(vm, args).push_back(args[1].ref); }

static void Vector_elementAt(VM& vm, Value* args, Value* result) {
    std::vector<Object*>& v = items(vm, args);
    int32_t i = args[1].i;
    // The signed test comes first, so a negative index is caught before the cast to size_t; the
    // message is the index, e.g. "3" for elementAt(3) on a three-element vector.
    if (i < 0 || size_t(i) >= v.size()) vm.throwNew(kAIOOBE, std::to_string(i));
    result->ref = v[size_t(i)];
}

static void Vector_firstElement(VM& vm, Value* args, Value* result) {
    std::vector<Object*>& v = items(vm, args);
    // An empty vector raises RuntimeException with the text NoSuchElementException as its message,
    // not that exception class itself.
    if (v.empty()) vm.throwNew("java/lang/RuntimeException", "NoSuchElementException");
    result->ref = v[0];
}

static void Vector_removeElementAt(VM& vm, Value* args, Value*) {
    std::vector<Object*>& v = items(vm, args);
    int32_t i = args[1].i;
    if (i < 0 || size_t(i) >= v.size()) vm.throwNew(kAIOOBE, std::to_string(i));
    // Erasing shifts each later element down by one, so every index above i drops by one.
    v.erase(v.begin() + i);
}

static void Vector_removeElement(VM& vm, Value* args, Value* result) {
    std::vector<Object*>& v = items(vm, args);
    // Matches by reference identity, not equals(); only the first match is removed, and the Java
    // boolean comes back as 1 or 0.
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (*it == args[1].ref) {
            v.erase(it);
            result->i = 1;
            return;
        }
    }
    result->i = 0;
}

static void Vector_removeAllElements(VM& vm, Value* args, Value*) { items(vm, args).clear(); }

static void Vector_setSize(VM& vm, Value* args, Value*) {
    std::vector<Object*>& v = items(vm, args);
    if (args[1].i < 0) vm.throwNew(kAIOOBE, "");
    // Growing pads with null references and shrinking drops the tail. Example: size 5, setSize(2)
    // keeps elements 0 and 1.
    v.resize(size_t(args[1].i), nullptr);
}

static void Vector_trimToSize(VM& vm, Value* args, Value*) { items(vm, args).shrink_to_fit(); }

static void Vector_elements(VM& vm, Value* args, Value* result) {
    Vec* v = nonNull<Vec>(vm, args[0].ref);
    Enum* e = vm.alloc<Enum>(vm.mustClass("java/util/VectorEnumeration"), Kind::Enum);
    // The enumeration holds a pointer to the vector, not a copy, so later additions and removals
    // are seen by hasMoreElements and nextElement.
    e->source = v;
    result->ref = e;
}

// ---- VectorEnumeration: a live view of the vector

static Vec* source(Enum* e) { return e->source && e->source->kind == Kind::Vec ? static_cast<Vec*>(e->source) : nullptr; }

static void VectorEnumeration_hasMoreElements(VM& vm, Value* args, Value* result) {
    Enum* e = nonNull<Enum>(vm, args[0].ref);
    Vec* v = source(e);
    // A missing or non-vector source, a negative position, or a position at or past the current
    // size all read as exhausted.
    result->i = v && e->pos >= 0 && size_t(e->pos) < v->items.size() ? 1 : 0;
}

static void VectorEnumeration_nextElement(VM& vm, Value* args, Value* result) {
    Enum* e = nonNull<Enum>(vm, args[0].ref);
    Vec* v = source(e);
    if (!v || e->pos < 0 || size_t(e->pos) >= v->items.size()) vm.throwNew("java/util/NoSuchElementException", "");
    // Reads the element at pos and then advances pos by one; bounds are checked against the
    // vector's size at this call.
    result->ref = v->items[size_t(e->pos++)];
}

// ---- Hashtable (the table itself is vm/object.h's Hash)

static Hash* table(VM& vm, Value* args) { return nonNull<Hash>(vm, args[0].ref); }

static Object* key(VM& vm, Value* args) {
    // A null key raises NullPointerException before the table is touched, for get, containsKey and
    // remove alike.
    if (!args[1].ref) vm.npe();
    return args[1].ref;
}

static void Hashtable_init(VM& vm, Value* args, Value*) { nonNull(vm, args[0].ref); }

static void Hashtable_put(VM& vm, Value* args, Value* result) {
    Hash* t = table(vm, args);
    // Both key and value must be non-null; the result slot takes whatever Hash::put returns.
    if (!args[1].ref || !args[2].ref) vm.npe();
    result->ref = t->put(args[1].ref, args[2].ref);
}

static void Hashtable_get(VM& vm, Value* args, Value* result) { result->ref = table(vm, args)->get(key(vm, args)); }

static void Hashtable_containsKey(VM& vm, Value* args, Value* result) {
    // Presence is judged by a non-null get; because put refuses null values, an entry it stored
    // never reads as absent.
    result->i = table(vm, args)->get(key(vm, args)) ? 1 : 0;
}

static void Hashtable_remove(VM& vm, Value* args, Value* result) { result->ref = table(vm, args)->remove(key(vm, args)); }
static void Hashtable_size(VM& vm, Value* args, Value* result) { result->i = int32_t(table(vm, args)->size()); }
static void Hashtable_clear(VM& vm, Value* args, Value*) { table(vm, args)->clear(); }

// ---- Random: the platform's 48-bit linear congruential generator

static constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
static constexpr uint64_t kMask48 = (1ull << 48) - 1;

static uint64_t step(Rand* r) {
    // seed = (seed * 0x5DEECE66D + 0xB) mod 2^48, done in unsigned 64-bit arithmetic so the
    // product's wrap is defined, then masked to 48 bits.
    r->seed = int64_t((uint64_t(r->seed) * kMultiplier + 0xB) & kMask48);
    return uint64_t(r->seed);
}

static void Random_init(VM& vm, Value* args, Value*) {
    // Seeds from the current time in milliseconds, keeping its low 48 bits and XORing in the
    // multiplier.
    nonNull<Rand>(vm, args[0].ref)->seed = int64_t((nowMs() & kMask48) ^ kMultiplier);
}

static void Random_nextInt(VM& vm, Value* args, Value* result) {
    // Returns the top 32 of the 48 seed bits, reinterpreted as a signed int.
    result->i = int32_t(uint32_t(step(nonNull<Rand>(vm, args[0].ref)) >> 16));
}

static void Random_nextInt_bound(VM& vm, Value* args, Value* result) {
    Rand* r = nonNull<Rand>(vm, args[0].ref);
    int32_t n = args[1].i;
    if (n <= 0) vm.throwNew("java/lang/IllegalArgumentException", "n must be positive");
    // n & -n isolates the lowest set bit, so equality means n is a power of two, and the high bits
    // of a 31-bit draw are used directly. Example: n = 8 gives (8 * bits) >> 31, which is the
    // draw's top three bits.
    if ((n & -n) == n) {
        result->i = int32_t((int64_t(n) * int64_t(step(r) >> 17)) >> 31);
        return;
    }
    int32_t bits, val;
    do {
        bits = int32_t(step(r) >> 17);
        val = bits % n;
    } while (int32_t(uint32_t(bits) - uint32_t(val) + uint32_t(n - 1)) < 0);
    result->i = val;
}

static const NativeEntry kUtilNatives[] = {
    {"java/util/Hashtable.<init>:()V", Hashtable_init},
    {"java/util/Hashtable.get:(Ljava/lang/Object;)Ljava/lang/Object;", Hashtable_get},
    {"java/util/Hashtable.put:(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;", Hashtable_put},
    {"java/util/Hashtable.remove:(Ljava/lang/Object;)Ljava/lang/Object;", Hashtable_remove},
    {"java/util/Hashtable.containsKey:(Ljava/lang/Object;)Z", Hashtable_containsKey},
    {"java/util/Hashtable.size:()I", Hashtable_size},
    {"java/util/Hashtable.clear:()V", Hashtable_clear},
    {"java/util/Vector.<init>:()V", Vector_init},
    {"java/util/Vector.<init>:(I)V", Vector_init_capacity},
    {"java/util/Vector.addElement:(Ljava/lang/Object;)V", Vector_addElement},
    {"java/util/Vector.elementAt:(I)Ljava/lang/Object;", Vector_elementAt},
    {"java/util/Vector.elements:()Ljava/util/Enumeration;", Vector_elements},
    {"java/util/Vector.firstElement:()Ljava/lang/Object;", Vector_firstElement},
    {"java/util/Vector.removeAllElements:()V", Vector_removeAllElements},
    {"java/util/Vector.removeElement:(Ljava/lang/Object;)Z", Vector_removeElement},
    {"java/util/Vector.removeElementAt:(I)V", Vector_removeElementAt},
    {"java/util/Vector.setSize:(I)V", Vector_setSize},
    {"java/util/Vector.size:()I", Vector_size},
    {"java/util/Vector.trimToSize:()V", Vector_trimToSize},
    {"java/util/VectorEnumeration.hasMoreElements:()Z", VectorEnumeration_hasMoreElements},
    {"java/util/VectorEnumeration.nextElement:()Ljava/lang/Object;", VectorEnumeration_nextElement},
    {"java/util/Random.<init>:()V", Random_init},
    {"java/util/Random.nextInt:()I", Random_nextInt},
    {"java/util/Random.nextInt:(I)I", Random_nextInt_bound},
};

void registerJavaUtil(VM& vm) { registerTable(vm, kUtilNatives); }

}  // namespace zr
