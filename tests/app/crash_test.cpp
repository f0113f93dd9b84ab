// The crash handler's report and exit status.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/boot.h"
#include "support/test_vm.h"
#include "vm/log.h"

using namespace zr;

namespace {

// Reads the whole log file into one string, so the tests can compare the crash report text
// exactly.
std::string readLog(const char* path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both tests write to this one path, so each removes it first; a report left over from an earlier
// run would otherwise pass the checks.
const char* kLog = "/tmp/zr_crash_test.log";

}  // namespace

TEST(CrashHandler, SegvWithoutJavaThreadLogsSignalLinesAndExits139) {
    remove(kLog);
    // EXPECT_EXIT runs the block in a child process; the handler ends it with 128 plus the signal
    // number, so SIGSEGV (11) gives 139.
    EXPECT_EXIT(
        {
            bootLogOpen(kLog);
            installCrashHandlers();
            raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(139), "");
    std::string log = readLog(kLog);
    // With no Java thread set up, the report is only the signal line between two banners.
    EXPECT_EQ(log,
              "\n==================================================\n"
              "[SIGNAL CRASH] Sinal do sistema capturado: 11 (SIGSEGV - Acesso de Memoria Invalido)\n"
              "==================================================\n");
}

TEST(CrashHandler, ReportsTheCurrentJavaThreadAndItsFrames) {
    remove(kLog);
    // SIGFPE is signal 8, so the expected status is 128 + 8 = 136.
    EXPECT_EXIT(
        {
            test::TestVM t;
            bootLogOpen(kLog);
            installCrashHandlers();
            ClassInfo* c = t.vm.mustClass("InitOrder");
            Method* m = t.vm.mustMethod(c, "<clinit>:()V");
            t.ctx->frames.push_back(CallFrame{m, 7});
            t.ctx->frames.push_back(CallFrame{nullptr, 0});  // skipped
            t.ctx->frames.push_back(CallFrame{m, 12});
            raise(SIGFPE);
        },
        ::testing::ExitedWithCode(136), "");
    std::string log = readLog(kLog);
    // The frames are listed innermost first (pc 12, then pc 7), and the frame with a null method
    // is left out.
    EXPECT_NE(log.find("[SIGNAL CRASH] Sinal do sistema capturado: 8 (SIGFPE - Divisao por Zero / Aritmetica)\n"
                       "Thread J2ME Ativa: 1\n"
                       "[Java Call Stack no momento do Crash]:\n"
                       "  at InitOrder.<clinit>()V (pc=12)\n"
                       "  at InitOrder.<clinit>()V (pc=7)\n"
                       "==================================================\n"),
              std::string::npos)
        << log;
}
