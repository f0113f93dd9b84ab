// java.io natives: the data-stream edge cases where this library keeps its
// own rules (a failed read consumes nothing, readUTF keeps its count
// consumed), the bytes the output side writes, stream chains, and resource
// names in Class.getResourceAsStream.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kDis = "java/io/DataInputStream";
constexpr const char* kDos = "java/io/DataOutputStream";
constexpr const char* kBais = "java/io/ByteArrayInputStream";
constexpr const char* kBaos = "java/io/ByteArrayOutputStream";
// Calling read or skip through kStream on a DataInputStream receiver reaches the same stream
// position as the DataInputStream's own methods.
constexpr const char* kStream = "java/io/InputStream";

// Allocates the object without running a constructor, so every caller invokes <init> itself before
// use.
Object* newOf(VM& vm, const char* cls) { return vm.newObject(vm.mustClass(cls)); }

// Copies the bytes into a new Java byte array of the same length. An empty vector gives a
// zero-length array.
Array* byteArray(VM& vm, const std::vector<uint8_t>& bytes) {
    Array* a = vm.newArray('B', int32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), a->data());
    return a;
}

// A DataInputStream over a ByteArrayInputStream holding `bytes`.
Object* dataIn(TestVM& t, const std::vector<uint8_t>& bytes) {
    Object* in = newOf(t.vm, kBais);
    t.call(kBais, "<init>:([B)V", {R(in), R(byteArray(t.vm, bytes))});
    Object* d = newOf(t.vm, kDis);
    t.call(kDis, "<init>:(Ljava/io/InputStream;)V", {R(d), R(in)});
    return d;
}

// Assumes o is a byte array: a cast on anything else would misread it. Copies exactly length
// bytes, so later changes to the Java array do not show in the result.
std::vector<uint8_t> bytesOf(Object* o) {
    Array* a = static_cast<Array*>(o);
    return std::vector<uint8_t>(a->data(), a->data() + a->length);
}

}  // namespace

TEST(JavaIo, ReadValuesAndFailedReadsConsumeNothing) {
    TestVM t;
    // The bytes are read in this order: 0xFF 0xFE as short -2, then 00 00 01 00 as int 256, then
    // 0x80 as byte -128. The second 0x80 goes through read(), which returns 128. That leaves 7F 01
    // 02.
    Object* d = dataIn(t, {0xFF, 0xFE, 0x00, 0x00, 0x01, 0x00, 0x80, 0x80, 0x7F, 0x01, 0x02});
    EXPECT_EQ(t.call(kDis, "readShort:()S", {R(d)}).i, -2);
    EXPECT_EQ(t.call(kDis, "readInt:()I", {R(d)}).i, 256);
    EXPECT_EQ(t.call(kDis, "readByte:()B", {R(d)}).i, -128);
    EXPECT_EQ(t.call(kStream, "read:()I", {R(d)}).i, 128) << "read() gives the byte unsigned";
    // Three bytes left: readInt fails and leaves them all (the JDK would
    // have consumed them).
    EXPECT_EQ(t.callCatching(kDis, "readInt:()I", {R(d)}), "java.io.EOFException");
    Array* four = t.vm.newArray('B', 4);
    EXPECT_EQ(t.callCatching(kDis, "readFully:([B)V", {R(d), R(four)}), "java.io.EOFException");
    // The four-byte buffer stays zeroed and the three bytes stay in the stream. This is why the
    // next readShort still sees 0x7F01.
    EXPECT_EQ(bytesOf(four), (std::vector<uint8_t>{0, 0, 0, 0})) << "nothing is read";
    EXPECT_EQ(t.call(kDis, "readShort:()S", {R(d)}).i, 0x7F01);
    EXPECT_EQ(t.callCatching(kDis, "readShort:()S", {R(d)}), "java.io.EOFException");
    EXPECT_EQ(t.call(kDis, "readByte:()B", {R(d)}).i, 2);
    EXPECT_EQ(t.callCatching(kDis, "readByte:()B", {R(d)}), "java.io.EOFException");
    EXPECT_EQ(t.call(kStream, "read:()I", {R(d)}).i, -1);
    // reset always returns to the start.
    t.call(kDis, "reset:()V", {R(d)});
    // After reset the first byte is 0xFF again, which readByte returns signed as -1.
    EXPECT_EQ(t.call(kDis, "readByte:()B", {R(d)}).i, -1);
}

TEST(JavaIo, ReadUtfKeepsTheCountConsumed) {
    TestVM t;
    // The input holds three strings, each a two-byte count followed by its bytes: 3 for "abc", 2
    // for C3 A9 (é), and 0 for the empty string. Nothing is left after them.
    Object* ok = dataIn(t, {0x00, 0x03, 'a', 'b', 'c', 0x00, 0x02, 0xC3, 0xA9, 0x00, 0x00});
    const char* readUTF = "readUTF:()Ljava/lang/String;";
    EXPECT_EQ(TestVM::str(t.call(kDis, readUTF, {R(ok)})), "abc");
    EXPECT_EQ(asStr(t.call(kDis, readUTF, {R(ok)}).ref)->s, u"\u00e9");
    EXPECT_EQ(TestVM::str(t.call(kDis, readUTF, {R(ok)})), "");
    EXPECT_EQ(t.callCatching(kDis, readUTF, {R(ok)}), "java.io.EOFException") << "no count left";

    // The count says 5 but only 2 bytes follow. The two count bytes are consumed and the text
    // bytes are not, so read() then returns 'a' (0x61).
    Object* shortCount = dataIn(t, {0x00, 0x05, 0x61, 0x62});
    EXPECT_EQ(t.callCatching(kDis, readUTF, {R(shortCount)}), "java.io.EOFException");
    EXPECT_EQ(t.call(kStream, "read:()I", {R(shortCount)}).i, 0x61) << "the count was consumed, the text was not";

    // One byte cannot make a count, so it is left in place and read() returns it.
    Object* oneByte = dataIn(t, {0x00});
    EXPECT_EQ(t.callCatching(kDis, readUTF, {R(oneByte)}), "java.io.EOFException");
    EXPECT_EQ(t.call(kStream, "read:()I", {R(oneByte)}).i, 0) << "half a count is not consumed";
}

TEST(JavaIo, RangeReadsAndSkips) {
    TestVM t;
    VM& vm = t.vm;
    Object* d = dataIn(t, {1, 2, 3, 4, 5});
    Array* b = vm.newArray('B', 4);
    const char* readRange = "read:([BII)I";
    // A zero length before the end returns 0. At the end it returns -1.
    EXPECT_EQ(t.call(kDis, readRange, {R(d), R(b), I(0), I(0)}).i, 0) << "nothing asked before the end";
    // Offset 1, length 3 fills b[1..3] with 1, 2, 3 and leaves b[0] at 0.
    EXPECT_EQ(t.call(kDis, readRange, {R(d), R(b), I(1), I(3)}).i, 3);
    EXPECT_EQ(bytesOf(b), (std::vector<uint8_t>{0, 1, 2, 3}));
    const std::string aioobe = "java.lang.ArrayIndexOutOfBoundsException";
    // Offset 2 + length 3 = 5 exceeds the array's 4, which raises the index exception. Negative
    // offsets and lengths are refused the same way. None of the failed calls moves the stream, so
    // 2 bytes are still left for the next read.
    EXPECT_EQ(t.callCatching(kDis, readRange, {R(d), R(b), I(2), I(3)}), aioobe);
    EXPECT_EQ(t.callCatching(kDis, readRange, {R(d), R(b), I(-1), I(1)}), aioobe);
    EXPECT_EQ(t.callCatching(kDis, readRange, {R(d), R(b), I(0), I(-1)}), aioobe);
    EXPECT_EQ(t.callCatching(kDis, readRange, {R(d), R(nullptr), I(0), I(1)}), "java.lang.NullPointerException");
    EXPECT_EQ(t.call(kDis, readRange, {R(d), R(b), I(0), I(4)}).i, 2) << "only what is left";
    EXPECT_EQ(t.call(kDis, readRange, {R(d), R(b), I(0), I(0)}).i, -1) << "nothing asked at the end";
    EXPECT_EQ(t.call(kDis, "read:([B)I", {R(d), R(b)}).i, -1);

    // skip: bounded by what is left, nothing for n <= 0, a long in two slots.
    Object* s = dataIn(t, {1, 2, 3, 4, 5});
    const char* skip = "skip:(J)J";
    // The long argument takes two Value slots, L(n) followed by L(0).
    EXPECT_EQ(t.call(kDis, skip, {R(s), L(2), L(0)}).j, 2);
    EXPECT_EQ(t.call(kDis, skip, {R(s), L(-1), L(0)}).j, 0);
    EXPECT_EQ(t.call(kDis, skip, {R(s), L(0), L(0)}).j, 0);
    // Ten asked with three left skips three. The next call is at the end and skips 0.
    EXPECT_EQ(t.call(kDis, skip, {R(s), L(10), L(0)}).j, 3);
    EXPECT_EQ(t.call(kDis, skip, {R(s), L(10), L(0)}).j, 0) << "at the end";
    Object* big = dataIn(t, {9, 8});
    // Skipping 2^40 on a two-byte stream returns 2, not a value cut to int width.
    EXPECT_EQ(t.call(kStream, skip, {R(big), L(int64_t(1) << 40), L(0)}).j, 2) << "a skip wider than an int";

    // available on the byte-array stream itself.
    Object* in = static_cast<Dis*>(big)->inner;
    EXPECT_EQ(t.call(kBais, "available:()I", {R(in)}).i, 0);
    t.call(kDis, "reset:()V", {R(big)});
    EXPECT_EQ(t.call(kBais, "available:()I", {R(in)}).i, 2);
}

TEST(JavaIo, ByteArrayInputStreamKeepsAPrivateCopy) {
    TestVM t;
    VM& vm = t.vm;
    Array* src = byteArray(vm, {10, 20});
    Object* in = newOf(vm, kBais);
    t.call(kBais, "<init>:([B)V", {R(in), R(src)});
    // The stream keeps its own copy, so changing the source after construction leaves read()
    // returning 10.
    src->data()[0] = 99;
    EXPECT_EQ(t.call(kBais, "read:()I", {R(in)}).i, 10);
    EXPECT_EQ(t.callCatching(kBais, "<init>:([B)V", {R(newOf(vm, kBais)), R(nullptr)}), "java.lang.NullPointerException");
}

TEST(JavaIo, DataOutputBytes) {
    TestVM t;
    VM& vm = t.vm;
    Object* bytes = newOf(vm, kBaos);
    Object* out = newOf(vm, kDos);
    t.call(kDos, "<init>:(Ljava/io/OutputStream;)V", {R(out), R(bytes)});
    t.call(kDos, "writeShort:(I)V", {R(out), I(1)});
    t.call(kDos, "writeUTF:(Ljava/lang/String;)V", {R(out), R(vm.newStrUtf8("hi"))});
    // toByteArray, size and reset also work on the data stream itself.
    EXPECT_EQ(bytesOf(t.call(kBaos, "toByteArray:()[B", {R(out)}).ref), (std::vector<uint8_t>{0, 1, 0, 2, 'h', 'i'}));
    EXPECT_EQ(t.call(kBaos, "size:()I", {R(out)}).i, 6);
    t.call(kBaos, "reset:()V", {R(out)});
    EXPECT_EQ(t.call(kBaos, "size:()I", {R(bytes)}).i, 0);

    // Only the low bits are written. writeByte 0x1FF gives FF, and writeChar 0x12345 gives 23 45.
    t.call(kDos, "writeByte:(I)V", {R(out), I(0x1FF)});
    t.call(kDos, "writeChar:(I)V", {R(out), I(0x12345)});
    t.call(kDos, "writeInt:(I)V", {R(out), I(int32_t(0x80000001u))});
    // Any nonzero boolean is written as 1, so 2 gives 01.
    t.call(kDos, "writeBoolean:(Z)V", {R(out), I(2)});
    t.call(kDos, "writeBoolean:(Z)V", {R(out), I(0)});
    t.call(kDos, "write:(I)V", {R(out), I(-1)});
    t.call(kDos, "write:([BII)V", {R(out), R(byteArray(vm, {7, 8, 9})), I(1), I(2)});
    t.call("java/io/OutputStream", "write:([B)V", {R(out), R(byteArray(vm, {6}))});
    // U+0000 is one zero byte and U+1F600 four bytes: plain UTF-8.
    t.call(kDos, "writeUTF:(Ljava/lang/String;)V", {R(out), R(vm.newStr(std::u16string(u"\u0000\U0001F600", 3)))});
    // The total is 20 bytes. The 5 in 00 05 counts the encoded bytes of the last string (1 + 4),
    // not its three UTF-16 units.
    EXPECT_EQ(bytesOf(t.call(kBaos, "toByteArray:()[B", {R(bytes)}).ref),
              (std::vector<uint8_t>{0xFF, 0x23, 0x45, 0x80, 0x00, 0x00, 0x01, 1, 0, 0xFF, 8, 9, 6, 0x00, 0x05, 0x00, 0xF0,
                                    0x9F, 0x98, 0x80}));

    const std::string aioobe = "java.lang.ArrayIndexOutOfBoundsException";
    Array* three = byteArray(vm, {1, 2, 3});
    // Offset 2 + length 2 = 4 exceeds the array's 3. A length of -1 is refused too. Neither call,
    // nor the null string, adds a byte, so the size stays 20.
    EXPECT_EQ(t.callCatching(kDos, "write:([BII)V", {R(out), R(three), I(2), I(2)}), aioobe);
    EXPECT_EQ(t.callCatching(kDos, "write:([BII)V", {R(out), R(three), I(0), I(-1)}), aioobe);
    EXPECT_EQ(t.callCatching(kDos, "writeUTF:(Ljava/lang/String;)V", {R(out), R(nullptr)}), "java.lang.NullPointerException");
    EXPECT_EQ(t.call(kBaos, "size:()I", {R(bytes)}).i, 20) << "failed writes append nothing";
}

TEST(JavaIo, OversizedUtfIsRefusedWithoutWriting) {
    // 65535 bytes fit the count; one more does not.
    auto run = [](const std::string& classDir, const char* expect) {
        // A 65535-byte string fits exactly: two count bytes plus 65535 give 65537 in the buffer.
        // 21846 euro signs at 3 bytes each are 65538 bytes. That is one over the limit, so the
        // write is refused and the buffer keeps its size.
        TestVM t(classDir);
        VM& vm = t.vm;
        Object* bytes = newOf(vm, kBaos);
        Object* out = newOf(vm, kDos);
        t.call(kDos, "<init>:(Ljava/io/OutputStream;)V", {R(out), R(bytes)});
        t.call(kDos, "writeUTF:(Ljava/lang/String;)V", {R(out), R(vm.newStrUtf8(std::string(65535, 'z')))});
        EXPECT_EQ(static_cast<Baos*>(bytes)->buf.size(), 65537u);
        EXPECT_EQ(t.callCatching(kDos, "writeUTF:(Ljava/lang/String;)V", {R(out), R(vm.newStr(std::u16string(21846, u'\u20ac')))}),
                  expect);
        EXPECT_EQ(static_cast<Baos*>(bytes)->buf.size(), 65537u);
    };
    // With a class file for UTFDataFormatException in the class directory
    // that class is raised; without one, its superclass IOException.
    run(fixtureDir("vm"), "java.io.UTFDataFormatException");
    // The directory name ends in the process id, so separate test processes do not share it. It is
    // removed again after the run.
    const fs::path empty = fs::temp_directory_path() / ("zr_io_empty_" + std::to_string(getpid()));
    fs::create_directories(empty);
    run(empty.string(), "java.io.IOException");
    fs::remove_all(empty);
}

TEST(JavaIo, ChainsResolveToTheInnermostByteArrayStream) {
    TestVM t;
    VM& vm = t.vm;
    // The outer DataInputStream wraps another one. readShort on the outer stream consumes 00 01,
    // and the inner stream then reads 2 because both share the innermost byte stream's position.
    Object* inner = dataIn(t, {0x00, 0x01, 0x02, 0x03});
    Object* outer = newOf(vm, kDis);
    t.call(kDis, "<init>:(Ljava/io/InputStream;)V", {R(outer), R(inner)});
    EXPECT_EQ(t.call(kDis, "readShort:()S", {R(outer)}).i, 1);
    EXPECT_EQ(t.call(kStream, "read:()I", {R(inner)}).i, 2) << "both see one position";

    // A data stream over null fails at its first read.
    Object* hollow = newOf(vm, kDis);
    // Construction over null succeeds; the NullPointerException only comes at the first read or
    // write.
    t.call(kDis, "<init>:(Ljava/io/InputStream;)V", {R(hollow), R(nullptr)});
    EXPECT_EQ(t.callCatching(kDis, "readInt:()I", {R(hollow)}), "java.lang.NullPointerException");
    Object* hollowOut = newOf(vm, kDos);
    t.call(kDos, "<init>:(Ljava/io/OutputStream;)V", {R(hollowOut), R(nullptr)});
    EXPECT_EQ(t.callCatching(kDos, "writeInt:(I)V", {R(hollowOut), I(1)}), "java.lang.NullPointerException");

    // A stream of the game's own class cannot be wrapped: the run stops.
    try {
        t.call("LibFixtures", "readThroughOwnStream:()I");
        ADD_FAILURE() << "read through a game stream returned";
    } catch (FatalError& e) {
        // Wrapping a stream of the game's own class is not recoverable. It ends in FatalError with
        // this exact message rather than a Java exception.
        EXPECT_STREQ(e.what(), "DataInputStream wrap de stream não suportado: LibOwnInput");
    }
    try {
        t.call("LibFixtures", "writeThroughOwnStream:()V");
        ADD_FAILURE() << "write through a game stream returned";
    } catch (FatalError& e) {
        EXPECT_STREQ(e.what(), "getUnderlyingBaos: stream não suportado: LibOwnOutput");
    }
}

namespace {

// A scratch directory made the working directory for one test, so that the
// bare-name fallback of the resource lookup has something to find.
class ScratchCwd {
public:
    // Creates data/sub under a directory named with the process id, saves the current directory
    // and switches to the new root.
    ScratchCwd() {
        root_ = fs::temp_directory_path() / ("zr_res_" + std::to_string(getpid()));
        fs::create_directories(root_ / "data" / "sub");
        old_ = fs::current_path();
        fs::current_path(root_);
    }
    // Restores the old working directory before deleting the tree, so the process never keeps a
    // removed directory as its working directory.
    ~ScratchCwd() {
        fs::current_path(old_);
        fs::remove_all(root_);
    }
    // Creates or truncates the file under the root. The temporary stream is closed at the end of
    // the statement, so the content is on disk before the next lookup.
    void write(const std::string& rel, const std::string& content) { std::ofstream(root_ / rel, std::ios::binary) << content; }
    fs::path root() const { return root_; }

private:
    fs::path root_, old_;
};

}  // namespace

// The lookup tries vm.dataDir joined with the name first, then the bare name relative to the
// working directory. A leading '/' or '\\' is dropped, and an absolute data directory works too.
// An empty file falls through to the bare name. A directory, an empty name, a lone "/" and a
// missing file all give null.
TEST(JavaIo, ResourceNames) {
    TestVM t;
    VM& vm = t.vm;
    ScratchCwd dir;
    dir.write("data/zr_both.bin", "from data");
    dir.write("zr_both.bin", "bare");
    dir.write("zr_bare_only.bin", "bare only");
    dir.write("data/sub/zr_nested.bin", "nested");
    dir.write("data/zr_empty.bin", "");
    dir.write("zr_empty.bin", "bare for empty");

    Object* cls = vm.classObjOf(vm.stringClass);  // which class asks does not matter
    auto read = [&](const std::string& dataDir, Object* name) -> std::string {
        vm.dataDir = dataDir;
        Object* in = t.call("java/lang/Class", "getResourceAsStream:(Ljava/lang/String;)Ljava/io/InputStream;",
                            {R(cls), R(name)}).ref;
        // Marks a null stream as "<null>", so missing and empty resources stay distinguishable in
        // the case table.
        if (!in) return "<null>";
        EXPECT_EQ(in->cls->name, "java/io/ByteArrayInputStream");
        // The stream must be a ByteArrayInputStream positioned at 0 and holding the whole file.
        const std::vector<uint8_t>& b = static_cast<Bais*>(in)->buf;
        EXPECT_EQ(static_cast<Bais*>(in)->pos, 0);
        return std::string(b.begin(), b.end());
    };
    auto name = [&](const char* s) { return vm.newStrUtf8(s); };

    struct Case {
        std::string dataDir;
        const char* name;
        const char* expect;
    };
    const std::string absData = (dir.root() / "data").string();
    const Case cases[] = {
        {"data", "zr_both.bin", "from data"},       // the data directory first
        {"data", "/zr_both.bin", "from data"},      // a leading slash reads the same file
        {"data", "\\zr_both.bin", "from data"},
        {absData, "/zr_both.bin", "from data"},
        {"data", "sub/zr_nested.bin", "nested"},
        {"data", "/sub/zr_nested.bin", "nested"},
        {"data", "zr_bare_only.bin", "bare only"},  // then the bare name
        {"data", "zr_empty.bin", "bare for empty"}, // an empty file counts as absent
        {"", "zr_both.bin", "bare"},                // no data directory: the bare name
        {"", "/zr_both.bin", "bare"},
        {"data", "zr_missing.bin", "<null>"},
        {"data", "", "<null>"},
        {"data", "/", "<null>"},
        {"data", "sub", "<null>"},                  // a directory is no resource
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("dataDir \"") + c.dataDir + "\" name \"" + c.name + "\"");
        EXPECT_EQ(read(c.dataDir, name(c.name)), c.expect);
    }
    // A null name returns null, while a null Class receiver raises NullPointerException.
    EXPECT_EQ(read("data", nullptr), "<null>");
    EXPECT_EQ(t.callCatching("java/lang/Class", "getResourceAsStream:(Ljava/lang/String;)Ljava/io/InputStream;",
                             {R(nullptr), R(name("zr_both.bin"))}),
              "java.lang.NullPointerException");

    // The stream reads like any other.
    vm.dataDir = "data";
    Object* in = t.call("java/lang/Class", "getResourceAsStream:(Ljava/lang/String;)Ljava/io/InputStream;",
                        {R(cls), R(name("sub/zr_nested.bin"))}).ref;
    Object* d = newOf(vm, kDis);
    t.call(kDis, "<init>:(Ljava/io/InputStream;)V", {R(d), R(in)});
    EXPECT_EQ(t.call(kDis, "readByte:()B", {R(d)}).i, 'n');
    // "nested" is 6 bytes. After one readByte through the wrapper, the byte stream has 5 left.
    EXPECT_EQ(t.call(kBais, "available:()I", {R(in)}).i, 5);
}
