// Type tests against array types. System.arraycopy keeps element types
// apart (see java_lang_test.cpp); checkcast and instanceof must as well.

#include <gtest/gtest.h>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

// FAULT (interpreter, checkcast/instanceof): a test against an array type
// only asks whether the object is an array, so an int[] passes as Object[]
// and a String[] as int[] (instanceBits gives 127). A program can then
// store through the wrong element type: aastore on an int[3] cast to
// Object[] writes 8-byte references at index 2 past the end of the 12 bytes
// of storage, and iastore into a String[] cast to int[] leaves half-written
// pointers that the collector later traces. The JDK throws
// ClassCastException at the cast. Disabled until the test compares the
// element type (the letter after '[' against Array::elemType, 'L' or '['
// for any reference array).
TEST(ArrayTypeTests, DISABLED_CompareTheElementType) {
    TestVM t;
    EXPECT_EQ(t.call("LibArrayCasts", "instanceBits:()I").i, 0b1010010);
    EXPECT_EQ(TestVM::str(t.call("LibArrayCasts", "intsAsObjects:()Ljava/lang/String;")), "refused");
}
