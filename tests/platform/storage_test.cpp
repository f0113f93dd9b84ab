// Storage directory rules, the settings file and the asset reader.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host_internal.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/files.h"

using namespace zr;
using namespace zr::test;

namespace {

// Copies the raw bytes into a std::string so EXPECT_EQ can compare asset contents with text
// literals and print both on failure; an empty vector gives an empty string.
std::string asText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace

// The three blocks pin the order in which getStorageDir reads the environment. A non-empty
// XDG_DATA_HOME wins even when HOME points nowhere. An empty XDG_DATA_HOME falls through to HOME
// plus .local/share. With XDG unset and HOME empty, a fixed path under /tmp is used. Each
// ScopedEnv block closes before the next one starts, so the variables never leak between cases.
TEST(StorageDir, FollowsTheEnvironmentInOrder) {
    TempDir tmp;
    {
        ScopedEnv xdg("XDG_DATA_HOME", tmp.path.c_str());
        ScopedEnv home("HOME", "/nonexistent-home");
        EXPECT_EQ(Platform::getStorageDir(), tmp.path.string() + "/ember_saga");
        // getStorageDir must create the directory as well as return its name, so the path exists
        // right after the call.
        EXPECT_TRUE(fs::is_directory(tmp.path / "ember_saga"));
    }
    {
        // An empty value counts as unset; the HOME branch is taken just as when the variable is
        // removed with nullptr below.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", tmp.path.c_str());
        EXPECT_EQ(Platform::getStorageDir(), tmp.path.string() + "/.local/share/ember_saga");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "");
        // With neither variable usable, only the returned string is checked, not the directory's
        // creation.
        EXPECT_EQ(Platform::getStorageDir(), "/tmp/ember_saga");
    }
}

TEST(StorageDir, RmsDirIsCreatedWithItsParents) {
    TempDir tmp;
    // XDG_DATA_HOME is removed to force the HOME branch. The rms directory then sits four levels
    // below a home that is still empty, so getRmsDir has to create every missing parent.
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", tmp.path.c_str());
    // Passing nullptr yields the rms subdirectory of the storage directory itself.
    EXPECT_EQ(Platform::getRmsDir(nullptr), tmp.path.string() + "/.local/share/ember_saga/rms");
    EXPECT_TRUE(fs::is_directory(tmp.path / ".local/share/ember_saga/rms"));
    // Saves, settings and tokens are the player's alone.
    for (const char* dir : {".local/share/ember_saga", ".local/share/ember_saga/rms"})
        EXPECT_EQ(fs::status(tmp.path / dir).permissions(), fs::perms::owner_all) << dir;
}

// Fixture pointing XDG_DATA_HOME at a fresh temporary directory, so every load and save touches
// only the one settings file named by file. tmp is declared first, so its path exists when xdg and
// file are initialised from it.
class SettingsTest : public ::testing::Test {
protected:
    TempDir tmp;
    ScopedEnv xdg{"XDG_DATA_HOME", tmp.path.c_str()};
    fs::path file = tmp.path / "ember_saga" / "zr_settings.ini";

    // settings() is one shared object, so each test starts from and leaves the defaults. TearDown
    // also clears the window pointer a test may set, so no later save reads a destroyed SDL
    // window.
    void SetUp() override { resetSettingsToDefaults(); }
    void TearDown() override {
        resetSettingsToDefaults();
        hostWindow().window = nullptr;
    }
    // Writes the file before reading it, so loadSettings always sees exactly this text. Values
    // already in memory that the text does not mention are left as they were.
    void load(const std::string& text) {
        writeText(file, text);
        loadSettings();
    }
};

// Each case loads one file over the defaults and compares every field. The defaults the rows rely
// on are language pt, bezel 2, fps 15, aspect 0, windowed and no saved size (0 by 0).
TEST_F(SettingsTest, ReaderAcceptsOnlyValidValuesPerKey) {
    struct Case {
        const char* text;
        std::string lang;
        int bezel, fps, aspect;
        bool fullscreen;
        int w, h;
    };
    // A refused fps after 30 brings back 15, while a refused bezel or aspect after 0 or 1 keeps
    // the earlier value. Any non-zero fullscreen counts as true. Width and height are judged
    // alone: 200 and 319 are refused, 240 and 400 kept. A line with spaces around '=', an unknown
    // key, a comment, another section or an empty language changes nothing.
    const Case cases[] = {
        {"[Video]\nbezel_mode=1\ntarget_fps=30\naspect_mode=2\nfullscreen=1\nwindow_w=800\nwindow_h=600\n"
         "[Localization]\nlanguage=en\n",
         "en", 1, 30, 2, true, 800, 600},
        {"language=fr\n", "pt", 2, 15, 0, false, 0, 0},
        {"language=pt_br\n", "pt", 2, 15, 0, false, 0, 0},
        {"language=es\nlanguage=it\n", "it", 2, 15, 0, false, 0, 0},  // the later line wins
        {"target_fps=60\n", "pt", 2, 15, 0, false, 0, 0},
        {"target_fps=30\ntarget_fps=7\n", "pt", 2, 15, 0, false, 0, 0},
        {"bezel_mode=-1\nbezel_mode=3\n", "pt", 2, 15, 0, false, 0, 0},
        {"bezel_mode=0\nbezel_mode=3\n", "pt", 0, 15, 0, false, 0, 0},
        {"aspect_mode=1\naspect_mode=5\n", "pt", 2, 15, 1, false, 0, 0},
        {"fullscreen=-4\n", "pt", 2, 15, 0, true, 0, 0},
        {"window_w=200\nwindow_h=400\n", "pt", 2, 15, 0, false, 0, 400},
        {"window_w=240\nwindow_h=319\n", "pt", 2, 15, 0, false, 240, 0},
        {"; comment\n\n[Other]\nunknown=3\nbezel_mode = 1\nlanguage=\n", "pt", 2, 15, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // SetUp resets only once per test, so each row resets again; otherwise a value accepted in
        // one row would show up as the expected default of the next.
        resetSettingsToDefaults();
        load(c.text);
        EXPECT_EQ(settings().language, c.lang);
        EXPECT_EQ(settings().bezelMode, c.bezel);
        EXPECT_EQ(settings().targetFps, c.fps);
        EXPECT_EQ(settings().aspectMode, c.aspect);
        EXPECT_EQ(settings().fullscreen, c.fullscreen);
        EXPECT_EQ(settings().savedWinW, c.w);
        EXPECT_EQ(settings().savedWinH, c.h);
    }
}

// No file exists yet in the fresh directory, so loadSettings finds nothing and must leave even a
// value set in memory, bezel 1, untouched.
TEST_F(SettingsTest, MissingFileKeepsDefaults) {
    settings().bezelMode = 1;
    loadSettings();
    EXPECT_EQ(settings().bezelMode, 1);
    EXPECT_EQ(settings().language, "pt");
}

TEST_F(SettingsTest, WrittenInTheFixedFormAndReadBack) {
    settings().bezelMode = 0;
    settings().targetFps = 30;
    settings().aspectMode = 1;
    settings().language = "es";
    settings().savedWinW = 1024;
    settings().savedWinH = 768;
    saveSettings();
    // The expected text fixes the section order, the key order within [Video] and the bare
    // key=value form with no spaces.
    EXPECT_EQ(readText(file),
              "[Video]\nbezel_mode=0\ntarget_fps=30\naspect_mode=1\nfullscreen=0\nwindow_w=1024\nwindow_h=768\n"
              "[Localization]\nlanguage=es\n");
    // saveSettings writes through a temporary file beside the target. Once the save succeeds that
    // file must be gone, which the leftover-file tests below depend on.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    resetSettingsToDefaults();
    loadSettings();
    EXPECT_EQ(settings().bezelMode, 0);
    EXPECT_EQ(settings().targetFps, 30);
    EXPECT_EQ(settings().aspectMode, 1);
    EXPECT_EQ(settings().language, "es");
    EXPECT_EQ(settings().savedWinW, 1024);
}

// What a player wrote, untouched, comes back byte for byte: a file of the
// built-in choices gains no section, and the [Keys] lines (comments and
// unknown names too) are kept as written, whatever their names clash with.
TEST_F(SettingsTest, FilesComeBackByteForByte) {
    const std::string plain =
        "[Video]\nbezel_mode=1\ntarget_fps=30\naspect_mode=0\nfullscreen=0\nwindow_w=800\nwindow_h=600\n"
        "[Localization]\nlanguage=en\n";
    // The [Keys] block holds a comment, an unknown key name, and keys named fullscreen and
    // language that clash with setting names in other sections.
    const std::string keys = plain +
                             "[Keys]\n; mine\nfire=Return,Space,Bogus\nfullscreen=F3\nlanguage=F12\n"
                             "previous_potion=Comma,[\n";
    for (const std::string& text : {plain, keys}) {
        resetSettingsToDefaults();
        load(text);
        // fullscreen=F3 and language=F12 under [Keys] must not reach the [Video] and
        // [Localization] values, so the reader tells the sections apart.
        EXPECT_TRUE(settings().fullscreen == false && settings().language == "en");  // [Keys] names read nothing else
        saveSettings();
        EXPECT_EQ(readText(file), text);
    }
    // After the second pass, keyLines holds the five lines below [Keys]: the comment and the four
    // bindings.
    EXPECT_EQ(settings().keyLines.size(), 5u);
    load(plain);  // a reload forgets lines the file no longer has
    EXPECT_TRUE(settings().keyLines.empty());
}

// Only exact lowercase names map to a filter, after a trailing CR is dropped. Upper case, a
// number, an empty value or an unknown name all give nearest. The bicubic row shows that an
// unknown later line resets to nearest rather than keeping the earlier linear.
TEST_F(SettingsTest, ScaleFilterNamesAndUnknownValues) {
    const struct {
        const char* text;
        int filter;
    } cases[] = {
        {"", kScaleNearest},
        {"[Video]\nscale_filter=linear\n", kScaleLinear},
        {"scale_filter=nearest\n", kScaleNearest},
        {"scale_filter=integer\r\n", kScaleInteger},
        {"scale_filter=integer\nscale_filter=linear\n", kScaleLinear},  // the later line wins
        {"scale_filter=linear\nscale_filter=bicubic\n", kScaleNearest},  // unknown: the default
        {"scale_filter=LINEAR\n", kScaleNearest},
        {"scale_filter=2\n", kScaleNearest},
        {"scale_filter=\n", kScaleNearest},
    };
    for (const auto& c : cases) {
        resetSettingsToDefaults();
        load(c.text);
        EXPECT_EQ(settings().scaleFilter, c.filter) << c.text;
    }
}

// A file as the program wrote it before the scale filter existed comes back
// byte for byte when nothing is changed; a chosen filter is written and read
// back, and the default one drops its line again.
TEST_F(SettingsTest, UntouchedFilesRoundTripAndOnlyAChosenFilterIsWritten) {
    // The first file has no window size, and its absent lines must stay absent. The second has a
    // size and fullscreen, and the third a [Cloud] section. None has a scale_filter line, since
    // nearest, the default, is never written.
    const char* const files[] = {
        "[Video]\nbezel_mode=2\ntarget_fps=15\naspect_mode=0\nfullscreen=0\n[Localization]\nlanguage=pt\n",
        "[Video]\nbezel_mode=0\ntarget_fps=30\naspect_mode=1\nfullscreen=1\nwindow_w=1024\nwindow_h=768\n"
        "[Localization]\nlanguage=it\n",
        "[Video]\nbezel_mode=1\ntarget_fps=15\naspect_mode=2\nfullscreen=0\nwindow_w=800\nwindow_h=600\n"
        "[Localization]\nlanguage=en\n[Cloud]\nclient_id=id\nclient_secret=s\noauth_url=http://127.0.0.1:1\n"
        "drive_url=https://www.googleapis.com\nverification_url=https://www.google.com/device\n",
    };
    for (const char* text : files) {
        resetSettingsToDefaults();
        load(text);
        saveSettings();
        EXPECT_EQ(readText(file), text);
    }

    // For each non-default filter, the line is expected right after window_h and before
    // [Localization]. It is named through kScaleFilterNames indexed by the filter value. It must
    // read back, and returning to nearest must reproduce files[1] exactly.
    for (int filter : {kScaleLinear, kScaleInteger}) {
        resetSettingsToDefaults();
        load(files[1]);
        settings().scaleFilter = filter;
        saveSettings();
        const std::string written = readText(file);
        EXPECT_NE(written.find(std::string("window_h=768\nscale_filter=") + kScaleFilterNames[filter] +
                               "\n[Localization]\n"),
                  std::string::npos)
            << written;
        resetSettingsToDefaults();
        // No load() here: loadSettings reads the file that saveSettings has just produced.
        loadSettings();
        EXPECT_EQ(settings().scaleFilter, filter);
        settings().scaleFilter = kScaleNearest;
        saveSettings();
        EXPECT_EQ(readText(file), files[1]);
    }
}

// All defaults: savedWinW and savedWinH are 0, so neither window line is written.
TEST_F(SettingsTest, WindowSizeLinesOmittedWithoutASize) {
    saveSettings();
    EXPECT_EQ(readText(file),
              "[Video]\nbezel_mode=2\ntarget_fps=15\naspect_mode=0\nfullscreen=0\n[Localization]\nlanguage=pt\n");
}

// A real hidden 1280x720 window is placed in hostWindow() so saveSettings has a window to measure.
// Video is started and stopped inside the test so nothing is left running for later tests.
TEST_F(SettingsTest, FullscreenSavesTheRememberedWindowedSize) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    hostWindow().window = w;

    settings().savedWinW = 800;
    settings().savedWinH = 600;
    settings().fullscreen = true;
    saveSettings();
    // Fullscreen writes the remembered 800x600, not the window's 1280x720.
    EXPECT_NE(readText(file).find("fullscreen=1\nwindow_w=800\nwindow_h=600\n"), std::string::npos);

    // A remembered size of 0 by 0 while fullscreen drops both size lines.
    settings().savedWinW = settings().savedWinH = 0;
    saveSettings();
    EXPECT_EQ(readText(file).find("window_w"), std::string::npos);

    // Windowed: the window's own size is what counts.
    settings().fullscreen = false;
    saveSettings();
    EXPECT_NE(readText(file).find("fullscreen=0\nwindow_w=1280\nwindow_h=720\n"), std::string::npos);

    // The pointer is cleared before the window is destroyed, so the host never holds a dangling
    // window.
    hostWindow().window = nullptr;
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SettingsTest, CloudSectionOnlyWhenConfiguredAndPrivate) {
    // Untouched cloud settings leave the file as before (checked above);
    // configured ones are written, read back whole, and the file that now
    // holds the client secret is the owner's alone.
    settings().cloudClientId = "123-abc.apps.example.com";
    settings().cloudClientSecret = "GOCSPX-secret value";
    settings().cloudOauthUrl = "http://127.0.0.1:9/oauth";
    saveSettings();
    // Only the id, secret and oauth URL were set, yet the drive and verification lines follow with
    // their default values: once anything is configured, the whole section is written.
    const std::string text = readText(file);
    EXPECT_NE(text.find("[Cloud]\nclient_id=123-abc.apps.example.com\nclient_secret=GOCSPX-secret value\n"
                        "oauth_url=http://127.0.0.1:9/oauth\ndrive_url=https://www.googleapis.com\n"
                        "verification_url=https://www.google.com/device\n"),
              std::string::npos)
        << text;
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // Only the owner's read and write bits may be set on the file holding the secret.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // After the reset the id is empty and the oauth URL is back to its default, which shows the
    // values checked next come from the file.
    resetSettingsToDefaults();
    EXPECT_EQ(settings().cloudClientId, "");
    EXPECT_EQ(settings().cloudOauthUrl, "https://oauth2.googleapis.com");
    loadSettings();
    EXPECT_EQ(settings().cloudClientId, "123-abc.apps.example.com");
    EXPECT_EQ(settings().cloudClientSecret, "GOCSPX-secret value");
    EXPECT_EQ(settings().cloudOauthUrl, "http://127.0.0.1:9/oauth");
    EXPECT_EQ(settings().cloudDriveUrl, "https://www.googleapis.com");

    // Empty endpoint lines keep the defaults; CRLF line ends are dropped.
    load("client_id=abc\r\noauth_url=\ndrive_url=http://127.0.0.1:1\r\n");
    EXPECT_EQ(settings().cloudClientId, "abc");
    // load() does not reset first, so the empty oauth_url leaves the value already in memory from
    // the previous file, not the built-in default.
    EXPECT_EQ(settings().cloudOauthUrl, "http://127.0.0.1:9/oauth");
    EXPECT_EQ(settings().cloudDriveUrl, "http://127.0.0.1:1");
}

TEST_F(SettingsTest, AudioValuesAreClampedOrReadAsDefault) {
    struct Case {
        const char* text;
        std::string soundFont;
        int music, effects;
    };
    // Volumes are clamped to 0..100: 150 gives 100 and -20 gives 0. Spaces around the value and a
    // CR are dropped. A number too long for an int gives 100. Text, empty values, "50%" and "7.5"
    // give 100, and a later bad line undoes an earlier good one. The soundfont path keeps inner
    // spaces.
    const Case cases[] = {
        {"[Audio]\nsoundfont=/home/p/My Fonts/big.sf2\nmusic_volume=40\neffects_volume=75\n",
         "/home/p/My Fonts/big.sf2", 40, 75},
        {"soundfont=fonts/mine.sf2\r\nmusic_volume=0\neffects_volume=100\n", "fonts/mine.sf2", 0, 100},
        {"soundfont=\n", "", 100, 100},
        {"music_volume=150\neffects_volume=-20\n", "", 100, 0},
        {"music_volume= 60 \r\neffects_volume=99999999999999999999\n", "", 60, 100},
        {"music_volume=abc\neffects_volume=\n", "", 100, 100},
        {"music_volume=50%\neffects_volume=7.5\n", "", 100, 100},
        {"music_volume=30\nmusic_volume=junk\n", "", 100, 100},  // the later line wins
        {"music_volume = 30\nvolume=30\n", "", 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        resetSettingsToDefaults();
        load(c.text);
        EXPECT_EQ(settings().soundFont, c.soundFont);
        EXPECT_EQ(settings().musicVolume, c.music);
        EXPECT_EQ(settings().effectsVolume, c.effects);
        EXPECT_EQ(settings().bezelMode, 2);  // nothing else is touched
    }
}

// A file written by an earlier version, left alone, comes back as it was;
// so does one with the [Audio] keys set. An [Audio] section that holds
// only the defaults is left out.
TEST_F(SettingsTest, FileIsWrittenBackByteForByte) {
    const std::string video = "[Video]\nbezel_mode=0\ntarget_fps=30\naspect_mode=2\nfullscreen=1\n"
                              "window_w=1280\nwindow_h=720\n[Localization]\nlanguage=it\n";
    const std::string cloud = "[Cloud]\nclient_id=abc\nclient_secret=s3\noauth_url=https://oauth2.googleapis.com\n"
                              "drive_url=https://www.googleapis.com\nverification_url=https://www.google.com/device\n";
    const std::string defaults =
        "[Video]\nbezel_mode=2\ntarget_fps=15\naspect_mode=0\nfullscreen=0\n[Localization]\nlanguage=pt\n";
    // An [Audio] section holding only the defaults (empty soundfont, both volumes 100) is dropped.
    // 250 clamped to 100 is the default again, so that section goes too. Effects 250 with music -4
    // leaves one non-default value, so the full section is written in fixed order, with an empty
    // soundfont line.
    const struct {
        std::string in, out;
    } cases[] = {
        {defaults, defaults},
        {video, video},
        {video + cloud, video + cloud},
        {video + "[Audio]\nsoundfont=/opt/sf/My Font.sf2\nmusic_volume=35\neffects_volume=80\n",
         video + "[Audio]\nsoundfont=/opt/sf/My Font.sf2\nmusic_volume=35\neffects_volume=80\n"},
        {video + cloud + "[Audio]\nsoundfont=\nmusic_volume=100\neffects_volume=0\n",
         video + cloud + "[Audio]\nsoundfont=\nmusic_volume=100\neffects_volume=0\n"},
        {defaults + "[Audio]\nsoundfont=\nmusic_volume=100\neffects_volume=100\n", defaults},
        {defaults + "[Audio]\nmusic_volume=250\n", defaults},  // clamped to the default
        {defaults + "[Audio]\neffects_volume=250\nmusic_volume=-4\n",
         defaults + "[Audio]\nsoundfont=\nmusic_volume=0\neffects_volume=100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        resetSettingsToDefaults();
        load(c.in);
        saveSettings();
        EXPECT_EQ(readText(file), c.out);
    }
}

// Whatever sits where the temporary file goes, the settings file comes out
// as a new file of the owner's alone, and nothing outside it is touched.
TEST_F(SettingsTest, LeftoverTemporaryFileNeitherLeaksNorRedirects) {
    // A secret is set so that the saved file is one whose 0600 mode matters.
    settings().cloudClientSecret = "GOCSPX-secret";
    const fs::path tmpFile = file.string() + ".tmp";
    const fs::path elsewhere = tmp.path / "elsewhere.txt";
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    // One plant is a world-readable stale file. The other is a symbolic link to a world-readable
    // file elsewhere. Either could leak the secret or redirect the write if the save reused the
    // existing entry.
    const Case cases[] = {
        {"a readable leftover",
         [&] {
             writeText(tmpFile, "stale");
             fs::permissions(tmpFile, fs::perms(0644));
         }},
        {"a link to another file",
         [&] {
             writeText(elsewhere, "not settings");
             fs::permissions(elsewhere, fs::perms(0644));
             fs::create_symlink(elsewhere, tmpFile);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings file is removed so each save creates it anew, and the parent is recreated
        // because the plants write into it.
        fs::remove(file);
        fs::create_directories(file.parent_path());
        c.plant();
        saveSettings();
        EXPECT_NE(readText(file).find("client_secret=GOCSPX-secret\n"), std::string::npos);
        EXPECT_FALSE(fs::is_symlink(file));
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // symlink_status checks the entry itself, so a leftover link counts as present even when
        // its target is gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmpFile)));
    }
    // The link's target keeps its text, so the save never wrote through the link.
    EXPECT_EQ(readText(elsewhere), "not settings");
}

TEST_F(SettingsTest, UnwritableDirectoryLeavesTheOldFile) {
    settings().bezelMode = 1;
    // The first save succeeds and gives a known file to compare against after the failing save.
    saveSettings();
    std::string before = readText(file);
    // A directory where the temporary file would go makes the save fail.
    fs::create_directory(file.string() + ".tmp");
    settings().bezelMode = 0;
    // Cleared first, so a message found afterwards can only come from this save.
    hostWindow().osdMessage.clear();
    saveSettings();
    EXPECT_EQ(readText(file), before);
    EXPECT_EQ(hostWindow().osdMessage, translation(39));  // the player is told
    hostWindow().osdMessage.clear();
}

// ScopedCwd makes the temporary directory the working directory, so files written with relative
// names and readAsset's relative lookups meet there. Settings are reset because readAsset consults
// settings().language.
class AssetTest : public ::testing::Test {
protected:
    TempDir tmp;
    ScopedCwd cwd{tmp.path};
    void SetUp() override { resetSettingsToDefaults(); }
    void TearDown() override { resetSettingsToDefaults(); }
};

// From the working directory the search tries the name itself, then assets/, then
// reference/extracted/. assets/a.txt exists but loses to a.txt.
TEST_F(AssetTest, SearchOrderAndPrefixes) {
    writeText("a.txt", "cwd");
    writeText("assets/b.txt", "assets");
    writeText("reference/extracted/c.txt", "ref");
    writeText("assets/a.txt", "shadowed");
    EXPECT_EQ(asText(Platform::readAsset("a.txt")), "cwd");
    // Leading '/', '\\', repeated slashes and "./" are stripped before searching, so each of these
    // finds a.txt.
    EXPECT_EQ(asText(Platform::readAsset("///a.txt")), "cwd");
    EXPECT_EQ(asText(Platform::readAsset("\\a.txt")), "cwd");
    EXPECT_EQ(asText(Platform::readAsset("./a.txt")), "cwd");
    EXPECT_EQ(asText(Platform::readAsset("b.txt")), "assets");
    EXPECT_EQ(asText(Platform::readAsset("c.txt")), "ref");
    EXPECT_TRUE(Platform::readAsset("missing.txt").empty());
    // A missing name and an empty name both give an empty vector rather than an error.
    EXPECT_TRUE(Platform::readAsset("").empty());

    // From a subdirectory: "../assets/" comes before "../".
    writeText("d.txt", "parent");
    fs::create_directory("sub");
    // One level down, the parent's copies are reached through "../assets/" before "../". So a.txt
    // now returns the assets copy, and d.txt is found only in the parent. The inner ScopedCwd is
    // destroyed first, restoring tmp and then the original directory.
    ScopedCwd inner(tmp.path / "sub");
    EXPECT_EQ(asText(Platform::readAsset("a.txt")), "shadowed");
    EXPECT_EQ(asText(Platform::readAsset("b.txt")), "assets");
    EXPECT_EQ(asText(Platform::readAsset("c.txt")), "ref");  // "../reference/extracted/"
    EXPECT_EQ(asText(Platform::readAsset("d.txt")), "parent");
}

TEST_F(AssetTest, LanguageRedirection) {
    writeText("t/com.tdf", "plain");
    writeText("assets/t/com.tdf", "assets-plain");
    writeText("lang/en/t/com.tdf", "english");
    writeText("lang/pt_br/itm/i.dat", "portugues");

    settings().language = "en";
    // With language en, lang/en/ plus the name is tried before any plain search.
    EXPECT_EQ(asText(Platform::readAsset("/t/com.tdf")), "english");
    // The prefix is stripped for the language test only.
    EXPECT_EQ(asText(Platform::readAsset("assets/t/com.tdf")), "english");
    EXPECT_EQ(asText(Platform::readAsset("reference/extracted/t/com.tdf")), "english");

    settings().language = "es";  // no Spanish file: the plain search
    EXPECT_EQ(asText(Platform::readAsset("/t/com.tdf")), "plain");
    // With no language file, the assets/ prefix stays part of the name, and the file is found
    // directly from the working directory.
    EXPECT_EQ(asText(Platform::readAsset("assets/t/com.tdf")), "assets-plain");

    // Language pt reads from the lang/pt_br directory, as this lookup shows.
    settings().language = "pt";
    EXPECT_EQ(asText(Platform::readAsset("itm/i.dat")), "portugues");
}

// A zero-length file reads as absent. A zero-length language file is skipped in favour of the
// plain one, but a zero-length plain file found first stops the search and returns empty.
TEST_F(AssetTest, ZeroLengthFilesAreAbsent) {
    writeText("empty.bin", "");
    EXPECT_TRUE(Platform::readAsset("empty.bin").empty());
    // A zero-length language file falls back to the plain one.
    writeText("lang/en/m/m/map", "");
    writeText("m/m/map", "plain map");
    settings().language = "en";
    EXPECT_EQ(asText(Platform::readAsset("m/m/map")), "plain map");
    // A zero-length file found first ends the search empty.
    writeText("z.bin", "");
    writeText("assets/z.bin", "later");
    EXPECT_TRUE(Platform::readAsset("z.bin").empty());
}

// An absolute name also works as a relative one, with its leading '/' removed, and those relative
// forms are tried first.
TEST_F(AssetTest, AbsoluteNamesAreFound) {
    writeText("abs/file.txt", "absolute");
    const std::string absolute = (tmp.path / "abs/file.txt").string();
    EXPECT_EQ(asText(Platform::readAsset(absolute)), "absolute");
    // The name without its leading '/', under the working directory and
    // the usual prefixes, still comes before the file at the absolute path.
    struct Case {
        std::string relative;
        const char* text;
    };
    const Case cases[] = {
        {"assets/" + absolute.substr(1), "under assets"},
        {absolute.substr(1), "under the working directory"},
    };
    // Each file is written in turn and sits earlier in the search than the last winner: assets/
    // beats the absolute path, then the working directory beats assets/.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        writeText(c.relative, c.text);
        EXPECT_EQ(asText(Platform::readAsset(absolute)), c.text);
    }
    // A directory is not an asset.
    fs::create_directories("dir.class");
    // A directory matching the name is skipped like a missing file, and the result is empty.
    EXPECT_TRUE(Platform::readAsset("dir.class").empty());
}

// The getter returns exactly the string given to the setter, compared character for character.
TEST(ExecutablePath, StoredAsGiven) {
    Platform::setExecutablePath("/opt/ember/ember_saga");
    EXPECT_EQ(Platform::getExecutablePath(), "/opt/ember/ember_saga");
}
