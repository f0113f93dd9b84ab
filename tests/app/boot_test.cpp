// The whole program: data-directory choice, boot, frame loop and shutdown,
// run on the demo MIDlet with scripted input.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/boot.h"
#include "midp/framebuffer.h"
#include "platform/host_internal.h"
#include "support/files.h"

using namespace zr;
using namespace zr::test;

namespace {

// The test runs in a temporary working directory with its own storage.
struct TempCwd : TempDir {
    ScopedCwd cwd{path};
    ScopedEnv xdg{"XDG_DATA_HOME", path.c_str()};
    fs::path& dir = path;
};

Uint8 s_keys[SDL_NUM_SCANCODES];
const Uint8* testKeyboard(int* n) {
    if (n) *n = SDL_NUM_SCANCODES;
    return s_keys;
}

void pushKey(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    s_keys[sc] = down ? 1 : 0;
    SDL_PushEvent(&e);
}

// Tile column of the demo hero on row `ty`, from its belt colour; -1 if absent.
int heroColumn(int ty) {
    const int ox = (g_screenWidth - 240) / 2, oy = 32;
    const int y = oy + 16 * ty + 10;
    for (int x = 0; x + 8 <= g_screenWidth; x++) {
        bool run = true;
        for (int k = 0; k < 8 && run; k++) run = g_screenBuffer[y * g_screenWidth + x + k] == 0xFFC21E7Au;
        if (run) return (x - ox - 4) / 16;
    }
    return -1;
}

// A data directory holding the boot fixtures' classes and a manifest whose
// "Boot-Mode" picks how the MIDlet misbehaves.
std::string fixtureData(const fs::path& cwd, const std::string& mode) {
    const fs::path data = cwd / "data";
    fs::copy(fs::path(ZR_JAVA_OUT) / "app", data, fs::copy_options::recursive);
    writeText(data / "META-INF/MANIFEST.MF", "MIDlet-Name: Boot\nBoot-Mode: " + mode + "\n");
    return data.string();
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

}  // namespace

TEST(Boot, DataDirectoryChoice) {
    TempCwd cwd;
    char prog[] = "ember_saga";
    char given[] = "somewhere/without/manifest";
    char* withArg[] = {prog, given, nullptr};
    EXPECT_EQ(chooseDataDir(2, withArg), "somewhere/without/manifest");
    char* noArg[] = {prog, nullptr};
    EXPECT_EQ(chooseDataDir(1, noArg), "reference/extracted");
    fs::create_directories("assets/META-INF");
    std::ofstream("assets/META-INF/MANIFEST.MF") << "MIDlet-Name: x\n";
    EXPECT_EQ(chooseDataDir(1, noArg), "assets");
    fs::create_directories("reference/extracted/META-INF");
    std::ofstream("reference/extracted/META-INF/MANIFEST.MF") << "MIDlet-Name: y\n";
    EXPECT_EQ(chooseDataDir(1, noArg), "reference/extracted");
}

// A single archive in a place of the search list is the game, after every
// unpacked form; two leave the choice to the player.
TEST(Boot, DataDirectoryChoiceFindsASingleArchive) {
    TempCwd cwd;
    char prog[] = "ember_saga";
    char* noArg[] = {prog, nullptr};
    writeText("assets/game.JAR", "");
    EXPECT_EQ(chooseDataDir(1, noArg), "assets/game.JAR");
    writeText("reference/extracted/other.jar", "");
    EXPECT_EQ(chooseDataDir(1, noArg), "reference/extracted/other.jar");
    writeText("reference/extracted/third.jar", "");
    EXPECT_EQ(chooseDataDir(1, noArg), "assets/game.JAR");
    fs::create_directory("assets/folder.jar");  // no file
    EXPECT_EQ(chooseDataDir(1, noArg), "assets/game.JAR");
    writeText("assets/META-INF/MANIFEST.MF", "MIDlet-Name: x\n");
    EXPECT_EQ(chooseDataDir(1, noArg), "assets");
}

// Every occurrence of `from` in `s` replaced by `to` (of the same length,
// so the archive's offsets stay right).
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// A game file that cannot be used ends the run with 1 before any window,
// naming the file and the reason.
TEST(Boot, UnusableGameArchiveEndsWithOne) {
    TempCwd cwd;
    struct Case {
        const char* file;
        std::string content;
        const char* reason;
    };
    const std::string demoJar = readText(ZR_DEMO_DIR ".jar");
    const fs::path seeds = fs::path(ZR_SOURCE_DIR) / "tests/fuzz/corpus/jar";
    // A local header (no data descriptor) whose compressed size is one more
    // than the directory says.
    std::string lying = readText(seeds / "stored_deflated_comment.jar");
    const size_t manifestHeader = lying.find(std::string("PK\x03\x04", 4), 1);
    ASSERT_NE(manifestHeader, std::string::npos);
    lying[manifestHeader + 18]++;
    const Case cases[] = {
        {"cut-early.jar", demoJar.substr(0, 100), "truncated: the archive's directory at its end is missing"},
        {"cut-half.jar", demoJar.substr(0, demoJar.size() / 2), "truncated"},
        {"cut-late.jar", demoJar.substr(0, demoJar.size() - 30), "truncated"},
        {"cut-last-byte.jar", demoJar.substr(0, demoJar.size() - 1), "truncated"},
        {"lying-header.jar", lying,
         "META-INF/MANIFEST.MF: its local header disagrees with the archive's directory about its size"},
        {"dotdot.jar", replaced(demoJar, "heart.png", "../ea.png"), "entry \"../ea.png\" points outside the archive"},
        {"bomb.jar", readText(seeds / "bomb.jar"), "t/huge.dat expands more than 100 times (refused as a zip bomb)"},
        {"picture.jar", "\x89PNG\r\n\x1a\n" + std::string(64, 'p'), "not a zip archive"},
        {"empty.jar", "", "no META-INF/MANIFEST.MF (not a game archive)"},
    };
    for (const Case& c : cases) {
        writeText(c.file, c.content);
        char prog[] = "ember_saga";
        std::string file = c.file;
        char* argv[] = {prog, file.data(), nullptr};
        EXPECT_EQ(runGame(2, argv), 1) << c.file;
        const std::string log = readText(cwd.dir / "ember_saga.log");
        EXPECT_NE(log.find(std::string("[Init] ERRO FATAL: o arquivo do jogo ") + c.file + " não pode ser usado: " +
                           c.reason),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("[Init] Inicializando plataforma SDL2"), std::string::npos) << c.file;
    }
}

TEST(Boot, MissingMidletIsFatal) {
    TempCwd cwd;
    char prog[] = "ember_saga";
    char dir[] = "empty-data";
    char* argv[] = {prog, dir, nullptr};
    fs::create_directory("empty-data");
    EXPECT_EXIT(runGame(2, argv), ::testing::ExitedWithCode(2), "classe não encontrada: rpg/RPGQuest");
}

// An exception out of startApp ends the boot with 1 and the exact message;
// the frame loop never starts.
TEST(Boot, JavaExceptionDuringStartupEndsWithOne) {
    TempCwd cwd;
    std::string data = fixtureData(cwd.dir, "startApp-throws");
    char prog[] = "ember_saga";
    char* argv[] = {prog, data.data(), nullptr};
    EXPECT_EXIT(_exit(runGame(2, argv)), ::testing::ExitedWithCode(1), "");
    const std::string log = readText(cwd.dir / "ember_saga.log");
    EXPECT_NE(log.find("[Init] <init>() concluído com sucesso.\n[Init] Chamando startApp()...\n"
                       "[Init] Exceção Java durante inicialização: java.lang.IllegalStateException: no save slot\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("startApp() finalizou"), std::string::npos);
    EXPECT_EQ(log.find("[Game]"), std::string::npos);
}

// Exceptions out of the serial callback and out of paint are logged with an
// empty stack (the frames are gone by then) and the loop goes on; a callback
// that queues itself again runs once per frame instead of looping in one.
TEST(Boot, FrameLoopSurvivesJavaExceptions) {
    TempCwd cwd;
    std::string data = fixtureData(cwd.dir, "paint-throws");
    const fs::path logPath = cwd.dir / "ember_saga.log";
    const std::string paintFailed =
        "[paint] Exceção: java.lang.RuntimeException: paint failed\n[Stack Trace] (Nenhuma pilha ativa)\n";
    char prog[] = "ember_saga";
    char* argv[] = {prog, data.data(), nullptr};
    EXPECT_EXIT(
        {
            std::thread closer([&] {
                // A frame stuck in the callback would never read the close:
                // give up instead of hanging.
                for (int i = 0; i < 800 && countOf(readText(logPath), paintFailed) < 3; i++)
                    std::this_thread::sleep_for(std::chrono::milliseconds(25));
                if (countOf(readText(logPath), paintFailed) < 3) _exit(99);
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            });
            const int status = runGame(2, argv);
            closer.join();
            _exit(status);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = readText(logPath);
    EXPECT_EQ(countOf(log, "[serialRunnable] Exceção: java.lang.RuntimeException: serial failed\n"
                           "[Stack Trace] (Nenhuma pilha ativa)\n"),
              1u)
        << log;
    EXPECT_GE(countOf(log, paintFailed), 3u);
    EXPECT_NE(log.find("[Game] Encerrando graciosamente...\n"), std::string::npos);
}

// A save the game made in a record store it never closed reaches the file
// whether the game ends itself (notifyDestroyed) or the window is closed.
TEST(Boot, StoresLeftOpenAreWrittenAtExit) {
    for (const char* mode : {"save-then-destroy", "save-left-open"}) {
        SCOPED_TRACE(mode);
        TempCwd cwd;
        std::string data = fixtureData(cwd.dir, mode);
        const fs::path logPath = cwd.dir / "ember_saga.log";
        char prog[] = "ember_saga";
        char* argv[] = {prog, data.data(), nullptr};
        EXPECT_EXIT(
            {
                std::thread closer([&] {
                    for (int i = 0; i < 400 && readText(logPath).find("Bom jogo!") == std::string::npos; i++)
                        std::this_thread::sleep_for(std::chrono::milliseconds(25));
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                });
                closer.detach();
                _exit(runGame(2, argv));
            },
            ::testing::ExitedWithCode(0), "");
        const std::string one = std::string("\x01\x00\x00\x00\x03\x00\x00\x00\x01\x02\x03", 11);
        EXPECT_EQ(readText(cwd.dir / "ember_saga" / "rms" / "slot.rms"), one);
    }
}

// The demo boots, the title gives way to the map on Return, holding Right
// walks the hero to the right, and a window close ends the run with 0:
// from its data directory, and from its archive.
class DemoRun : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Boot, DemoRun, ::testing::Values(ZR_DEMO_DIR, ZR_DEMO_DIR ".jar"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Directory" : "Archive"); });

TEST_P(DemoRun, PlaysWithScriptedKeys) {
    TempCwd cwd;
    std::string demo = GetParam();
    std::string assets = ZR_ASSET_DIR;
    fs::create_directory_symlink(assets, cwd.dir / "assets");
    setKeyboardStateSource(testKeyboard);

    std::atomic<bool> scriptDone{false};
    std::thread script([&] {
        auto logHas = [&](const char* text) { return readText(cwd.dir / "ember_saga.log").find(text) != std::string::npos; };
        for (int i = 0; i < 400 && !logHas("[Game] Loop principal iniciado. Bom jogo!"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        pushKey(SDL_SCANCODE_RETURN, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pushKey(SDL_SCANCODE_RETURN, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        pushKey(SDL_SCANCODE_RIGHT, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
        pushKey(SDL_SCANCODE_RIGHT, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        scriptDone = true;
    });

    char prog[] = "ember_saga";
    char* argv[] = {prog, demo.data(), nullptr};
    int status = runGame(2, argv);
    script.join();
    setKeyboardStateSource(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(scriptDone);
    std::string log = readText(cwd.dir / "ember_saga.log");
    EXPECT_EQ(log.rfind("==================================================\n", 0), 0u);
    EXPECT_NE(log.find("[Init] Usando pasta de dados: " + demo + "\n"), std::string::npos);
    EXPECT_NE(log.find("[Init] startApp() finalizou com sucesso!\n"), std::string::npos);
    EXPECT_NE(log.find("[Game] Loop principal iniciado. Bom jogo!\n"), std::string::npos);
    EXPECT_NE(log.find("[Game] Encerrando graciosamente...\n"), std::string::npos);
    // The map is on screen with the hero right of its start column (7).
    int column = heroColumn(9);
    EXPECT_GT(column, 7) << "hero not found right of the start";
}
