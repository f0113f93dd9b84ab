// The class registry: built-in classes, loading, binding, lookups.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;
namespace fs = std::filesystem;

// Built-in classes come ready without loading: Thread is already at init state 2, has the thread
// object kind and implements exactly one interface, Runnable.
TEST(ClassLoader, BuiltinTable) {
    TestVM t;
    VM& vm = t.vm;
    ClassInfo* thr = vm.mustClass("java/lang/Thread");
    EXPECT_TRUE(thr->builtin);
    EXPECT_EQ(thr->initState, 2u);
    EXPECT_EQ(thr->kind, Kind::ThreadObj);
    ASSERT_EQ(thr->interfaces.size(), 1u);
    EXPECT_EQ(thr->interfaces[0]->name, "java/lang/Runnable");
    EXPECT_TRUE(vm.mustClass("java/lang/Runnable")->isInterface);
    ClassInfo* aioobe = vm.mustClass("java/lang/ArrayIndexOutOfBoundsException");
    // ArrayIndexOutOfBoundsException holds one instance slot, and the single refMask entry 1 marks
    // that slot as a reference the collector traces.
    EXPECT_EQ(aioobe->instanceSlots, 1u);
    EXPECT_EQ(aioobe->refMask, std::vector<uint8_t>{1});
    EXPECT_TRUE(vm.isSubclass(aioobe, vm.mustClass("java/lang/Throwable")));
    EXPECT_FALSE(vm.isSubclass(aioobe, vm.mustClass("java/lang/Error")));
    EXPECT_TRUE(vm.isSubclass(vm.mustClass("javax/microedition/media/PlayerImpl"),
                              vm.mustClass("javax/microedition/media/Controllable")));
    EXPECT_EQ(vm.objectClass->super, nullptr);
    EXPECT_EQ(vm.arrayClass->super, vm.objectClass);

    // System.out is a PrintStream instance in System's one static.
    FieldInfo* out = vm.findField(vm.mustClass("java/lang/System"), "out:Ljava/io/PrintStream;");
    ASSERT_NE(out, nullptr);
    // A static's value sits in its owner's statics at the field's slot, so it is read through
    // out->owner rather than through the System class itself.
    Object* ps = out->owner->statics[out->slot].ref;
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->cls->name, "java/io/PrintStream");
}

// Any name starting with '[' resolves to the one shared array class, even a bare "[" or an unknown
// element class, and no entry is added to vm.classes for it.
TEST(ClassLoader, ArrayNamesNeverTouchTheFileSystem) {
    TestVM t;
    for (const char* n : {"[I", "[[Ljava/lang/String;", "[Lno/Such;", "["})
        EXPECT_EQ(t.vm.findClass(n), t.vm.arrayClass) << n;
    EXPECT_EQ(t.vm.classes.count("[I"), 0u);
}

// Game classes extending Vector, Thread or Error take the library class's kind, so a MyVector
// instance is a real Vec with working items.
TEST(ClassLoader, GameClassesExtendingLibraryKinds) {
    TestVM t;
    VM& vm = t.vm;
    Object* v = t.call("Kinds", "vector:()LMyVector;").ref;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind, Kind::Vec);
    EXPECT_EQ(static_cast<Vec*>(v)->items.size(), 1u);
    EXPECT_EQ(t.call("Kinds", "fields:(LMyVector;)I", {R(v)}).i, 63);
    EXPECT_EQ(t.call("Kinds", "thread:()I").i, 2);
    EXPECT_EQ(t.call("Kinds", "error:()I").i, 77);
    EXPECT_EQ(vm.mustClass("MyThread")->kind, Kind::ThreadObj);

    // The declared fields survive collections, the reference one traced.
    vm.roots.push_back(v);
    vm.gc();
    vm.gc();
    EXPECT_EQ(t.call("Kinds", "fields:(LMyVector;)I", {R(v)}).i, 63);
}

static void replacedNative(VM&, Value* args, Value* result) { result->i = args[0].i * 1000; }

// A native registered under the exact "Class.name:desc" key is used instead of the game's bytecode
// for that method.
TEST(ClassLoader, RegisteredKeysReplaceGameBytecode) {
    TestVM t;
    t.vm.natives["Kinds.replaced:(I)I"] = replacedNative;
    EXPECT_EQ(t.call("Kinds", "replaced:(I)I", {I(7)}).i, 7000);
    // Same name, other descriptor: still bytecode.
    EXPECT_EQ(t.call("Kinds", "replaced:(J)I", {L(1), L(0)}).i, 2);
}

// Looking up a built-in method creates it on first use: exactly one entry is added, and a second
// lookup returns the same pointer.
TEST(ClassLoader, BuiltinMethodsAreSynthesisedOnce) {
    TestVM t;
    VM& vm = t.vm;
    ClassInfo* dis = vm.mustClass("java/io/DataInputStream");
    size_t before = dis->methods.size();
    Method* readInt = vm.findMethod(dis, "readInt:()I");
    ASSERT_NE(readInt, nullptr);
    EXPECT_EQ(readInt->owner, dis);
    EXPECT_EQ(vm.findMethod(dis, "readInt:()I"), readInt);
    EXPECT_EQ(dis->methods.size(), before + 1);
    // read() is not registered on DataInputStream: InputStream's serves.
    Method* read = vm.findMethod(dis, "read:()I");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->owner->name, "java/io/InputStream");
    Method* append = vm.findMethod(vm.mustClass("java/lang/StringBuffer"), "append:(J)Ljava/lang/StringBuffer;");
    ASSERT_NE(append, nullptr);
    // append(J) counts two argument slots for the long and one return slot for the reference.
    EXPECT_EQ(append->argSlots, 2u);
    EXPECT_EQ(append->retSlots, 1u);
    // A method the built-in table lacks gives nullptr rather than being created.
    EXPECT_EQ(vm.findMethod(vm.mustClass("java/lang/String"), "indexOf:(II)I"), nullptr);
}

TEST(ClassLoader, SlotsOfDescriptors) {
    struct Case {
        const char* desc;
        uint32_t args, ret;
    };
    const Case cases[] = {
        {"()V", 0, 0},
        {"(IJLjava/lang/String;[[J[Ljava/lang/Object;D)J", 1 + 2 + 1 + 1 + 1 + 2, 2},
        {"([BII)Ljavax/microedition/lcdui/Image;", 3, 1},
        {"(ZCSBF)D", 5, 2},
    };
    for (const Case& c : cases) {
        // args starts at 99, so a stale value shows whenever slotsOfDesc does not overwrite it.
        uint32_t args = 99;
        EXPECT_EQ(slotsOfDesc(c.desc, args), c.ret) << c.desc;
        EXPECT_EQ(args, c.args) << c.desc;
    }
}

TEST(ClassLoader, FieldLookupByKeyOrBareName) {
    TestVM t;
    ClassInfo* c = t.vm.mustClass("MyVector");
    FieldInfo* f = t.vm.findField(c, "label:Ljava/lang/String;");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isRef);
    // A bare name finds the field whatever its descriptor, while a full key with the wrong
    // descriptor finds nothing.
    EXPECT_EQ(t.vm.findField(c, "extra"), t.vm.findField(c, "extra:I"));
    EXPECT_EQ(t.vm.findField(c, "extra:J"), nullptr);
    EXPECT_EQ(c->instanceSlots, 2u);
    // Of the two instance slots, only the second holds a reference.
    EXPECT_EQ(c->refMask, (std::vector<uint8_t>{0, 1}));
}

// Each line splits at its first ": ". The value keeps any spaces after that separator, including
// trailing ones. A line without ": " is dropped, CR before LF is stripped, and a repeated key
// keeps its last value.
TEST(ClassLoader, ManifestLines) {
    char tmpl[] = "/tmp/zr_manifest_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    fs::create_directories(dir / "META-INF");
    std::ofstream(dir / "META-INF/MANIFEST.MF", std::ios::binary)
        << "Manifest-Version: 1.0\r\n"
           "MIDlet-1: Ember Saga, /i.png, rpg.RPGQuest\r\n"
           "Odd: a: b\r\n"
           "Lead:   spaced  value \n"
           "NoBlank:value\n"
           "MIDlet-Version: 1.0.0\n"
           "MIDlet-Version: 2.0.0\n";
    {
        TestVM t(dir.string());
        auto& p = t.vm.appProperties;
        EXPECT_EQ(p["Manifest-Version"], "1.0");
        EXPECT_EQ(p["MIDlet-1"], "Ember Saga, /i.png, rpg.RPGQuest");
        EXPECT_EQ(p["Odd"], "a: b");
        EXPECT_EQ(p["Lead"], "  spaced  value ");
        EXPECT_EQ(p.count("NoBlank"), 0u);
        EXPECT_EQ(p["MIDlet-Version"], "2.0.0");
    }
    // The directory is removed only after the TestVM scope has closed.
    fs::remove_all(dir);
}
