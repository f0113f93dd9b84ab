// The game's archive: what opens and reads back, what is refused and why,
// and the asset reader over an opened archive.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/jar_archive.h"
#include "platform/platform.h"
#include "support/files.h"

using namespace zr;
using namespace zr::test;

namespace {

std::vector<uint8_t> seed(const char* name) {
    const std::string text = readText(fs::path(ZR_SOURCE_DIR) / "tests/fuzz/corpus/jar" / name);
    return {text.begin(), text.end()};
}

std::string asText(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

std::string readEntry(JarArchive& jar, const std::string& name) {
    std::vector<uint8_t> out;
    return jar.read(name, out) ? asText(out) : "<absent>";
}

// The first occurrence of `what` in `b`; the test stops when there is none.
size_t find(const std::vector<uint8_t>& b, const std::string& what) {
    const std::vector<uint8_t> w(what.begin(), what.end());
    const size_t at = size_t(std::search(b.begin(), b.end(), w.begin(), w.end()) - b.begin());
    if (at + w.size() > b.size()) throw std::runtime_error("fixture lacks " + what);
    return at;
}

}  // namespace

// Stored and deflated entries, a directory entry and a comment after the
// central directory; entries written with data descriptors.
TEST(JarArchive, ReadsEveryFormAGameArchiveComesIn) {
    std::string error;
    std::vector<uint8_t> bytes = seed("stored_deflated_comment.jar");
    auto jar = JarArchive::openMemory(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(jar) << error;
    EXPECT_EQ(jar->names(), (std::vector<std::string>{"META-INF/MANIFEST.MF", "rpg/RPGQuest.class", "t/com.tdf"}));
    EXPECT_EQ(readEntry(*jar, "META-INF/MANIFEST.MF").rfind("Manifest-Version: 1.0\n", 0), 0u);
    EXPECT_EQ(readEntry(*jar, "rpg/RPGQuest.class").substr(0, 4), "\xCA\xFE\xBA\xBE");
    EXPECT_EQ(readEntry(*jar, "t/com.tdf").size(), 300u);
    EXPECT_EQ(readEntry(*jar, "META-INF/"), "<absent>");  // a directory is no file
    EXPECT_EQ(readEntry(*jar, "/t/com.tdf"), "<absent>");  // names are exact
    EXPECT_EQ(readEntry(*jar, "T/COM.TDF"), "<absent>");

    bytes = seed("data_descriptors.jar");
    jar = JarArchive::openMemory(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(jar) << error;
    EXPECT_EQ(readEntry(*jar, "a.png").size(), 204u);
}

TEST(JarArchive, RefusesDamagedTruncatedAndForeignFilesWithTheReason) {
    const std::vector<uint8_t> good = seed("stored_deflated_comment.jar");
    std::vector<uint8_t> damaged = good;
    damaged[find(damaged, "\xCA\xFE\xBA\xBE") + 10] ^= 0x40;  // inside the stored class: its checksum fails
    std::vector<uint8_t> badDirectory = good;
    badDirectory[find(badDirectory, "PK\x05\x06") + 10] = 99;  // the end record counts 99 entries
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(100, 'x');
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"an entry's bytes changed", damaged, "rpg/RPGQuest.class"},
        {"cut in the central directory", {good.begin(), good.end() - 40}, ""},
        {"cut in the middle", {good.begin(), good.begin() + long(good.size() / 2)}, ""},
        {"a wrong entry count", badDirectory, ""},
        {"a picture", {png.begin(), png.end()}, "not a zip archive"},
        {"an empty file", {}, ""},
        {"a zip without a manifest", seed("no_manifest.zip"), "no META-INF/MANIFEST.MF (not a game archive)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(JarArchive::openMemory(c.bytes.data(), c.bytes.size(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }

    std::string error;
    EXPECT_FALSE(JarArchive::open("/nonexistent/game.jar", error));
    EXPECT_FALSE(error.empty());
}

class ArchiveAssetTest : public ::testing::Test {
protected:
    TempDir tmp;
    ScopedCwd cwd{tmp.path};
    ScopedEnv xdg{"XDG_DATA_HOME", tmp.path.c_str()};
    std::string jarPath = (tmp.path / "game.jar").string();
    void SetUp() override {
        const std::vector<uint8_t> bytes = seed("stored_deflated_comment.jar");
        writeText(jarPath, asText(bytes));
        std::string error;
        ASSERT_TRUE(Platform::openGameArchive(jarPath, error)) << error;
    }
    void TearDown() override {
        Platform::closeGameArchive();
        Platform::setLanguage("pt");
    }
};

// The VM asks for "<data dir>/<name>", as it does for a directory.
TEST_F(ArchiveAssetTest, TheDataDirectoryIsReadFromTheArchive) {
    EXPECT_EQ(Platform::gameArchiveEntries(), 3u);
    EXPECT_EQ(asText(Platform::readAsset(jarPath + "/rpg/RPGQuest.class")).substr(0, 4), "\xCA\xFE\xBA\xBE");
    EXPECT_EQ(asText(Platform::readAsset(jarPath + "//rpg/RPGQuest.class")).substr(0, 4), "\xCA\xFE\xBA\xBE");
    EXPECT_TRUE(Platform::readAsset(jarPath + "/rpg/Missing.class").empty());
    EXPECT_TRUE(Platform::readAsset(jarPath + "/META-INF").empty());
    // Files of the host stay on disk, and a file beside the archive is no entry.
    writeText("ui/x.rgba", "host");
    EXPECT_EQ(asText(Platform::readAsset("ui/x.rgba")), "host");
    EXPECT_TRUE(Platform::readAsset(jarPath + "x/rpg/RPGQuest.class").empty());
}

TEST_F(ArchiveAssetTest, TranslatedTextsComeFromTheLanguageDirectoryFirst) {
    writeText("lang/en/t/com.tdf", "english");
    Platform::setLanguage("en");
    EXPECT_EQ(asText(Platform::readAsset(jarPath + "/t/com.tdf")), "english");
    // Portuguese has no file on disk here: the archive's own text.
    Platform::setLanguage("pt");
    EXPECT_EQ(Platform::readAsset(jarPath + "/t/com.tdf").size(), 300u);
    // The redirection does not reach other files of the archive.
    writeText("lang/en/rpg/RPGQuest.class", "not this");
    Platform::setLanguage("en");
    EXPECT_EQ(asText(Platform::readAsset(jarPath + "/rpg/RPGQuest.class")).substr(0, 4), "\xCA\xFE\xBA\xBE");
}
