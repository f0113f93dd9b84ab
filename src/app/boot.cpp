// The program: process set-up, the boot of the game's MIDlet, the frame loop
// and shutdown.

#include "app/boot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "features/cheats.h"
#include "features/cloud_save.h"
#include "features/updater.h"
#include "midp/graphics.h"
#include "midp/midp.h"
#include "midp/record_store.h"
#include "natives/game_hooks.h"
#include "platform/host_features.h"
#include "platform/platform.h"
#include "vm/host.h"
#include "vm/log.h"
#include "vm/vm.h"

namespace zr {

// Separator line written before and after the start-up header and at the end of a crash report.
static const char* const kBanner = "==================================================\n";

// Relative entries are taken from the working directory. Order matters.
static const char* const kDataDirSearch[] = {
    "reference/extracted",  "../reference/extracted",       "../../reference/extracted",    "assets",
    "../assets",            "usr/share/ember_saga/assets", "/usr/share/ember_saga/assets",
};

// The one "*.jar" file of `dir`, or empty when there is none or several (a
// choice the player must make by naming one).
static std::string singleJarIn(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string found;
    int count = 0;
    // The error_code form of the iterator makes a missing or unreadable directory end the loop
    // instead of throwing; the extension is lower-cased so ".JAR" also counts, and a directory
    // named "x.jar" is skipped.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string ext = p.extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".jar" || !it->is_regular_file(ec)) continue;
        // Rebuilt from `dir` and the file name, so the result keeps the search entry's relative
        // form, such as "assets/game.jar".
        found = (fs::path(dir) / p.filename()).string();
        count++;
    }
    if (count > 1) boot_log("[Init] Vários arquivos .jar em %s: nenhum escolhido\n", dir.c_str());
    return count == 1 ? found : std::string();
}

// A first argument is used as given, directory or jar. Otherwise an extracted directory with a
// readable manifest anywhere in the list is preferred over a lone jar, even one in an earlier
// entry, because the jar pass starts only after the manifest pass finds nothing. With neither, the
// first entry is returned and later loading looks there.
std::string chooseDataDir(int argc, char** argv) {
    if (argc > 1 && argv[1]) return argv[1];
    for (const char* dir : kDataDirSearch)
        if (!Platform::readAsset(std::string(dir) + "/META-INF/MANIFEST.MF").empty()) return dir;
    for (const char* dir : kDataDirSearch)
        if (std::string jar = singleJarIn(dir); !jar.empty()) return jar;
    return kDataDirSearch[0];
}

bool openDataArchive(const std::string& dataDir) {
    struct stat st;
    // Only a regular file is opened as an archive; a directory, or a path that does not exist,
    // returns true and is read later as a folder.
    if (stat(dataDir.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    std::string error;
    if (Platform::openGameArchive(dataDir, error)) {
        boot_log("[Init] Lendo o jogo do arquivo %s (%zu arquivos)\n", dataDir.c_str(), Platform::gameArchiveEntries());
        return true;
    }
    // On failure the error is logged and shown in a message box with the path, and false makes
    // runGame exit with status 1.
    boot_log("[Init] ERRO FATAL: o arquivo do jogo %s não pode ser usado: %s\n", dataDir.c_str(), error.c_str());
    const std::string message = "O arquivo do jogo não pode ser usado / The game file cannot be used:\n\n" + dataDir +
                                "\n\n" + error;
    host::fatalMessageBox("Ember Saga - Erro", message.c_str());
    return false;
}

// Logs the signal and, when this thread has a Java context, its call stack from the innermost
// frame outward, skipping frames with no method or owner. It then flushes the log and calls _exit,
// which runs no atexit handlers; the status is 128 plus the signal, so SIGSEGV (11) gives 139.
void posixSignalHandler(int sig) {
    const char* name = "Outro Sinal";
    switch (sig) {
    case SIGSEGV: name = "SIGSEGV - Acesso de Memoria Invalido"; break;
    case SIGABRT: name = "SIGABRT - Abort / Assercao"; break;
    case SIGFPE: name = "SIGFPE - Divisao por Zero / Aritmetica"; break;
    case SIGILL: name = "SIGILL - Instrucao Ilegal"; break;
    }
    boot_log("\n==================================================\n");
    boot_log("[SIGNAL CRASH] Sinal do sistema capturado: %d (%s)\n", sig, name);
    if (ThreadCtx* ctx = tctx) {
        boot_log("Thread J2ME Ativa: %u\n", ctx->id);
        boot_log("[Java Call Stack no momento do Crash]:\n");
        for (size_t i = ctx->frames.size(); i-- > 0;) {
            const CallFrame& f = ctx->frames[i];
            if (!f.method || !f.method->owner) continue;
            boot_log("  at %s.%s%s (pc=%d)\n", f.method->owner->name.c_str(), f.method->name.c_str(),
                     f.method->desc.c_str(), f.pc);
        }
    }
    boot_log("%s", kBanner);
    bootLogFlush();
    _exit(128 + sig);
}

// Only these four signals are redirected; every other signal keeps its default action.
void installCrashHandlers() {
    signal(SIGSEGV, posixSignalHandler);
    signal(SIGABRT, posixSignalHandler);
    signal(SIGFPE, posixSignalHandler);
    signal(SIGILL, posixSignalHandler);
}

// Ends the run. The VM and the main context are not destroyed: detached
// Java threads may still be parked on the global lock, which the main thread
// keeps from here on, so none of them runs Java code while the process exits.
static int finish(VM& vm, int status) {
    // The lock is taken only if this thread does not already hold it, so finish can be called from
    // either state.
    if (!vm.isGilOwner()) vm.gilLock();
    tctx = nullptr;
    bootLogClose();
    return status;
}

void installHostServices() {
    GameHost game{};
    game.openCloudSave = Platform::openCloudSave;
    // The VM pointer the hook receives is ignored.
    game.checkForUpdates = [](VM*) { Platform::checkForUpdates(); };
    game.openCheats = Platform::openCheats;
    game.infiniteSp = Cheats::isInfiniteSp;
    game.godMode = Cheats::isGodMode;
    Platform::installHostServices(game);
}

// The whole frame runs under the global lock. A pending serial runnable runs once, then
// Cheats::update is called before and after the paint. A Java exception from either call is logged
// with its stack trace and the frame goes on; any other exception leaves the frame.
void runGameFrame(VM& vm) {
    GilScope lock(vm);
    if (Object* runnable = g_serialRunnable) {
        // Cleared first: a callback that queues another runs next frame.
        g_serialRunnable = nullptr;
        try {
            Value res{};
            vm.invokeVirtual(runnable, "run:()V", nullptr, 0, &res);
        } catch (JavaThrow& e) {
            boot_log("[serialRunnable] Exceção: %s\n", describeThrowable(vm, e.obj).c_str());
            vm.dumpStackTrace();
        }
    }
    Cheats::update(vm);
    if (g_display && g_display->current) {
        // Clip and translation are reset each frame so that changes made in the previous paint do
        // not carry over.
        g_screenGraphics->resetClip();
        g_screenGraphics->translateX = 0;
        g_screenGraphics->translateY = 0;
        try {
            Value arg;
            arg.ref = g_screenGraphics;
            Value res{};
            vm.invokeVirtual(g_display->current, "paint:(Ljavax/microedition/lcdui/Graphics;)V", &arg, 1, &res);
        } catch (JavaThrow& e) {
            boot_log("[paint] Exceção: %s\n", describeThrowable(vm, e.obj).c_str());
            vm.dumpStackTrace();
        }
    }
    Cheats::update(vm);
}

void registerHostFeatures() {
    clearHostFeatures();
    registerUpdater();
    registerCloudSave();
    registerCheats();
}

int runGame(int argc, char** argv) {
    // Unbuffered, because the crash handler's _exit does not flush stdio buffers, and lines still
    // waiting there would be lost.
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    if (argc > 0 && argv[0]) Platform::setExecutablePath(argv[0]);
    installCrashHandlers();
    installHostServices();
    bootLogOpen("ember_saga.log");

    boot_log("%s", kBanner);
    boot_log(" Ember Saga: The Warden of Ashen Vale — Native Recomp\n");
    boot_log(" Máquina virtual J2ME própria em C++20 sobre SDL2, versão %s\n", Platform::version());
    boot_log("%s", kBanner);

    const std::string dataDir = chooseDataDir(argc, argv);
    boot_log("[Init] Usando pasta de dados: %s\n", dataDir.c_str());
    if (!openDataArchive(dataDir)) {
        bootLogClose();
        return 1;
    }
    boot_log("[Init] Inicializando plataforma SDL2...\n");
    // Features are registered before Platform::init, and the VM is built only after the platform
    // has started.
    registerHostFeatures();
    if (!Platform::init(2)) {
        boot_log("[Init] ERRO FATAL: Falha ao inicializar plataforma SDL2.\n");
        bootLogClose();
        return 1;
    }
    boot_log("[Init] Plataforma SDL2 inicializada!\n");

    VM& vm = *new VM();
    boot_log("[Init] Inicializando VM J2ME...\n");
    vm.init(dataDir, {registerClassLibrary});
    boot_log("[Init] VM J2ME inicializada!\n");

    // The main thread gets its own context and id; tctx points at it, so the allocations below run
    // in that context.
    ThreadCtx* mainCtx = new ThreadCtx(vm.nextThreadId++);
    vm.threads.push_back(mainCtx);
    vm.mainCtx = mainCtx;
    vm.mainThreadId = host::threadId();
    tctx = mainCtx;

    GraphicsObj* screen = vm.alloc<GraphicsObj>(vm.mustClass("javax/microedition/lcdui/Graphics"), Kind::GraphicsObj);
    screen->resetClip();
    g_screenGraphics = screen;
    // The screen Graphics object and the midlet are kept in the VM's roots for the whole run.
    vm.roots.push_back(screen);

    boot_log("[Init] Carregando MIDlet principal rpg/RPGQuest...\n");
    ClassInfo* midletClass = vm.mustClass("rpg/RPGQuest");
    Object* midlet = vm.newObject(midletClass);
    vm.roots.push_back(midlet);

    vm.gilLock();
    // tctx is set after taking the lock and cleared before releasing it; the benches do the same
    // around their lock.
    tctx = mainCtx;
    try {
        Value args[1];
        args[0].ref = midlet;
        Value res{};
        boot_log("[Init] Chamando construtor <init>()...\n");
        vm.invoke(vm.mustMethod(midletClass, "<init>:()V"), args, &res);
        boot_log("[Init] <init>() concluído com sucesso.\n");
        boot_log("[Init] Chamando startApp()...\n");
        vm.invoke(vm.mustMethod(midletClass, "startApp:()V"), args, &res);
        boot_log("[Init] startApp() finalizou com sucesso!\n");
        boot_log("[Init] Configurando viewport e variáveis gráficas de proporção na VM...\n");
        // The viewport is set up only after startApp has returned, and still inside the try.
        Platform::updateViewport(vm);
    } catch (JavaThrow& e) {
        boot_log("[Init] Exceção Java durante inicialização: %s\n", describeThrowable(vm, e.obj).c_str());
        // Any failure during start-up shuts down the platform and returns 1 through finish, which
        // keeps the lock.
        Platform::shutdown();
        return finish(vm, 1);
    } catch (std::exception& e) {
        boot_log("[Init] std::exception durante inicialização: %s\n", e.what());
        Platform::shutdown();
        return finish(vm, 1);
    } catch (...) {
        boot_log("[Init] Exceção desconhecida durante inicialização!\n");
        Platform::shutdown();
        return finish(vm, 1);
    }
    tctx = nullptr;
    // Releasing the lock here lets threads started by startApp run between frames.
    vm.gilUnlock();
    boot_log("[Game] Loop principal iniciado. Bom jogo!\n");

    // Each pass paints a frame under the lock, then presents and paces without it; the loop ends
    // when pollEvents returns false.
    while (Platform::pollEvents(vm)) {
        runGameFrame(vm);
        Platform::present();
        Platform::framePacerWait();
    }

    boot_log("[Game] Encerrando graciosamente...\n");
    // Record stores reach their files when the game closes them; one still
    // open with changes at quit is written here rather than lost.
    {
        GilScope lock(vm);
        flushOpenRecordStores(vm);
    }
    Platform::shutdown();
    // finish keeps the lock, so no detached Java thread runs while the process exits.
    return finish(vm, 0);
}

}  // namespace zr
