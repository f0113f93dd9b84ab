// Object kinds, allocation paths and heap accounting.

#include <gtest/gtest.h>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

// A string's text counts at once (garbage strings are most of what a
// game allocates); other payloads from the next collection on.
TEST(Heap, AllocationCountsTheHeaderAndACollectionCountsPayloads) {
    TestVM t;
    VM& vm = t.vm;
    // Collecting before reading base settles the payloads of whatever the new VM already holds, so
    // the checks below see only the bytes this test adds.
    vm.gc();
    const uint64_t base = vm.allocBytes;

    Str* s = vm.newStrUtf8("twelve chars");
    // The string counts its 48-byte header and its text together at once: 12 chars at 2 bytes each
    // adds 24.
    EXPECT_EQ(vm.allocBytes, base + 48 + 24);
    Array* a = vm.newArray('I', 10);
    // The int array adds only its 48 here; its 10 × 4 = 40 data bytes wait for the next
    // collection.
    EXPECT_EQ(vm.allocBytes, base + 48 + 24 + 48);
    // bytes() reports the full size, whatever has been counted so far: 48 + 24 = 72 for the string
    // and 48 + 40 = 88 for the array.
    EXPECT_EQ(s->bytes(), 48u + 2 * 12);
    EXPECT_EQ(a->bytes(), 48u + 40);

    // Rooting both lets the collection keep them; it then adds the array's 40 payload bytes, and
    // the string's text, already counted, is not added again.
    vm.roots.push_back(s);
    vm.roots.push_back(a);
    vm.gc();
    EXPECT_EQ(vm.allocBytes, base + 48 + 24 + 48 + 40);
}

TEST(Heap, KindsAndPayloadSizes) {
    TestVM t;
    VM& vm = t.vm;
    struct Case {
        const char* cls;
        Kind kind;
    };
    const Case cases[] = {
        {"java/lang/String", Kind::Str},          {"java/lang/StringBuffer", Kind::SB},
        {"java/util/Vector", Kind::Vec},          {"java/util/Hashtable", Kind::Hash},
        {"java/util/Random", Kind::Rand},         {"java/io/ByteArrayInputStream", Kind::Bais},
        {"java/io/ByteArrayOutputStream", Kind::Baos}, {"java/io/DataInputStream", Kind::Dis},
        {"java/io/DataOutputStream", Kind::Dos},  {"java/lang/Thread", Kind::ThreadObj},
        {"java/lang/Math", Kind::Plain},          {"java/util/VectorEnumeration", Kind::Enum},
        {"java/lang/Object", Kind::Instance},     {"java/lang/RuntimeException", Kind::Instance},
        {"javax/microedition/lcdui/Image", Kind::Instance},  // MIDP objects come from their natives
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // newObject picks the kind from the class; classes with no kind of their own, such as
        // Object and the library exceptions, become Instance.
        Object* o = vm.newObject(vm.mustClass(c.cls));
        EXPECT_EQ(o->kind, c.kind);
        EXPECT_EQ(o->cls->name, c.cls);
        // Only an Instance carries slot storage, 8 bytes per instance slot after the 48; every
        // other kind reports 48 here.
        EXPECT_EQ(objectBytes(o), c.kind == Kind::Instance ? 48 + 8 * o->cls->instanceSlots : 48u);
        EXPECT_TRUE(vm.heap.contains(o));
    }
    Object* e = vm.newObject(vm.mustClass("java/lang/RuntimeException"));
    EXPECT_EQ(e->cls->instanceSlots, 1u);  // the message
    // A new object's reference slot starts null.
    EXPECT_EQ(slotsOf(e)[0].ref, nullptr);
}

TEST(Heap, Arrays) {
    TestVM t;
    VM& vm = t.vm;
    // A zero length is accepted and still yields an array of vm.arrayClass with kind Array.
    Array* empty = vm.newArray('I', 0);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->cls, vm.arrayClass);
    EXPECT_EQ(empty->kind, Kind::Array);

    const std::pair<char, size_t> sizes[] = {{'Z', 1}, {'B', 1}, {'C', 2}, {'S', 2}, {'I', 4}, {'F', 4}, {'J', 8}, {'D', 8}};
    for (auto [type, size] : sizes) {
        Array* a = vm.newArray(type, 3);
        // Each element type letter maps to its width, so three 'J' elements take 24 bytes; every
        // data byte starts at zero.
        EXPECT_EQ(a->dataBytes(), 3 * size) << type;
        for (size_t i = 0; i < a->dataBytes(); i++) EXPECT_EQ(a->data()[i], 0);
    }
    Array* refs = vm.newRefArray(2);
    EXPECT_EQ(refs->elemType, 'L');
    EXPECT_EQ(refs->refs()[1], nullptr);

    // A negative length raises a Java exception, caught as JavaThrow, whose message is the length
    // itself.
    try {
        vm.newArray('I', -1);
        FAIL() << "no exception";
    } catch (JavaThrow& e) {
        EXPECT_EQ(describeThrowable(vm, e.obj), "java.lang.NegativeArraySizeException: -1");
    }
}

TEST(Heap, ClassObjectIsOnePerClassAndSurvives) {
    TestVM t;
    VM& vm = t.vm;
    ClassInfo* c = vm.mustClass("java/util/Vector");
    ClassObj* a = vm.classObjOf(c);
    // classObjOf returns the same object on each call for one class, and a different one for
    // another class.
    EXPECT_EQ(vm.classObjOf(c), a);
    EXPECT_EQ(a->of, c);
    EXPECT_EQ(a->kind, Kind::ClassObj);
    // a is on no root list, yet the collection keeps it.
    vm.gc();
    EXPECT_TRUE(vm.heap.contains(a));
    EXPECT_NE(vm.classObjOf(vm.mustClass("java/util/Hashtable")), a);
}

TEST(Heap, NewInstanceNeitherInitialisesNorConstructs) {
    TestVM t;
    VM& vm = t.vm;
    ClassInfo* c = vm.mustClass("InitOrder");
    // initState stays 0, so no static initialiser ran, yet the object is still sized with its
    // instance slots.
    Instance* o = vm.newInstance(c);
    EXPECT_EQ(c->initState, 0u);
    EXPECT_EQ(objectBytes(o), 48 + 8 * c->instanceSlots);
}
