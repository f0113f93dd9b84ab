// The differential programs again, with a collection before every
// allocation instruction: a native that holds an object the collector
// cannot see (a toString result, a fresh stream, an enumeration) shows up
// as different output or a crash.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

std::string runMain(const char* program, bool stress) {
    TestVM t(fixtureDir("diff"));
    t.vm.gcStress = stress;
    Array* args = t.vm.newRefArray(0);
    t.vm.roots.push_back(args);
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    std::string failure;
    try {
        t.call(program, "main:([Ljava/lang/String;)V", {R(args)});
    } catch (JavaThrow& e) {
        failure = "uncaught " + describeThrowable(t.vm, e.obj);
    }
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout() + failure;
}

}  // namespace

TEST(LibraryUnderGcStress, ProgramsPrintTheSame) {
    for (const char* program : {"StringOps", "Collections", "StreamsRoundTrip", "NativeExceptions", "ObjectsAndClasses"}) {
        SCOPED_TRACE(program);
        const std::string normal = runMain(program, false);
        ASSERT_GT(normal.size(), 100u);
        EXPECT_EQ(runMain(program, true), normal);
    }
}
