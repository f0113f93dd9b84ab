// The registered key set of the core library: exactly the keys the class
// library promises, each bound to a function, and the lazy binding of
// built-in methods through them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "natives/natives.h"
#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

// Every key registerCoreNatives must enter besides the game-method hooks.
const char* const kCoreKeys[] = {
    // java/lang/Object
    "java/lang/Object.<init>:()V",
    "java/lang/Object.equals:(Ljava/lang/Object;)Z",
    "java/lang/Object.getClass:()Ljava/lang/Class;",
    "java/lang/Object.toString:()Ljava/lang/String;",
    "java/lang/Object.wait:(J)V",
    "java/lang/Object.notify:()V",
    "java/lang/Object.notifyAll:()V",
    // java/lang/Class
    "java/lang/Class.getResourceAsStream:(Ljava/lang/String;)Ljava/io/InputStream;",
    "java/lang/Class.getName:()Ljava/lang/String;",
    // java/lang/String
    "java/lang/String.<init>:()V",
    "java/lang/String.<init>:([B)V",
    "java/lang/String.<init>:([BII)V",
    "java/lang/String.<init>:([C)V",
    "java/lang/String.<init>:([CII)V",
    "java/lang/String.<init>:(Ljava/lang/String;)V",
    "java/lang/String.charAt:(I)C",
    "java/lang/String.compareTo:(Ljava/lang/String;)I",
    "java/lang/String.concat:(Ljava/lang/String;)Ljava/lang/String;",
    "java/lang/String.endsWith:(Ljava/lang/String;)Z",
    "java/lang/String.equals:(Ljava/lang/Object;)Z",
    "java/lang/String.getBytes:()[B",
    "java/lang/String.hashCode:()I",
    "java/lang/String.indexOf:(I)I",
    "java/lang/String.indexOf:(Ljava/lang/String;)I",
    "java/lang/String.lastIndexOf:(I)I",
    "java/lang/String.length:()I",
    "java/lang/String.replace:(CC)Ljava/lang/String;",
    "java/lang/String.startsWith:(Ljava/lang/String;)Z",
    "java/lang/String.substring:(I)Ljava/lang/String;",
    "java/lang/String.substring:(II)Ljava/lang/String;",
    "java/lang/String.toCharArray:()[C",
    "java/lang/String.toLowerCase:()Ljava/lang/String;",
    "java/lang/String.toUpperCase:()Ljava/lang/String;",
    "java/lang/String.trim:()Ljava/lang/String;",
    "java/lang/String.valueOf:([C)Ljava/lang/String;",
    "java/lang/String.valueOf:(I)Ljava/lang/String;",
    // java/lang/StringBuffer
    "java/lang/StringBuffer.<init>:()V",
    "java/lang/StringBuffer.<init>:(Ljava/lang/String;)V",
    "java/lang/StringBuffer.append:([C)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.append:(C)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.append:(I)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.append:(J)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.append:(Ljava/lang/Object;)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.append:(Ljava/lang/String;)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.charAt:(I)C",
    "java/lang/StringBuffer.delete:(II)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.getChars:(II[CI)V",
    "java/lang/StringBuffer.length:()I",
    "java/lang/StringBuffer.setCharAt:(IC)V",
    "java/lang/StringBuffer.toString:()Ljava/lang/String;",
    // java/lang/System
    "java/lang/System.arraycopy:(Ljava/lang/Object;ILjava/lang/Object;II)V",
    "java/lang/System.currentTimeMillis:()J",
    "java/lang/System.gc:()V",
    "java/lang/System.getProperty:(Ljava/lang/String;)Ljava/lang/String;",
    // java/lang/Math
    "java/lang/Math.abs:(I)I",
    "java/lang/Math.min:(II)I",
    "java/lang/Math.max:(II)I",
    // java/lang/Integer
    "java/lang/Integer.parseInt:(Ljava/lang/String;)I",
    "java/lang/Integer.parseInt:(Ljava/lang/String;I)I",
    // java/lang/Runtime
    "java/lang/Runtime.getRuntime:()Ljava/lang/Runtime;",
    "java/lang/Runtime.gc:()V",
    // java/lang/Thread
    "java/lang/Thread.<init>:()V",
    "java/lang/Thread.<init>:(Ljava/lang/Runnable;)V",
    "java/lang/Thread.run:()V",
    "java/lang/Thread.start:()V",
    "java/lang/Thread.sleep:(J)V",
    "java/lang/Thread.yield:()V",
    // java/lang/Throwable
    "java/lang/Throwable.<init>:()V",
    "java/lang/Throwable.<init>:(Ljava/lang/String;)V",
    "java/lang/Throwable.getMessage:()Ljava/lang/String;",
    "java/lang/Throwable.toString:()Ljava/lang/String;",
    "java/lang/Throwable.printStackTrace:()V",
    // java/util/Hashtable
    "java/util/Hashtable.<init>:()V",
    "java/util/Hashtable.get:(Ljava/lang/Object;)Ljava/lang/Object;",
    "java/util/Hashtable.put:(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;",
    "java/util/Hashtable.remove:(Ljava/lang/Object;)Ljava/lang/Object;",
    "java/util/Hashtable.containsKey:(Ljava/lang/Object;)Z",
    "java/util/Hashtable.size:()I",
    "java/util/Hashtable.clear:()V",
    // java/util/Vector
    "java/util/Vector.<init>:()V",
    "java/util/Vector.<init>:(I)V",
    "java/util/Vector.addElement:(Ljava/lang/Object;)V",
    "java/util/Vector.elementAt:(I)Ljava/lang/Object;",
    "java/util/Vector.elements:()Ljava/util/Enumeration;",
    "java/util/Vector.firstElement:()Ljava/lang/Object;",
    "java/util/Vector.removeAllElements:()V",
    "java/util/Vector.removeElement:(Ljava/lang/Object;)Z",
    "java/util/Vector.removeElementAt:(I)V",
    "java/util/Vector.setSize:(I)V",
    "java/util/Vector.size:()I",
    "java/util/Vector.trimToSize:()V",
    // java/util/VectorEnumeration
    "java/util/VectorEnumeration.hasMoreElements:()Z",
    "java/util/VectorEnumeration.nextElement:()Ljava/lang/Object;",
    // java/util/Random
    "java/util/Random.<init>:()V",
    "java/util/Random.nextInt:()I",
    "java/util/Random.nextInt:(I)I",
    // java/io/InputStream
    "java/io/InputStream.read:()I",
    "java/io/InputStream.read:([B)I",
    "java/io/InputStream.skip:(J)J",
    "java/io/InputStream.close:()V",
    // java/io/ByteArrayInputStream
    "java/io/ByteArrayInputStream.<init>:([B)V",
    "java/io/ByteArrayInputStream.read:()I",
    "java/io/ByteArrayInputStream.read:([BII)I",
    "java/io/ByteArrayInputStream.available:()I",
    "java/io/ByteArrayInputStream.close:()V",
    // java/io/DataInputStream
    "java/io/DataInputStream.<init>:(Ljava/io/InputStream;)V",
    "java/io/DataInputStream.readByte:()B",
    "java/io/DataInputStream.readShort:()S",
    "java/io/DataInputStream.readInt:()I",
    "java/io/DataInputStream.readUTF:()Ljava/lang/String;",
    "java/io/DataInputStream.readFully:([B)V",
    "java/io/DataInputStream.read:([B)I",
    "java/io/DataInputStream.read:([BII)I",
    "java/io/DataInputStream.reset:()V",
    "java/io/DataInputStream.skip:(J)J",
    "java/io/DataInputStream.close:()V",
    // java/io/OutputStream
    "java/io/OutputStream.write:(I)V",
    "java/io/OutputStream.write:([B)V",
    "java/io/OutputStream.write:([BII)V",
    "java/io/OutputStream.close:()V",
    "java/io/OutputStream.flush:()V",
    // java/io/ByteArrayOutputStream
    "java/io/ByteArrayOutputStream.<init>:()V",
    "java/io/ByteArrayOutputStream.write:(I)V",
    "java/io/ByteArrayOutputStream.write:([B)V",
    "java/io/ByteArrayOutputStream.write:([BII)V",
    "java/io/ByteArrayOutputStream.toByteArray:()[B",
    "java/io/ByteArrayOutputStream.reset:()V",
    "java/io/ByteArrayOutputStream.size:()I",
    "java/io/ByteArrayOutputStream.close:()V",
    "java/io/ByteArrayOutputStream.flush:()V",
    // java/io/DataOutputStream
    "java/io/DataOutputStream.<init>:(Ljava/io/OutputStream;)V",
    "java/io/DataOutputStream.writeByte:(I)V",
    "java/io/DataOutputStream.writeShort:(I)V",
    "java/io/DataOutputStream.writeChar:(I)V",
    "java/io/DataOutputStream.writeInt:(I)V",
    "java/io/DataOutputStream.writeBoolean:(Z)V",
    "java/io/DataOutputStream.writeUTF:(Ljava/lang/String;)V",
    "java/io/DataOutputStream.close:()V",
    "java/io/DataOutputStream.flush:()V",
    "java/io/DataOutputStream.write:(I)V",
    "java/io/DataOutputStream.write:([B)V",
    "java/io/DataOutputStream.write:([BII)V",
    // java/io/PrintStream
    "java/io/PrintStream.println:(Ljava/lang/Object;)V",
    "java/io/PrintStream.println:(Ljava/lang/String;)V",
    // floats and doubles
    "java/lang/Float.floatToIntBits:(F)I",
    "java/lang/Float.intBitsToFloat:(I)F",
    "java/lang/Float.isNaN:(F)Z",
    "java/lang/Float.isInfinite:(F)Z",
    "java/lang/Float.parseFloat:(Ljava/lang/String;)F",
    "java/lang/Float.toString:(F)Ljava/lang/String;",
    "java/lang/Double.doubleToLongBits:(D)J",
    "java/lang/Double.longBitsToDouble:(J)D",
    "java/lang/Double.isNaN:(D)Z",
    "java/lang/Double.isInfinite:(D)Z",
    "java/lang/Double.parseDouble:(Ljava/lang/String;)D",
    "java/lang/Double.toString:(D)Ljava/lang/String;",
    "java/lang/Math.abs:(F)F",
    "java/lang/Math.abs:(D)D",
    "java/lang/Math.min:(FF)F",
    "java/lang/Math.min:(DD)D",
    "java/lang/Math.max:(FF)F",
    "java/lang/Math.max:(DD)D",
    "java/lang/Math.sqrt:(D)D",
    "java/lang/Math.floor:(D)D",
    "java/lang/Math.ceil:(D)D",
    "java/lang/String.valueOf:(C)Ljava/lang/String;",
    "java/lang/String.valueOf:(J)Ljava/lang/String;",
    "java/lang/String.valueOf:(Z)Ljava/lang/String;",
    "java/lang/String.valueOf:(F)Ljava/lang/String;",
    "java/lang/String.valueOf:(D)Ljava/lang/String;",
    "java/lang/String.valueOf:(Ljava/lang/Object;)Ljava/lang/String;",
    "java/lang/StringBuffer.append:(Z)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.append:(F)Ljava/lang/StringBuffer;",
    "java/lang/StringBuffer.append:(D)Ljava/lang/StringBuffer;",
};

// The only keys of game classes the core registration may add.
const std::set<std::string> kGameHookKeys = {
    "l.<init>:(Lg;Z)V", "l.a:(II)Z", "l.a:(II)V", "l.b:(II)V",
    "bw.a:(Ljavax/microedition/lcdui/Graphics;)V", "b.a:(I)V", "b.b:(I)V",
};

// Keys have the form "class.member:descriptor", so each prefix picks out keys of the classes named
// l, bw and b. Each prefix ends at the dot, so "bw." keys are not caught by the "b." test and the
// reverse. No core key starts this way, since all begin with "java/".
bool isGameHookKey(const std::string& key) {
    return key.rfind("l.", 0) == 0 || key.rfind("bw.", 0) == 0 || key.rfind("b.", 0) == 0;
}

}  // namespace

TEST(NativeRegistry, CoreKeySetIsExactlyTheLibrary) {
    // Building a set from the list exposes duplicates: a repeated key shrinks the set below the
    // array's length and stops the test before any comparison.
    const std::set<std::string> expected(std::begin(kCoreKeys), std::end(kCoreKeys));
    ASSERT_EQ(expected.size(), std::size(kCoreKeys)) << "duplicate key in the expected list";
    // The count is pinned so that a key added to or dropped from the list has to be noticed here.
    ASSERT_EQ(expected.size(), 174u);

    // A plain VM gets only what registerCoreNatives enters; a TestVM would also load classes and
    // other keys that would show up as extras.
    VM vm;  // registration alone, without the built-in classes or the MIDP keys
    registerCoreNatives(vm);
    std::set<std::string> core;
    // Every entry must hold a function. Game-hook keys are checked against their own allowed set
    // and kept out of the comparison; every other key is collected for it.
    for (const auto& [key, fn] : vm.natives) {
        EXPECT_NE(fn, nullptr) << key;
        if (isGameHookKey(key)) EXPECT_TRUE(kGameHookKeys.count(key)) << "unexpected game key " << key;
        else core.insert(key);
    }
    std::vector<std::string> missing, extra;
    // set_difference needs sorted input, which both std::set ranges give. Keys the library
    // promises but the VM lacks land in missing; keys the VM registered beyond the list land in
    // extra.
    std::set_difference(expected.begin(), expected.end(), core.begin(), core.end(), std::back_inserter(missing));
    std::set_difference(core.begin(), core.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "not in the library: " << ::testing::PrintToString(extra);
}

// Some keys are entered with one shared function, so equality of the stored functions is checked,
// not just their presence.
TEST(NativeRegistry, SharedFunctions) {
    VM vm;
    registerCoreNatives(vm);
    auto fn = [&](const char* key) { return vm.natives.at(key); };
    // notify and notifyAll are bound to the same function.
    EXPECT_EQ(fn("java/lang/Object.notify:()V"), fn("java/lang/Object.notifyAll:()V"));
    // Each DataOutputStream write overload shares the function registered for the same
    // OutputStream overload.
    for (const char* m : {"write:(I)V", "write:([B)V", "write:([BII)V"})
        EXPECT_EQ(fn((std::string("java/io/DataOutputStream.") + m).c_str()),
                  fn((std::string("java/io/OutputStream.") + m).c_str()))
            << m;
}

// Built-in methods get their records on first lookup: findMethod binds a member to the native of
// the first class in the superclass chain that registers its key.
TEST(NativeRegistry, BuiltinMethodsBindLazilyThroughTheChain) {
    TestVM t;
    VM& vm = t.vm;
    // mustClass provides the built-in class here; the TestVM has loaded it, unlike the bare VM in
    // the tests above.
    ClassInfo* dis = vm.mustClass("java/io/DataInputStream");
    // DataInputStream registers no read:()I: it binds to the InputStream key.
    Method* read = vm.findMethod(dis, "read:()I");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->owner->name, "java/io/InputStream");
    EXPECT_EQ(read->native, vm.natives.at("java/io/InputStream.read:()I"));
    // A repeated lookup returns the same Method pointer, so the record made on first lookup is
    // cached, not rebuilt.
    EXPECT_EQ(vm.findMethod(dis, "read:()I"), read) << "the second lookup reuses the record";
    Method* readInt = vm.findMethod(dis, "readInt:()I");
    ASSERT_NE(readInt, nullptr);
    EXPECT_EQ(readInt->owner, dis);
    // Argument slots come from the descriptor: a long counts two.
    Method* skip = vm.findMethod(dis, "skip:(J)J");
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->argSlots, 2u);
    EXPECT_EQ(skip->retSlots, 2u);
    // A descriptor no table lists is not found.
    EXPECT_EQ(vm.findMethod(vm.stringClass, "indexOf:(II)I"), nullptr);
    // Exceptions inherit Throwable's natives.
    Method* msg = vm.findMethod(vm.mustClass("java/io/EOFException"), "getMessage:()Ljava/lang/String;");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->owner->name, "java/lang/Throwable");
}
