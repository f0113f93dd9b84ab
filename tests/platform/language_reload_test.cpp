// The live language patch on objects shaped like the game's (see
// tests/java/game): text tables in statics and in single objects, item
// names, the current map, the lock, and a VM without the game's classes.

#include <iterator>

#include "platform/game_fixture.h"
#include "platform/host_fixture.h"

using namespace zr;
using namespace zr::test;

namespace {

class ReloadTest : public HostTest, public GameVM {
protected:
    void TearDown() override { g_display = nullptr; }

    static void file(const std::string& path, const std::string& content) { writeText("lang/en/" + path, content); }
};

using Texts = std::vector<std::string>;

TEST_F(ReloadTest, TablesInStaticsAndObjectsSwitchWithTheLanguage) {
    struct Static {
        const char* cls;
        const char* key;
        const char* file;
    };
    const Static statics[] = {
        {"as", "a:Le;", "t/com.tdf"},   {"as", "b:Le;", "t/try.tdf"}, {"as", "c:Le;", "t/itmtp.tdf"},
        {"as", "d:Le;", "t/bsk.tdf"},   {"as", "e:Le;", "t/q.tdf"},   {"as", "f:Le;", "t/hero.tdf"},
        {"as", "g:Le;", "t/itmatt.tdf"}, {"as", "h:Le;", "t/help.tdf"}, {"ck", "a:Le;", "t/gm.tdf"},
        {"ck", "b:Le;", "t/bsk.tdf"},   {"o", "a:Le;", "t/shop.tdf"},  {"cm", "a:Le;", "t/bm.tdf"},
        {"r", "a:Le;", "t/nt.tdf"},
    };
    std::vector<Object*> tables;
    for (const Static& s : statics) {
        Object* t = table({"pt one", "pt two"});
        stat(s.cls, s.key).ref = t;
        tables.push_back(t);
        file(s.file, tdf({std::string("en ") + s.file, "second"}));
    }

    // Per-object tables: exact classes only; ck's skill file follows u.a:B.
    Object* cqObj = make("cq");
    field(cqObj, "a:Le;").ref = table({"pt bsm"});
    Object* cqSub = make("cqx");
    field(cqSub, "a:Le;").ref = table({"pt bsm"});
    Object* bvObj = make("bv");
    field(bvObj, "a:Le;").ref = table({"pt rf"});
    Object* ckObj = make("ck");
    field(ckObj, "c:Le;").ref = table({"pt skills"});
    Object* ckEmpty = make("ck");  // no table: left alone
    stat("u", "a:B").i = -2;
    file("t/bsm.tdf", tdf({"en bsm"}));
    file("t/rf.tdf", tdf({"en rf", "extra"}));
    file("t/sk-2.tdf", tdf({"en skills -2"}));
    file("t/sk0.tdf", tdf({"wrong skill set"}));

    Platform::nextLanguage(&vm);
    ASSERT_EQ(Platform::getCurrentLanguage(), "en");

    for (size_t i = 0; i < std::size(statics); i++) {
        const Static& s = statics[i];
        EXPECT_EQ(texts(tables[i]), (Texts{std::string("en ") + s.file, "second"})) << s.cls << "." << s.key;
        EXPECT_EQ(field(tables[i], "a:S").i, 2);
    }
    EXPECT_EQ(texts(field(cqObj, "a:Le;").ref), Texts{"en bsm"});
    EXPECT_EQ(texts(field(cqSub, "a:Le;").ref), Texts{"pt bsm"});
    EXPECT_EQ(texts(field(bvObj, "a:Le;").ref), (Texts{"en rf", "extra"}));
    EXPECT_EQ(field(field(bvObj, "a:Le;").ref, "a:S").i, 2);
    EXPECT_EQ(texts(field(ckObj, "c:Le;").ref), Texts{"en skills -2"});
    EXPECT_EQ(field(ckEmpty, "c:Le;").ref, nullptr);
    EXPECT_EQ(hostWindow().osdMessage, "Idioma: English");
}

TEST_F(ReloadTest, ByteArraysAreRefilledWhereTheyFit) {
    Object* t = table({"a longer old text", "old", "kept"});
    stat("r", "a:Le;").ref = t;
    Array* before0 = static_cast<Array*>(entries(t)->refs()[0]);
    Array* before1 = static_cast<Array*>(entries(t)->refs()[1]);
    Array* arrayBefore = entries(t);
    file("t/nt.tdf", tdf({"short", "much longer text", "new"}));

    Platform::nextLanguage(&vm);
    // Same count: the same entry array; a text that fits reuses its byte[].
    EXPECT_EQ(entries(t), arrayBefore);
    EXPECT_EQ(entries(t)->refs()[0], before0);
    EXPECT_EQ(before0->length, 5);
    EXPECT_NE(entries(t)->refs()[1], before1);
    EXPECT_EQ(texts(t), (Texts{"short", "much longer text", "new"}));
}

TEST_F(ReloadTest, ShortOrMalformedTablesStopAtTheFirstEntryThatDoesNotFit) {
    struct Case {
        const char* name;
        std::string file;
        Texts before;
        Texts after;
        int count;
        bool sameArray;
    };
    std::string twoOfFour = tdf({"n0", "n1"});
    twoOfFour[0] = 4;
    std::string twoOfThree = twoOfFour;
    twoOfThree[0] = 3;
    std::string cut = tdf({"n0", "n1", "n2"});
    cut.resize(cut.size() - 1);  // the last text is one byte short
    std::string halfLength = tdf({"n0"}) + char(0);
    halfLength[0] = 2;
    const Case cases[] = {
        // More announced than present: a new array of the new count, filled
        // as far as the file goes.
        {"count beyond entries", twoOfFour, {"o0", "o1", "o2"}, {"n0", "n1", "<null>", "<null>"}, 4, false},
        {"same count", twoOfThree, {"o0", "o1", "o2"}, {"n0", "n1", "o2"}, 3, true},
        {"text cut short", cut, {"o0", "o1", "o2"}, {"n0", "n1", "o2"}, 3, true},
        {"length cut short", halfLength, {"o0", "o1"}, {"n0", "o1"}, 2, true},
        {"count only", std::string(1, char(0)), {"o0"}, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().language = "pt";
        Object* t = table(c.before);
        Array* arr = entries(t);
        stat("cm", "a:Le;").ref = t;
        file("t/bm.tdf", c.file);
        Platform::nextLanguage(&vm);
        EXPECT_EQ(field(t, "a:S").i, c.count);
        EXPECT_EQ(entries(t)->length, c.count);
        EXPECT_EQ(entries(t) == arr, c.sameArray);
        EXPECT_EQ(texts(t), c.after);
    }
}

TEST_F(ReloadTest, AMissingFileLeavesItsTableAndTheRestGoesOn) {
    Object* missing = table({"pt com"});
    stat("as", "a:Le;").ref = missing;
    Object* present = table({"pt nt"});
    stat("r", "a:Le;").ref = present;
    file("t/nt.tdf", tdf({"en nt"}));
    // A static that is not a table object is passed over.
    stat("as", "b:Le;").ref = bytes("not a table");

    Platform::nextLanguage(&vm);
    EXPECT_EQ(texts(missing), Texts{"pt com"});
    EXPECT_EQ(texts(present), Texts{"en nt"});
    EXPECT_EQ(text(stat("as", "b:Le;").ref), "not a table");
}

// An item file entry: 4 unused bytes, name length and name, then the
// description length and description (either may be left out or cut).
std::string itemEntry(const std::string& body) {
    std::string out;
    out += char(body.size() >> 8);
    out += char(body.size() & 0xFF);
    return out + body;
}

TEST_F(ReloadTest, ItemNamesAndDescriptions) {
    const std::string full = std::string("\1\2\3\4") + char(5) + "Sword" + char(9) + "Sharp one";
    const std::string nameOnly = std::string("\1\2\3\4") + char(4) + "Bow!";
    const std::string descPastEnd = std::string("\1\2\3\4") + char(3) + "Axe" + char(20) + "cut";
    const std::string namePastEnd = std::string("\1\2\3\4") + char(30) + "Mace";
    const std::string tooShort = "\1\2\3\4";
    file("itm/03", itemEntry(full) + itemEntry(nameOnly) + itemEntry(descPastEnd) + itemEntry(namePastEnd) +
                       itemEntry(tooShort) + itemEntry(full).substr(0, 6));
    file("itm/12", itemEntry("xxxxxxx") + itemEntry(std::string("\0\0\0\0", 4) + char(4) + "Ring" + char(2) + "ok"));

    struct Case {
        const char* name;
        const char* cls;
        int g, h;
        std::string j, k;  // after the switch ("old ..." = unchanged)
    };
    const Case cases[] = {
        {"name and description", "cp", 3, 0, "Sword", "Sharp one"},
        {"subclass", "cpx", 3, 0, "Sword", "Sharp one"},
        {"no description", "cp", 3, 1, "Bow!", ""},
        {"description past the entry", "cp", 3, 2, "Axe", std::string(20, '\0')},
        {"name past the entry", "cp", 3, 3, "old j", "old k"},
        {"entry too short", "cp", 3, 4, "old j", "old k"},
        {"entry cut by the end of file", "cp", 3, 5, "old j", "old k"},
        {"beyond the last entry", "cp", 3, 9, "old j", "old k"},
        {"two-digit file", "cp", 12, 1, "Ring", "ok"},
        {"missing file", "cp", 7, 0, "old j", "old k"},
        {"negative file", "cp", -1, 0, "old j", "old k"},
        {"negative entry", "cp", 3, -3, "old j", "old k"},
    };
    std::vector<Object*> items;
    for (const Case& c : cases) {
        Object* it = make(c.cls);
        field(it, "g:B").i = c.g;
        field(it, "h:B").i = c.h;
        field(it, "j:[B").ref = bytes("old j");
        field(it, "k:[B").ref = bytes("old k");
        items.push_back(it);
    }
    Platform::nextLanguage(&vm);
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        EXPECT_EQ(text(field(items[i], "j:[B").ref), c.j) << c.name;
        // A description that runs past its entry gets its length, no text.
        EXPECT_EQ(text(field(items[i], "k:[B").ref), c.k) << c.name;
    }
}

// A map file: header byte, name, then the parts walked over on the way to
// the texts.
std::string mapFile(const std::string& name, const std::vector<std::string>& texts, int cut = 0) {
    std::string m;
    m += char(0x42);
    m += char(name.size());
    m += name;
    m += char(2) + std::string("xx");                         // block
    m += char(0);                                              // empty block
    m += char(2) + std::string(1, char(3)) + std::string(12, 'g');  // 2 x 3 grid, two bytes a cell
    m += char(2);                                              // two groups
    m += char(1) + std::string(3, 'p');
    m += char(2) + std::string(6, 'p');
    for (int i = 0; i < 4; i++) m += char(i) + std::string(size_t(5 * i), 'l');  // four lists of 5-byte records
    m += char(3) + std::string("bbb");                         // block
    m += char(1) + std::string(3, 't');                        // list of 3-byte records
    m += char(0);                                              // block
    m += char(2) + std::string(6, 't');                        // list of 3-byte records
    m += char(2);                                              // two records
    m += char(1) + std::string(31, 'r');
    m += char(0);
    m += char(texts.size());
    for (const std::string& t : texts) m += char(t.size()) + t;
    m.resize(m.size() - size_t(cut));
    return m;
}

TEST_F(ReloadTest, CurrentMapNameImageAndTexts) {
    Object* map = make("ah");
    field(map, "i:[B").ref = bytes("Vila Velha");
    field(map, "a:Ljavax/microedition/lcdui/Image;").ref = make("ah");  // any object stands for the image
    Array* oldTexts = vm.newRefArray(2);
    stat("ah", "d:[Ljava/lang/Object;").ref = oldTexts;
    stat("u", "a:Lah;").ref = map;
    stat("u", "h:I").i = 7;
    file("m/m/07.m", mapFile("Old Town", {"Hello", "", "Bye"}));

    Platform::nextLanguage(&vm);
    EXPECT_EQ(text(field(map, "i:[B").ref), "Old Town");
    EXPECT_EQ(field(map, "a:Ljavax/microedition/lcdui/Image;").ref, nullptr);
    Array* texts = static_cast<Array*>(stat("ah", "d:[Ljava/lang/Object;").ref);
    ASSERT_NE(texts, oldTexts);
    ASSERT_EQ(texts->length, 3);
    EXPECT_EQ(text(texts->refs()[0]), "Hello");
    EXPECT_EQ(text(texts->refs()[1]), "");
    EXPECT_EQ(text(texts->refs()[2]), "Bye");

    // The same count again: the list is refilled in place; a text cut by
    // the end of the file stops the filling.
    settings().language = "pt";
    file("m/m/07.m", mapFile("Old Town", {"One", "Two", "Three"}, 2));
    Platform::nextLanguage(&vm);
    EXPECT_EQ(stat("ah", "d:[Ljava/lang/Object;").ref, texts);
    EXPECT_EQ(text(texts->refs()[0]), "One");
    EXPECT_EQ(text(texts->refs()[1]), "Two");
    EXPECT_EQ(text(texts->refs()[2]), "Bye");
}

TEST_F(ReloadTest, BrokenMapWalkKeepsTheTextsButRenamesTheMap) {
    Object* map = make("ah");
    field(map, "i:[B").ref = bytes("Vila");
    Array* oldTexts = vm.newRefArray(1);
    stat("ah", "d:[Ljava/lang/Object;").ref = oldTexts;
    stat("u", "a:Lah;").ref = map;
    stat("u", "h:I").i = 3;

    struct Case {
        const char* name;
        std::string file;
        const char* mapName;  // the name is set before the walk to the texts
    };
    const std::string good = mapFile("Cave", {"t"});
    std::string hugeGrid = good;
    hugeGrid[2 + 4 + 3 + 1] = char(200);  // the grid's width: the walk runs off the end
    const Case cases[] = {
        {"walk runs off the data", hugeGrid, "Cave"},
        {"cut before the text count", good.substr(0, good.size() - 3), "Cave"},
        {"name past the end", std::string("\0\x40" "abcdef", 8), "Vila"},
        {"shorter than four bytes", std::string("\0\1" "a", 3), "Vila"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().language = "pt";
        field(map, "i:[B").ref = bytes("Vila");
        file("m/m/03.m", c.file);
        Platform::nextLanguage(&vm);
        EXPECT_EQ(stat("ah", "d:[Ljava/lang/Object;").ref, oldTexts);
        EXPECT_EQ(oldTexts->refs()[0], nullptr);
        EXPECT_EQ(text(field(map, "i:[B").ref), c.mapName);
    }

    // A negative map number reads nothing.
    stat("u", "h:I").i = -1;
    file("m/m/-1.m", good);
    field(map, "i:[B").ref = bytes("Vila");
    settings().language = "pt";
    Platform::nextLanguage(&vm);
    EXPECT_EQ(text(field(map, "i:[B").ref), "Vila");
}

TEST_F(ReloadTest, TakesTheLockOnlyWhenNotHeld) {
    Object* t = table({"pt"});
    stat("r", "a:Le;").ref = t;
    file("t/nt.tdf", tdf({"en"}));
    settings().language = "en";

    // Held by this thread (the options menu's path): no second lock.
    Platform::reloadLanguage(vm);
    EXPECT_TRUE(vm.isGilOwner());
    EXPECT_EQ(texts(t), Texts{"en"});

    // Not held (the F2 path): taken for the patch and given back.
    entries(t)->refs()[0] = bytes("pt");
    tctx = nullptr;
    vm.gilUnlock();
    Platform::reloadLanguage(vm);
    EXPECT_FALSE(vm.isGilOwner());
    vm.gilLock();
    EXPECT_EQ(texts(t), Texts{"en"});
}

TEST(ReloadWithoutGameTest, NothingHappensWithoutTheGameClasses) {
    TempDir dir;
    ScopedCwd cwd(dir.path);
    writeText("lang/en/t/com.tdf", tdf({"en"}));
    writeText("lang/en/m/m/00.m", "garbage");
    TestVM tvm(fixtureDir("platform"));
    const size_t objects = tvm.vm.heap.count();
    const size_t classes = tvm.vm.classes.size();
    settings().language = "en";
    Platform::reloadLanguage(tvm.vm);
    EXPECT_EQ(tvm.vm.heap.count(), objects);
    EXPECT_EQ(tvm.vm.classes.size(), classes);
    EXPECT_TRUE(tvm.vm.isGilOwner());
    settings().language = "pt";
}

}  // namespace
