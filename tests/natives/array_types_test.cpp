// Type tests against array types. System.arraycopy keeps element types
// apart (see java_lang_test.cpp); checkcast and instanceof must as well.

#include <gtest/gtest.h>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

// An int[] must not pass as Object[], nor a String[] as int[]: a store
// through the cast array would write elements of the wrong size.
TEST(ArrayTypeTests, CompareTheElementType) {
    TestVM t;
    EXPECT_EQ(t.call("LibArrayCasts", "instanceBits:()I").i, 0b1010010);
    EXPECT_EQ(TestVM::str(t.call("LibArrayCasts", "intsAsObjects:()Ljava/lang/String;")), "refused");
}
