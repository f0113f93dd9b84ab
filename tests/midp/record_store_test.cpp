// RecordStore: the ".rms" file byte for byte in both directions, the open,
// record and close rules with their exact exceptions, damaged files, store
// names that try to leave the directory, and saves that fail half-way.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "midp/midp_support.h"
#include "midp/record_store.h"
#include "platform/host_internal.h"
#include "platform/localization.h"
#include "support/files.h"

using namespace zr;
using namespace zr::test;
using namespace std::string_literals;

namespace {

const char* const kOpen = "javax/microedition/rms/RecordStore.openRecordStore:(Ljava/lang/String;Z)Ljavax/microedition/rms/RecordStore;";
const char* const kAdd = "javax/microedition/rms/RecordStore.addRecord:([BII)I";
const char* const kSet = "javax/microedition/rms/RecordStore.setRecord:(I[BII)V";
const char* const kGet = "javax/microedition/rms/RecordStore.getRecord:(I)[B";
const char* const kSize = "javax/microedition/rms/RecordStore.getRecordSize:(I)I";
const char* const kNextId = "javax/microedition/rms/RecordStore.getNextRecordID:()I";
const char* const kCount = "javax/microedition/rms/RecordStore.getNumRecords:()I";
const char* const kClose = "javax/microedition/rms/RecordStore.closeRecordStore:()V";
const char* const kDelete = "javax/microedition/rms/RecordStore.deleteRecordStore:(Ljava/lang/String;)V";

const char* const kInvalidId = "javax.microedition.rms.InvalidRecordIDException";
const char* const kAioobe = "java.lang.ArrayIndexOutOfBoundsException";
const char* const kNpe = "java.lang.NullPointerException";

std::string u32(uint32_t v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

// A private storage directory (XDG_DATA_HOME) and a VM for each test.
struct RecordStoreTest : ::testing::Test {
    TempDir home;
    ScopedEnv xdg{"XDG_DATA_HOME", home.path.c_str()};
    TestVM t{fixtureDir("midp")};
    VM& vm = t.vm;

    fs::path rmsDir() const { return home.path / "ember_saga" / "rms"; }
    fs::path fileOf(const std::string& fileName) const { return rmsDir() / fileName; }

    Value str(const std::string& s) {
        Str* o = vm.newStrUtf8(s);
        vm.roots.push_back(o);
        return R(o);
    }
    Array* bytes(const std::string& s) {
        Array* a = vm.newArray('B', int32_t(s.size()));
        std::copy(s.begin(), s.end(), a->data());
        vm.roots.push_back(a);
        return a;
    }
    RecordStoreObj* open(const std::string& name, bool create = true) {
        Object* o = callNative(vm, kOpen, {str(name), I(create)}).ref;
        EXPECT_TRUE(o && o->kind == Kind::RecordStoreObj);
        vm.roots.push_back(o);
        return static_cast<RecordStoreObj*>(o);
    }
    int add(RecordStoreObj* rs, const std::string& data) {
        return callNative(vm, kAdd, {R(rs), R(bytes(data)), I(0), I(int32_t(data.size()))}).i;
    }
    void set(RecordStoreObj* rs, int id, const std::string& data) {
        callNative(vm, kSet, {R(rs), I(id), R(bytes(data)), I(0), I(int32_t(data.size()))});
    }
    std::string get(RecordStoreObj* rs, int id) {
        auto* a = static_cast<Array*>(callNative(vm, kGet, {R(rs), I(id)}).ref);
        return std::string(reinterpret_cast<const char*>(a->data()), size_t(a->length));
    }
    int count(RecordStoreObj* rs) { return callNative(vm, kCount, {R(rs)}).i; }
    int nextId(RecordStoreObj* rs) { return callNative(vm, kNextId, {R(rs)}).i; }
    void close(RecordStoreObj* rs) { callNative(vm, kClose, {R(rs)}); }
    // Every record of a store, in id order.
    std::vector<std::string> all(RecordStoreObj* rs) {
        std::vector<std::string> out;
        for (int id = 1; id < nextId(rs); id++) out.push_back(get(rs, id));
        return out;
    }
    std::string thrown(const std::function<void()>& fn) { return thrownBy(vm, fn); }
    // Names of the files in the record-store directory, sorted.
    std::vector<std::string> listing() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(rmsDir())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// ---- the file format

TEST_F(RecordStoreTest, WritesTheFileByteForByte) {
    RecordStoreObj* rs = open("slots");
    EXPECT_EQ(add(rs, "\x01\x02\x03"), 1);
    EXPECT_EQ(callNative(vm, kAdd, {R(rs), R(nullptr), I(0), I(0)}).i, 2);  // an empty record
    EXPECT_EQ(callNative(vm, kAdd, {R(rs), R(bytes("\x09\x08\x07\x06")), I(1), I(2)}).i, 3);
    const std::string big(258, '\xA5');  // a length above one byte shows the byte order
    EXPECT_EQ(add(rs, big), 4);
    close(rs);

    const std::string expected = "\x04\x00\x00\x00"s
                                 "\x03\x00\x00\x00\x01\x02\x03"s
                                 "\x00\x00\x00\x00"s
                                 "\x02\x00\x00\x00\x08\x07"s
                                 "\x02\x01\x00\x00"s +
                                 big;
    EXPECT_EQ(readText(fileOf("slots.rms")), expected);
    // Nothing but the store itself: the temporary file was renamed.
    EXPECT_EQ(listing(), std::vector<std::string>{"slots.rms"});
}

// A new save is readable by the player alone; a save that exists keeps
// the mode it was given.
TEST_F(RecordStoreTest, NewSavesArePrivateAndOldOnesKeepTheirMode) {
    writeText(fileOf("shared.rms"), "\0\0\0\0"s);
    fs::permissions(fileOf("shared.rms"), fs::perms(0644));
    for (const char* name : {"fresh", "shared"}) {
        RecordStoreObj* rs = open(name);
        add(rs, "x");
        close(rs);
    }
    EXPECT_EQ(fs::status(fileOf("fresh.rms")).permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(fileOf("shared.rms")).permissions(), fs::perms(0644));
}

// What a write cut off before its rename leaves behind is removed once
// its process is gone; nothing else is touched.
TEST_F(RecordStoreTest, TemporariesOfEndedProcessesAreRemoved) {
    const std::string live = std::to_string(getpid());
    const std::string gone = "2147483646";  // above any pid the kernel hands out
    for (const std::string& name : std::vector<std::string>{"slot.rms." + gone + ".3.tmp", "_k.rms." + gone + ".0.tmp", "slot.rms." + live + ".1.tmp", "slot.rms",
          "notes.tmp", "slot.rms.x" + gone + ".1.tmp", "slot.rms." + gone + ".tmp"})
        writeText(fileOf(name), "x");
    EXPECT_EQ(removeStaleTemporaries(rmsDir().string()), 2);
    std::vector<std::string> kept{"notes.tmp", "slot.rms", "slot.rms." + gone + ".tmp", "slot.rms." + live + ".1.tmp",
                                  "slot.rms.x" + gone + ".1.tmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(listing(), kept);
}

TEST_F(RecordStoreTest, ReadsAFileWrittenByHand) {
    const std::string big(300, '\x5A');
    writeText(fileOf("XF48409.rms"), u32(3) + u32(3) + "abc" + u32(0) + u32(300) + big);
    RecordStoreObj* rs = open("XF48409", false);
    EXPECT_EQ(rs->name, "XF48409");
    EXPECT_EQ(count(rs), 3);
    EXPECT_EQ(nextId(rs), 4);
    EXPECT_EQ(all(rs), (std::vector<std::string>{"abc", "", big}));
    EXPECT_EQ(callNative(vm, kSize, {R(rs), I(3)}).i, 300);
    // A record comes back as a new byte array each time.
    Object* a = callNative(vm, kGet, {R(rs), I(1)}).ref;
    EXPECT_NE(a, callNative(vm, kGet, {R(rs), I(1)}).ref);
    EXPECT_EQ(static_cast<Array*>(a)->elemType, 'B');
}

TEST(RecordStoreImage, EncodeAndParseAgree) {
    const std::vector<Record> records = {{1, 2}, {}, Record(70000, 7)};
    const std::vector<uint8_t> image = encodeRecordStore(records);
    EXPECT_EQ(image.size(), 4u + 6 + 4 + 70004);
    std::vector<Record> back;
    EXPECT_EQ(parseRecordStore(image.data(), image.size(), back), RmsParse::Whole);
    EXPECT_EQ(back, records);
    EXPECT_EQ(encodeRecordStore({}), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// ---- opening

TEST_F(RecordStoreTest, OpenFindsCreatesOrRefuses) {
    EXPECT_EQ(thrown([&] { callNative(vm, kOpen, {str("XF48410"), I(0)}); }),
              "javax.microedition.rms.RecordStoreNotFoundException: XF48410");
    EXPECT_EQ(thrown([&] { callNative(vm, kOpen, {R(nullptr), I(1)}); }), kNpe);

    RecordStoreObj* rs = open("XF48410", true);
    EXPECT_EQ(rs->cls->name, "javax/microedition/rms/RecordStore");
    EXPECT_EQ(objectBytes(rs), 48u);
    EXPECT_EQ(count(rs), 0);
    EXPECT_EQ(nextId(rs), 1);
    // A new store is not written until a close after a change.
    EXPECT_FALSE(fs::exists(fileOf("XF48410.rms")));
    close(rs);
    EXPECT_FALSE(fs::exists(fileOf("XF48410.rms")));
    EXPECT_EQ(thrown([&] { callNative(vm, kOpen, {str("XF48410"), I(0)}); }),
              "javax.microedition.rms.RecordStoreNotFoundException: XF48410");

    // An existing store opens the same with or without creation.
    writeText(fileOf("_k.rms"), u32(1) + u32(2) + "hi");
    EXPECT_EQ(all(open("_k", false)), std::vector<std::string>{"hi"});
    EXPECT_EQ(all(open("_k", true)), std::vector<std::string>{"hi"});
}

TEST_F(RecordStoreTest, EveryOpenIsItsOwnStoreAndTheLastCloseWins) {
    RecordStoreObj* a = open("_o");
    RecordStoreObj* b = open("_o");
    EXPECT_NE(a, b);
    add(a, "from a");
    EXPECT_EQ(count(b), 0);
    add(b, "from b");
    add(b, "and more");
    close(b);
    close(a);
    EXPECT_EQ(readText(fileOf("_o.rms")), u32(1) + u32(6) + "from a");
}

// ---- records

TEST_F(RecordStoreTest, RecordsAreCopiesWithIdsOneToN) {
    RecordStoreObj* rs = open("_s");
    Array* source = bytes("abcd");
    EXPECT_EQ(callNative(vm, kAdd, {R(rs), R(source), I(0), I(4)}).i, 1);
    EXPECT_EQ(add(rs, "second"), 2);
    EXPECT_EQ(count(rs), 2);
    EXPECT_EQ(nextId(rs), 3);

    // Neither the caller's array nor a returned one aliases the record.
    source->data()[0] = 'X';
    auto* got = static_cast<Array*>(callNative(vm, kGet, {R(rs), I(1)}).ref);
    got->data()[1] = 'Y';
    EXPECT_EQ(get(rs, 1), "abcd");

    set(rs, 2, "a longer second record");
    EXPECT_EQ(callNative(vm, kSize, {R(rs), I(2)}).i, 22);
    set(rs, 1, "");  // setRecord(1, data, 0, 0) empties it
    EXPECT_EQ(callNative(vm, kSize, {R(rs), I(1)}).i, 0);
    EXPECT_EQ(count(rs), 2);
    close(rs);
    EXPECT_EQ(readText(fileOf("_s.rms")), u32(2) + u32(0) + u32(22) + "a longer second record");
}

TEST_F(RecordStoreTest, BadRecordIdsAreInvalid) {
    // The trailing bytes would vanish if a close rewrote the file.
    const std::string original = u32(2) + u32(3) + "one" + u32(3) + "two" + "tail";
    writeText(fileOf("_w.rms"), original);
    RecordStoreObj* rs = open("_w", false);
    for (int id : {0, -1, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(thrown([&] { callNative(vm, kGet, {R(rs), I(id)}); }), kInvalidId);
        EXPECT_EQ(thrown([&] { callNative(vm, kSize, {R(rs), I(id)}); }), kInvalidId);
        // The id is checked before the arguments.
        EXPECT_EQ(thrown([&] { callNative(vm, kSet, {R(rs), I(id), R(nullptr), I(-1), I(5)}); }), kInvalidId);
    }
    // A failed call changes nothing, so closing writes nothing.
    close(rs);
    EXPECT_EQ(readText(fileOf("_w.rms")), original);
}

TEST_F(RecordStoreTest, ArgumentChecksOfAddAndSet) {
    struct Case {
        bool withData;  // a 4-byte array, or null
        int32_t offset, count;
        const char* thrown;  // "" when the call succeeds with an empty or 'bc' record
    };
    const Case cases[] = {
        {false, 0, 0, ""},        {false, 7, 0, ""},        {true, 4, 0, ""},      {true, 1, 2, ""},
        {false, 0, 1, kNpe},      {false, -1, 0, kAioobe},  {true, -1, 0, kAioobe}, {true, 0, -1, kAioobe},
        {true, 2, 3, kAioobe},    {true, 5, 0, kAioobe},    {true, INT_MAX, 1, kAioobe},
        {true, 1, INT_MAX, kAioobe},
    };
    RecordStoreObj* rs = open("_c");
    add(rs, "keep");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withData << " " << c.offset << " " << c.count);
        Value data = R(c.withData ? bytes("abcd") : nullptr);
        const int before = count(rs);
        std::string got = thrown([&] { callNative(vm, kAdd, {R(rs), data, I(c.offset), I(c.count)}); });
        EXPECT_EQ(got, c.thrown);
        EXPECT_EQ(count(rs), before + (got.empty() ? 1 : 0));
        got = thrown([&] { callNative(vm, kSet, {R(rs), I(1), data, I(c.offset), I(c.count)}); });
        EXPECT_EQ(got, c.thrown);
        EXPECT_EQ(get(rs, 1), got.empty() ? (c.count ? "bc" : "") : "keep");
        if (got.empty()) set(rs, 1, "keep");
    }
    // A null store is a NullPointerException everywhere but close.
    struct NullCall {
        const char* key;
        std::vector<Value> args;
    };
    const NullCall nullCalls[] = {
        {kAdd, {R(nullptr), R(bytes("a")), I(0), I(1)}},
        {kSet, {R(nullptr), I(1), R(bytes("a")), I(0), I(1)}},
        {kGet, {R(nullptr), I(1)}},
        {kSize, {R(nullptr), I(1)}},
        {kCount, {R(nullptr)}},
        {kNextId, {R(nullptr)}},
    };
    for (const NullCall& c : nullCalls) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(thrown([&] {
                      std::vector<Value> a = c.args;
                      Value res;
                      vm.natives.at(c.key)(vm, a.data(), &res);
                  }),
                  kNpe);
    }
    EXPECT_EQ(thrown([&] { callNative(vm, kClose, {R(nullptr)}); }), "");
}

// ---- closing

TEST_F(RecordStoreTest, CloseWritesOnlyAfterAChangeAndOnlyOnce) {
    // Trailing bytes after the last record would vanish from a rewritten
    // file: they show whether a close wrote.
    const std::string original = u32(1) + u32(3) + "old" + "tail";
    writeText(fileOf("XF48626.rms"), original);
    RecordStoreObj* rs = open("XF48626", false);
    EXPECT_EQ(get(rs, 1), "old");
    close(rs);
    EXPECT_EQ(readText(fileOf("XF48626.rms")), original);

    rs = open("XF48626", false);
    set(rs, 1, "new");
    close(rs);
    EXPECT_EQ(readText(fileOf("XF48626.rms")), u32(1) + u32(3) + "new");

    // After the close the data still reads, changes stay in memory, and
    // neither a second close nor anything else writes them.
    EXPECT_EQ(get(rs, 1), "new");
    EXPECT_EQ(add(rs, "lost"), 2);
    EXPECT_EQ(count(rs), 2);
    close(rs);
    EXPECT_EQ(readText(fileOf("XF48626.rms")), u32(1) + u32(3) + "new");
    EXPECT_EQ(all(open("XF48626", false)), std::vector<std::string>{"new"});
}

TEST_F(RecordStoreTest, AQuitWritesOnlyStoresLeftOpenWithChanges) {
    const std::string tail = u32(1) + u32(3) + "old" + "tail";  // a rewrite drops the tail
    writeText(fileOf("untouched.rms"), tail);
    writeText(fileOf("closed.rms"), tail);
    open("untouched", false);
    RecordStoreObj* changed = open("changed");
    add(changed, "kept");
    RecordStoreObj* closed = open("closed", false);
    close(closed);
    add(closed, "after close");  // never written, as with close

    EXPECT_EQ(flushOpenRecordStores(vm), 0);
    EXPECT_EQ(readText(fileOf("changed.rms")), u32(1) + u32(4) + "kept");
    EXPECT_EQ(readText(fileOf("untouched.rms")), tail);
    EXPECT_EQ(readText(fileOf("closed.rms")), tail);
    // The store stays open and usable; its next close has nothing to write.
    EXPECT_TRUE(changed->isOpen);
    EXPECT_FALSE(changed->dirty);
    add(changed, "more");
    close(changed);
    EXPECT_EQ(readText(fileOf("changed.rms")), u32(2) + u32(4) + "kept" + u32(4) + "more");
}

TEST_F(RecordStoreTest, AQuitThatCannotWriteCountsTheStoreAndKeepsItChanged) {
    RecordStoreObj* rs = open("slots");
    add(rs, "data");
    fs::remove_all(rmsDir());
    writeText(rmsDir(), "a file where the directory was");
    EXPECT_EQ(flushOpenRecordStores(vm), 1);
    EXPECT_TRUE(rs->dirty);
}

// ---- deleting

TEST_F(RecordStoreTest, DeleteRemovesTheFileAndIgnoresAMissingOne) {
    RecordStoreObj* rs = open("XF48627");
    add(rs, "x");
    close(rs);
    ASSERT_TRUE(fs::exists(fileOf("XF48627.rms")));
    callNative(vm, kDelete, {str("XF48627")});
    EXPECT_FALSE(fs::exists(fileOf("XF48627.rms")));
    EXPECT_EQ(thrown([&] { callNative(vm, kOpen, {str("XF48627"), I(0)}); }),
              "javax.microedition.rms.RecordStoreNotFoundException: XF48627");
    EXPECT_EQ(thrown([&] { callNative(vm, kDelete, {str("never there")}); }), "");
    EXPECT_EQ(thrown([&] { callNative(vm, kDelete, {R(nullptr)}); }), kNpe);

    // A store open while its file is deleted still writes it at its close.
    rs = open("XF48627");
    add(rs, "y");
    callNative(vm, kDelete, {str("XF48627")});
    close(rs);
    EXPECT_EQ(readText(fileOf("XF48627.rms")), u32(1) + u32(1) + "y");
}

// A store that cannot be removed is reported: the next open would
// otherwise read the old save again.
TEST_F(RecordStoreTest, DeleteThatFailsIsReported) {
    fs::create_directories(fileOf("XF48628.rms") / "inside");
    EXPECT_EQ(thrown([&] { callNative(vm, kDelete, {str("XF48628")}); }),
              "javax.microedition.rms.RecordStoreException: cannot delete record store XF48628: Is a directory");
    EXPECT_TRUE(fs::is_directory(fileOf("XF48628.rms") / "inside"));
}

// ---- damaged files

TEST_F(RecordStoreTest, TruncatedFilesKeepWhatTheyHold) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"count cut short", "\x02\x00"s, {}},
        {"count of zero with trailing bytes", u32(0) + "junk", {}},
        {"five announced, two held", u32(5) + u32(1) + "a" + u32(2) + "bc", {"a", "bc"}},
        {"length cut short", u32(2) + u32(1) + "a" + "\x05\x00"s, {"a"}},
        {"bytes cut short keep their length as zeros", u32(2) + u32(1) + "a" + u32(6) + "xyz", {"a", "xyz\0\0\0"s}},
        {"largest count", u32(0xFFFFFFFF) + u32(1) + "z", {"z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(fileOf("cut.rms"), c.file);
        RecordStoreObj* rs = open("cut", false);
        EXPECT_EQ(all(rs), c.records);
        close(rs);
        EXPECT_EQ(readText(fileOf("cut.rms")), c.file);  // opening never rewrites
    }
}

// A length that no save could have is a damaged file: the open fails and
// the file is left for the player to restore, never replaced by an empty
// store at the next close.
TEST_F(RecordStoreTest, MalformedFilesAreRefusedAndKept) {
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"length beyond any byte array", u32(1) + u32(0xFFFFFFFF) + "abc"},
        {"length of 2^31", u32(2) + u32(1) + "a" + u32(0x80000000) + "abc"},
        {"length far beyond the file", u32(1) + u32(0x7FFFFFFF) + "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(fileOf("XF48338.rms"), c.file);
        for (int create : {0, 1}) {
            EXPECT_EQ(thrown([&] { callNative(vm, kOpen, {str("XF48338"), I(create)}); }),
                      "javax.microedition.rms.RecordStoreException: malformed record store XF48338");
        }
        EXPECT_EQ(readText(fileOf("XF48338.rms")), c.file);
    }
}

TEST_F(RecordStoreTest, UnreadableStoreIsNotReplacedByAnEmptyOne) {
    fs::create_directories(fileOf("sktAudioVolume.rms"));
    EXPECT_EQ(thrown([&] { callNative(vm, kOpen, {str("sktAudioVolume"), I(0)}); }),
              "javax.microedition.rms.RecordStoreNotFoundException: sktAudioVolume");
    EXPECT_EQ(thrown([&] { callNative(vm, kOpen, {str("sktAudioVolume"), I(1)}); }),
              "javax.microedition.rms.RecordStoreException: cannot read record store sktAudioVolume: Is a directory");
    EXPECT_TRUE(fs::is_directory(fileOf("sktAudioVolume.rms")));
}

// Something planted in place of a save (a FIFO, which would block the
// open while the game holds the global lock, or a link to a file
// elsewhere) is refused like an unreadable save, at once, and kept.
TEST_F(RecordStoreTest, OnlyRegularFilesAreRead) {
    fs::create_directories(rmsDir());
    ASSERT_EQ(mkfifo(fileOf("pipe.rms").c_str(), 0600), 0);
    writeText(rmsDir().parent_path() / "elsewhere", "\1\0\0\0\1\0\0\0x"s);
    fs::create_symlink(rmsDir().parent_path() / "elsewhere", fileOf("link.rms"));
    struct Case {
        const char* name;
        const char* thrown;
    } cases[] = {
        {"pipe", "javax.microedition.rms.RecordStoreException: cannot read record store pipe: Invalid argument"},
        {"link", "javax.microedition.rms.RecordStoreException: cannot read record store link: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrown([&] { callNative(vm, kOpen, {str(c.name), I(1)}); }), c.thrown);
    }
    EXPECT_TRUE(fs::is_fifo(fileOf("pipe.rms")));
    EXPECT_TRUE(fs::is_symlink(fileOf("link.rms")));
}

// ---- names

TEST_F(RecordStoreTest, NamesStayInsideTheDirectory) {
    struct Case {
        std::string name;
        const char* file;
    };
    const Case cases[] = {
        {"../escape", "..%2Fescape.rms"},
        {"../../../../tmp/escape", "..%2F..%2F..%2F..%2Ftmp%2Fescape.rms"},
        {"/absolute", "%2Fabsolute.rms"},
        {"a/b", "a%2Fb.rms"},
        {"a%2Fb", "a%252Fb.rms"},  // the escape character is escaped too: no two names share a file
        {"back\\slash", "back%5Cslash.rms"},
        {"nul\0/../x"s, "nul%00%2F..%2Fx.rms"},
        {"tab\tnew\nline\x7F", "tab%09new%0Aline%7F.rms"},
        {"..", "...rms"},
        {"café ☕", "café ☕.rms"},
        {"_k", "_k.rms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(recordStoreFileName(c.name), c.file);
        RecordStoreObj* rs = open(c.name);
        add(rs, c.name);
        close(rs);
        EXPECT_EQ(readText(fileOf(c.file)), u32(1) + u32(uint32_t(c.name.size())) + c.name);
        EXPECT_EQ(all(open(c.name, false)), std::vector<std::string>{c.name});
    }
    // Nothing was written anywhere but in the record-store directory.
    std::vector<std::string> outside;
    for (const auto& e : fs::recursive_directory_iterator(home.path))
        if (!e.is_directory() && e.path().parent_path() != rmsDir()) outside.push_back(e.path().string());
    EXPECT_EQ(outside, std::vector<std::string>{});
    EXPECT_EQ(listing().size(), std::size(cases));
    EXPECT_FALSE(fs::exists("/tmp/escape.rms"));

    for (const Case& c : cases) {
        callNative(vm, kDelete, {str(c.name)});
        EXPECT_FALSE(fs::exists(fileOf(c.file))) << c.file;
    }
}

// ---- saves that fail

// The write runs into the file-size limit half-way: the old save must come
// through whole, no partial file may be left behind, and the store stays
// open and changed so that closing again saves it.
TEST_F(RecordStoreTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old = u32(1) + u32(4) + "old!";
    writeText(fileOf("XF48411.rms"), old);
    RecordStoreObj* rs = open("XF48411", false);
    const std::string big(4000, 'N');
    set(rs, 1, big);

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string got = thrown([&] { close(rs); });
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(got, "javax.microedition.rms.RecordStoreException: cannot write record store XF48411: File too large");
    EXPECT_EQ(readText(fileOf("XF48411.rms")), old);
    EXPECT_EQ(hostWindow().osdMessage, translation(38));  // and the player sees it
    hostWindow().osdMessage.clear();
    EXPECT_EQ(listing(), std::vector<std::string>{"XF48411.rms"});
    EXPECT_TRUE(rs->isOpen);
    EXPECT_TRUE(rs->dirty);

    close(rs);
    EXPECT_EQ(readText(fileOf("XF48411.rms")), u32(1) + u32(4000) + big);
    EXPECT_FALSE(rs->isOpen);
    EXPECT_EQ(listing(), std::vector<std::string>{"XF48411.rms"});
}

// With no usable record-store directory a store still opens (empty), but
// its save is reported instead of vanishing.
TEST_F(RecordStoreTest, ASaveWithNowhereToGoIsReported) {
    writeText(home.path / "ember_saga" / "rms", "not a directory");
    RecordStoreObj* rs = open("_k");
    add(rs, "level 9");
    EXPECT_EQ(thrown([&] { close(rs); }),
              "javax.microedition.rms.RecordStoreException: cannot write record store _k: Not a directory");
    EXPECT_EQ(readText(home.path / "ember_saga" / "rms"), "not a directory");
}

// ---- from Java

TEST_F(RecordStoreTest, AGameSavesAndLoadsThroughTheInterpreter) {
    EXPECT_EQ(TestVM::str(t.call("RmsProbe", "saveThenLoad:(Ljava/lang/String;)Ljava/lang/String;", {str("XF48409")})),
              "2 3 [-40] [20,30]");
    EXPECT_EQ(readText(fileOf("XF48409.rms")), u32(2) + u32(1) + "\xD8" + u32(2) + "\x14\x1E");
    EXPECT_EQ(TestVM::str(t.call("RmsProbe", "openMissing:(Ljava/lang/String;)Ljava/lang/String;", {str("XF48410")})),
              "not found: XF48410");
    EXPECT_EQ(TestVM::str(t.call("RmsProbe", "readPastTheEnd:(Ljava/lang/String;)Ljava/lang/String;", {str("_c")})),
              "invalid id");
}

}  // namespace
