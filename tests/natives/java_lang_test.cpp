// java.lang natives where this library deliberately differs from the JDK,
// and the exact exception classes and messages its natives raise.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

// Class names are passed in the VM's internal slash-separated form, which is also how t.call and
// mustClass look up the class that owns a native.
constexpr const char* kString = "java/lang/String";
constexpr const char* kBuffer = "java/lang/StringBuffer";

// Builds a VM string from UTF-8 text and wraps the reference as a call argument, so test tables
// can stay in plain char literals.
Value S(VM& vm, const std::string& utf8) { return R(vm.newStrUtf8(utf8)); }

// Allocates an instance without running any constructor; tests below then call the `<init>`
// natives on it explicitly.
Object* newOf(VM& vm, const char* cls) { return vm.newObject(vm.mustClass(cls)); }

// Sets the buffer's contents by writing the SB string field directly, so each test starts from a
// known buffer without going through the append natives.
Object* buffer(VM& vm, const std::string& text) {
    SB* sb = static_cast<SB*>(newOf(vm, kBuffer));
    sb->s = fromUtf8(text);
    return sb;
}

}  // namespace

// Successful cases compare the returned int. Failing cases compare the thrown class and message as
// one "class: message" text, with dotted class names as callCatching reports them.
TEST(JavaLang, ParseIntReadsLikeTheCLibrary) {
    TestVM t;
    VM& vm = t.vm;
    struct Case {
        const char* text;
        int radix;  // 10 uses the one-argument form
        bool ok;
        int32_t value;
    };
    // Worked values: "zz" in radix 36 is 35*36+35 = 1295, and "777" in radix 8 is 7*64+7*8+7 =
    // 511. "80000000" in hex is 2147483648, one past INT32_MAX, so it must fail rather than wrap
    // to INT32_MIN.
    const Case cases[] = {
        {"42", 10, true, 42},
        {"12ab", 10, true, 12},           // the rest of the text is ignored
        {"42x", 10, true, 42},
        {" 42", 10, true, 42},            // leading blanks are skipped
        {"\t\n -7", 10, true, -7},
        {"+9", 10, true, 9},
        {"-0", 10, true, 0},
        {"2147483647", 10, true, 2147483647},
        {"-2147483648", 10, true, INT32_MIN},
        {"1F", 16, true, 31},
        {"0x1F", 16, true, 31},           // radix 16 takes a 0x prefix
        {"-0x10", 16, true, -16},
        {"0x1F", 0, true, 31},            // radix 0 chooses by prefix
        {"010", 0, true, 8},
        {"42", 0, true, 42},
        {"zz", 36, true, 1295},
        {"777", 8, true, 511},
        {"2147483648", 10, false, 0},     // outside the int range
        {"-2147483649", 10, false, 0},
        {"99999999999999999999", 10, false, 0},
        {"80000000", 16, false, 0},
        {"x", 10, false, 0},              // no digit at all
        {"", 10, false, 0},
        {"   ", 10, false, 0},
        {"-", 10, false, 0},
        {"9", 8, false, 0},
        {"12", 1, false, 0},              // no such radix
        {"12", 37, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" radix " + std::to_string(c.radix));
        // Every radix-10 case goes through the one-argument form, so the table covers both
        // descriptors. The two-argument form is never called with 10.
        const bool one = c.radix == 10;
        const char* key = one ? "parseInt:(Ljava/lang/String;)I" : "parseInt:(Ljava/lang/String;I)I";
        Value s = S(vm, c.text);
        if (c.ok) {
            // The argument list must match the descriptor picked above: the two-argument form
            // takes the radix as an extra int Value.
            Value r = one ? t.call("java/lang/Integer", key, {s}) : t.call("java/lang/Integer", key, {s, I(c.radix)});
            EXPECT_EQ(r.i, c.value);
        } else {
            std::string what = one ? t.callCatching("java/lang/Integer", key, {s})
                                   : t.callCatching("java/lang/Integer", key, {s, I(c.radix)});
            // The message is the input text (an empty text leaves it null).
            std::string expect = "java.lang.NumberFormatException";
            // For example "-" expects "java.lang.NumberFormatException: -". The blank text "   "
            // still gets a message, but "" gets no colon at all.
            if (*c.text) expect += std::string(": ") + c.text;
            EXPECT_EQ(what, expect);
        }
    }
    // A null string reads as the empty text.
    EXPECT_EQ(t.callCatching("java/lang/Integer", "parseInt:(Ljava/lang/String;)I", {R(nullptr)}),
              "java.lang.NumberFormatException");
}

// The result is -1, 0 or 1 from the first differing unit, or the length difference when one string
// is a prefix of the other.
TEST(JavaLang, CompareToGivesSignOrLengthDifference) {
    TestVM t;
    VM& vm = t.vm;
    struct Case {
        std::u16string a, b;
        int32_t expect;
    };
    const Case cases[] = {
        {u"b", u"a", 1},         // not the difference of the characters
        {u"a", u"b", -1},
        {u"a", u"z", -1},
        {u"Zeta", u"alpha", -1},
        {u"ab", u"abcd", -2},    // a prefix: the length difference
        {u"abcd", u"ab", 2},
        {u"", u"xyz", -3},
        {u"same", u"same", 0},
        {u"", u"", 0},
        {u"\uffff", u"a", 1},    // units compare unsigned
        {u"ab\u00e9", u"abz", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.a) + " vs " + toUtf8(c.b));
        // The receiver comes first and the argument second. newStr takes UTF-16 directly, so no
        // UTF-8 conversion affects the units compared.
        EXPECT_EQ(t.call(kString, "compareTo:(Ljava/lang/String;)I", {R(vm.newStr(c.a)), R(vm.newStr(c.b))}).i, c.expect);
    }
    // A null argument throws NullPointerException with no message text.
    EXPECT_EQ(t.callCatching(kString, "compareTo:(Ljava/lang/String;)I", {S(vm, "a"), R(nullptr)}),
              "java.lang.NullPointerException");
}

// substring(I) and charAt put the bad index in the message. The two-index substring and the String
// constructors throw with no message.
TEST(JavaLang, StringIndexErrorsAndTheirMessages) {
    TestVM t;
    VM& vm = t.vm;
    const std::string sioobe = "java.lang.StringIndexOutOfBoundsException";
    Value abc = S(vm, "abc");
    // On "abc", index 3 equals the length and yields the empty string; 4 is the first index that
    // fails.
    EXPECT_EQ(TestVM::str(t.call(kString, "substring:(I)Ljava/lang/String;", {abc, I(3)})), "");
    EXPECT_EQ(t.callCatching(kString, "substring:(I)Ljava/lang/String;", {abc, I(4)}), sioobe + ": 4");
    EXPECT_EQ(t.callCatching(kString, "substring:(I)Ljava/lang/String;", {abc, I(-1)}), sioobe + ": -1");
    // The begin index 2 above the end index 1 fails, and so does the end index 4 above length 3.
    EXPECT_EQ(t.callCatching(kString, "substring:(II)Ljava/lang/String;", {abc, I(2), I(1)}), sioobe);
    EXPECT_EQ(t.callCatching(kString, "substring:(II)Ljava/lang/String;", {abc, I(0), I(4)}), sioobe);
    EXPECT_EQ(t.callCatching(kString, "charAt:(I)C", {abc, I(5)}), sioobe + ": 5");
    EXPECT_EQ(t.callCatching(kString, "charAt:(I)C", {abc, I(-2)}), sioobe + ": -2");

    // With 4 bytes, offset 2 plus count 3 reaches byte 5 and fails. A count of -1 fails on its
    // own.
    Array* bytes = vm.newArray('B', 4);
    Object* fresh = newOf(vm, kString);
    EXPECT_EQ(t.callCatching(kString, "<init>:([BII)V", {R(fresh), R(bytes), I(2), I(3)}), sioobe);
    EXPECT_EQ(t.callCatching(kString, "<init>:([BII)V", {R(fresh), R(bytes), I(0), I(-1)}), sioobe);
    Array* chars = vm.newArray('C', 2);
    // The char-array constructor rejects a negative offset just as the byte form does.
    EXPECT_EQ(t.callCatching(kString, "<init>:([CII)V", {R(fresh), R(chars), I(-1), I(1)}), sioobe);
    EXPECT_EQ(t.callCatching(kString, "<init>:(Ljava/lang/String;)V", {R(fresh), R(nullptr)}),
              "java.lang.NullPointerException");

    // StringBuffer's index errors carry no message.
    Object* sb = buffer(vm, "xyz");
    // Valid indexes on "xyz" are 0 to 2, so charAt(3) fails.
    EXPECT_EQ(t.callCatching(kBuffer, "charAt:(I)C", {R(sb), I(3)}), sioobe);
    EXPECT_EQ(t.callCatching(kBuffer, "setCharAt:(IC)V", {R(sb), I(-1), I('q')}), sioobe);
    // A start of 4 beyond length 3 fails, although an over-long end is clamped (see below).
    EXPECT_EQ(t.callCatching(kBuffer, "delete:(II)Ljava/lang/StringBuffer;", {R(sb), I(4), I(5)}), sioobe);
    Array* dst = vm.newArray('C', 2);
    // The source range is checked first and reported as a string index error. A null destination
    // gives NullPointerException. Overflowing the 2-element destination, or a negative destination
    // offset, is reported as an array index error instead.
    EXPECT_EQ(t.callCatching(kBuffer, "getChars:(II[CI)V", {R(sb), I(0), I(4), R(dst), I(0)}), sioobe);
    EXPECT_EQ(t.callCatching(kBuffer, "getChars:(II[CI)V", {R(sb), I(0), I(1), R(nullptr), I(0)}),
              "java.lang.NullPointerException");
    EXPECT_EQ(t.callCatching(kBuffer, "getChars:(II[CI)V", {R(sb), I(0), I(3), R(dst), I(0)}),
              "java.lang.ArrayIndexOutOfBoundsException");
    EXPECT_EQ(t.callCatching(kBuffer, "getChars:(II[CI)V", {R(sb), I(0), I(1), R(dst), I(-1)}),
              "java.lang.ArrayIndexOutOfBoundsException");
    // Every failing call above must throw before changing the buffer's units.
    EXPECT_EQ(static_cast<SB*>(sb)->s, u"xyz") << "failed calls leave the buffer alone";

    // delete clamps the end to the length.
    Object* d = buffer(vm, "abc");
    // An end of 10 on "abc" is treated as 3, so [1,3) is removed and "a" remains.
    t.call(kBuffer, "delete:(II)Ljava/lang/StringBuffer;", {R(d), I(1), I(10)});
    EXPECT_EQ(static_cast<SB*>(d)->s, u"a");
}

// Only ASCII letters change: ß, é and Ä pass through unchanged.
TEST(JavaLang, CaseMappingTouchesAsciiOnly) {
    TestVM t;
    VM& vm = t.vm;
    auto upper = [&](const std::u16string& s) {
        return asStr(t.call(kString, "toUpperCase:()Ljava/lang/String;", {R(vm.newStr(s))}).ref)->s;
    };
    auto lower = [&](const std::u16string& s) {
        return asStr(t.call(kString, "toLowerCase:()Ljava/lang/String;", {R(vm.newStr(s))}).ref)->s;
    };
    // '{' sits just after 'z', '@' just before 'A' and '[' just after 'Z', so these check the ends
    // of the letter ranges.
    EXPECT_EQ(upper(u"stra\u00dfe \u00e9t\u00e9 z{"), u"STRA\u00dfE \u00e9T\u00e9 Z{");
    EXPECT_EQ(lower(u"\u00c4B@["), u"\u00c4b@[");
    // trim drops every unit up to 32, control characters included.
    Value trimmed = t.call(kString, "trim:()Ljava/lang/String;", {R(vm.newStr(std::u16string(u"\u0001\u001f x y\u0000 ", 8)))});
    EXPECT_EQ(asStr(trimmed.ref)->s, u"x y");
    // Results are new objects even when equal to the receiver.
    Str* plain = vm.newStr(u"plain");
    // "plain" has nothing to trim, yet the result must be a different reference from the receiver.
    EXPECT_NE(t.call(kString, "trim:()Ljava/lang/String;", {R(plain)}).ref, plain);
}

// The hash is the usual s[0]*31^(n-1) + ... + s[n-1] over UTF-16 units, so "" hashes to 0 and "a"
// to 97.
TEST(JavaLang, StringHashAndIndexOfAreOn16BitUnits) {
    TestVM t;
    VM& vm = t.vm;
    EXPECT_EQ(t.call(kString, "hashCode:()I", {S(vm, "")}).i, 0);
    EXPECT_EQ(t.call(kString, "hashCode:()I", {S(vm, "a")}).i, 97);
    // U+1F600 is two units; the hash runs over both with wrap-around.
    const int32_t smile = int32_t(uint32_t(0xD83D) * 31u + 0xDE00u);
    EXPECT_EQ(t.call(kString, "hashCode:()I", {S(vm, "\xF0\x9F\x98\x80")}).i, smile);
    Value s = R(vm.newStr(u"a\uffffb"));
    // -1 cut to 16 bits is 0xFFFF, found at index 1. 0x10062 cut to 16 bits is 0x0062 ('b'), found
    // at index 2.
    EXPECT_EQ(t.call(kString, "indexOf:(I)I", {s, I(-1)}).i, 1) << "the char is compared as 16 bits";
    EXPECT_EQ(t.call(kString, "indexOf:(I)I", {s, I(0x10062)}).i, 2);
    EXPECT_EQ(t.call(kString, "lastIndexOf:(I)I", {S(vm, "abab"), I('a')}).i, 2);
    EXPECT_EQ(t.call(kString, "indexOf:(Ljava/lang/String;)I", {S(vm, ""), S(vm, "")}).i, 0);
    // getBytes is UTF-8, and the byte constructor decodes it back.
    Array* b = static_cast<Array*>(t.call(kString, "getBytes:()[B", {R(vm.newStr(u"\u00e9\u20ac"))}).ref);
    ASSERT_EQ(b->length, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data()), 5), "\xC3\xA9\xE2\x82\xAC");
    Object* back = newOf(vm, kString);
    t.call(kString, "<init>:([BII)V", {R(back), R(b), I(2), I(3)});
    EXPECT_EQ(asStr(back)->s, u"\u20ac");
}

// Decoding is lenient: bytes that do not form a complete sequence become one unit each, with the
// byte's value.
TEST(JavaLang, StringBytesFollowTheVmsUtf8Rules) {
    TestVM t;
    VM& vm = t.vm;
    auto decode = [&](const std::vector<uint8_t>& bytes) {
        Array* a = vm.newArray('B', int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), a->data());
        // The constructor runs on a bare instance of vm.stringClass over the whole array, and the
        // resulting units are read back from the object.
        Object* s = vm.newObject(vm.stringClass);
        t.call(kString, "<init>:([B)V", {R(s), R(a)});
        return asStr(s)->s;
    };
    auto encode = [&](const std::u16string& s) {
        Array* a = static_cast<Array*>(t.call(kString, "getBytes:()[B", {R(vm.newStr(s))}).ref);
        return std::vector<uint8_t>(a->data(), a->data() + a->length);
    };
    // A 4-byte sequence must decode to a surrogate pair and encode back to the same 4 bytes.
    const std::vector<uint8_t> smile = {0xF0, 0x9F, 0x98, 0x80};
    EXPECT_EQ(decode(smile), u"\U0001F600");
    EXPECT_EQ(encode(u"\U0001F600"), smile);
    EXPECT_EQ(decode({0xE9}), u"\u00e9") << "a lone Latin-1 byte stands for itself";
    EXPECT_EQ(decode({'a', 0xE2, 0x82}), u"a\u00e2\u0082") << "a cut sequence decodes byte by byte";
    // The two-byte form C0 80 decodes to NUL, but NUL encodes as the single byte 0x00, so this
    // pair does not round-trip.
    EXPECT_EQ(decode({0xC0, 0x80}), std::u16string(1, u'\0'));
    EXPECT_EQ(encode(std::u16string(1, u'\0')), (std::vector<uint8_t>{0x00}));
    // A lone surrogate has no pair to join, so it is encoded on its own as a 3-byte sequence.
    EXPECT_EQ(encode(std::u16string(1, char16_t(0xD800))), (std::vector<uint8_t>{0xED, 0xA0, 0x80}));
    // U+07FF is the last 2-byte code point and U+0800 the first 3-byte one.
    EXPECT_EQ(encode(u"\u07ff\u0800"), (std::vector<uint8_t>{0xDF, 0xBF, 0xE0, 0xA0, 0x80}));
}

TEST(JavaLang, AppendAndPrintCallTheGamesToString) {
    TestVM t;
    VM& vm = t.vm;
    EXPECT_EQ(TestVM::str(t.call("LibFixtures", "appendObjects:()Ljava/lang/String;")), "named||null")
        << "a toString returning null appends nothing";
    // An exception inside toString leaves append(Object).
    Object* sb = buffer(vm, "x");
    // Adding the objects to vm.roots keeps them reachable if the collector runs during the calls
    // that follow.
    vm.roots.push_back(sb);
    Object* thrower = t.call("LibFixtures", "throwingName:()Ljava/lang/Object;").ref;
    vm.roots.push_back(thrower);
    // The exception thrown inside toString propagates out of append with its own class and
    // message, and the buffer keeps "x".
    EXPECT_EQ(t.callCatching(kBuffer, "append:(Ljava/lang/Object;)Ljava/lang/StringBuffer;", {R(sb), R(thrower)}),
              "java.lang.IllegalStateException: no name");
    EXPECT_EQ(static_cast<SB*>(sb)->s, u"x");
    // append(String) of null appends the word.
    t.call(kBuffer, "append:(Ljava/lang/String;)Ljava/lang/StringBuffer;", {R(sb), R(nullptr)});
    EXPECT_EQ(static_cast<SB*>(sb)->s, u"xnull");
    // A StringBuffer made from null starts empty (the JDK throws).
    Object* empty = newOf(vm, kBuffer);
    t.call(kBuffer, "<init>:(Ljava/lang/String;)V", {R(empty), R(nullptr)});
    EXPECT_EQ(static_cast<SB*>(empty)->s, u"");
    // Appending a long takes the value from the first of its two slots.
    t.call(kBuffer, "append:(J)Ljava/lang/StringBuffer;", {R(empty), L(-9876543210LL), L(0)});
    EXPECT_EQ(static_cast<SB*>(empty)->s, u"-9876543210");
}

TEST(JavaLang, PrintlnOfNullAndOfObjects) {
    TestVM t;
    VM& vm = t.vm;
    // The first static slot of System is used as the output stream and must already be set.
    Object* out = vm.mustClass("java/lang/System")->statics[0].ref;
    ASSERT_NE(out, nullptr);
    Object* named = t.call("LibFixtures", "named:(Ljava/lang/String;)Ljava/lang/Object;", {S(vm, "crate")}).ref;
    vm.roots.push_back(named);
    Object* nullName = t.call("LibFixtures", "nullName:()Ljava/lang/Object;").ref;
    vm.roots.push_back(nullName);

    // Flushing before and after capture keeps earlier buffered output out of the captured text and
    // makes sure all println output is in it.
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    t.call("java/io/PrintStream", "println:(Ljava/lang/String;)V", {R(out), R(nullptr)});  // an empty line
    t.call("java/io/PrintStream", "println:(Ljava/lang/String;)V", {R(out), S(vm, "caf\xC3\xA9")});
    t.call("java/io/PrintStream", "println:(Ljava/lang/Object;)V", {R(out), R(nullptr)});
    t.call("java/io/PrintStream", "println:(Ljava/lang/Object;)V", {R(out), R(named)});
    t.call("java/io/PrintStream", "println:(Ljava/lang/Object;)V", {R(out), R(nullName)});
    // The stream object is not used.
    t.call("java/io/PrintStream", "println:(Ljava/lang/String;)V", {R(nullptr), S(vm, "any stream")});
    fflush(stdout);
    // The expected lines are: a null String gives an empty line, a null Object prints "null",
    // named prints its toString "crate", and nullName gives an empty line.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\ncaf\xC3\xA9\nnull\ncrate\n\nany stream\n");
}

TEST(JavaLang, ThrowableTextsUseTheInternalName) {
    TestVM t;
    VM& vm = t.vm;
    Object* failure = t.call("LibFixtures", "failure:(Ljava/lang/String;)Ljava/lang/Object;", {S(vm, "broken")}).ref;
    vm.roots.push_back(failure);
    // Throwable.toString gives the slash-separated class name alone, without ": message", unlike
    // describeThrowable below, which uses dots and appends the message.
    EXPECT_EQ(TestVM::str(t.call("java/lang/Throwable", "toString:()Ljava/lang/String;", {R(failure)})), "lib/LibFailure");
    EXPECT_EQ(TestVM::str(t.call("java/lang/Throwable", "getMessage:()Ljava/lang/String;", {R(failure)})), "broken");
    EXPECT_EQ(describeThrowable(vm, failure), "lib.LibFailure: broken");
    EXPECT_EQ(TestVM::str(t.call("LibFixtures", "failureText:(Ljava/lang/String;)Ljava/lang/String;", {S(vm, "m")})),
              "lib/LibFailure/m");

    // The Throwable is created with an empty message, which getMessage then reports as null.
    Object* npe = vm.newThrowable("java/lang/NullPointerException", "");
    EXPECT_EQ(TestVM::str(t.call("java/lang/Throwable", "toString:()Ljava/lang/String;", {R(npe)})),
              "java/lang/NullPointerException");
    EXPECT_EQ(t.call("java/lang/Throwable", "getMessage:()Ljava/lang/String;", {R(npe)}).ref, nullptr);

    ::testing::internal::CaptureStderr();
    t.call("java/lang/Throwable", "printStackTrace:()V", {R(failure)});
    // A null receiver writes nothing, so stderr holds only the failure's single line.
    t.call("java/lang/Throwable", "printStackTrace:()V", {R(nullptr)});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Exception] lib/LibFailure\n");
}

TEST(JavaLang, ObjectToStringAndClassNames) {
    TestVM t;
    VM& vm = t.vm;
    Object* named = t.call("LibFixtures", "named:(Ljava/lang/String;)Ljava/lang/Object;", {S(vm, "x")}).ref;
    std::string text = TestVM::str(t.call("java/lang/Object", "toString:()Ljava/lang/String;", {R(named)}));
    // Internal class name, '@', then the object's address.
    ASSERT_EQ(text.rfind("LibNamed@", 0), 0u) << text;
    // "LibNamed@" is 9 characters, so the hex digits start at offset 9 and must parse to the
    // object's pointer value.
    EXPECT_EQ(std::strtoull(text.c_str() + 9, nullptr, 16), uint64_t(reinterpret_cast<uintptr_t>(named))) << text;
    // The text is cut at 63 bytes.
    Object* longName = t.call("LibFixtures", "longName:()Ljava/lang/Object;").ref;
    std::string cut = TestVM::str(t.call("java/lang/Object", "toString:()Ljava/lang/String;", {R(longName)}));
    // The class name is longer than 63 bytes, so the text is its first 63 bytes with no '@' or
    // address left.
    EXPECT_EQ(cut.size(), 63u);
    EXPECT_EQ(cut, longName->cls->name.substr(0, 63));

    auto className = [&](Object* o) {
        // getClass followed by Class.getName gives the dotted form of the internal name.
        Object* cls = t.call("java/lang/Object", "getClass:()Ljava/lang/Class;", {R(o)}).ref;
        return TestVM::str(t.call("java/lang/Class", "getName:()Ljava/lang/String;", {R(cls)}));
    };
    EXPECT_EQ(className(vm.newStrUtf8("s")), "java.lang.String");
    EXPECT_EQ(className(newOf(vm, "java/util/Vector")), "java.util.Vector");
    EXPECT_EQ(className(t.call("LibFixtures", "failure:(Ljava/lang/String;)Ljava/lang/Object;", {S(vm, "")}).ref),
              "lib.LibFailure");
    // One class object per class.
    EXPECT_EQ(t.call("java/lang/Object", "getClass:()Ljava/lang/Class;", {S(vm, "a")}).ref,
              t.call("java/lang/Object", "getClass:()Ljava/lang/Class;", {S(vm, "b")}).ref);
    // A class object that names no class.
    Object* orphan = vm.alloc<ClassObj>(vm.mustClass("java/lang/Class"), Kind::ClassObj);
    EXPECT_EQ(TestVM::str(t.call("java/lang/Class", "getName:()Ljava/lang/String;", {R(orphan)})), "");
    EXPECT_EQ(t.callCatching("java/lang/Object", "getClass:()Ljava/lang/Class;", {R(nullptr)}),
              "java.lang.NullPointerException");
    // equals is identity and takes null.
    EXPECT_EQ(t.call("java/lang/Object", "equals:(Ljava/lang/Object;)Z", {R(named), R(named)}).i, 1);
    EXPECT_EQ(t.call("java/lang/Object", "equals:(Ljava/lang/Object;)Z", {R(named), R(nullptr)}).i, 0);
}

TEST(JavaLang, SystemPropertiesAndRuntime) {
    TestVM t;
    VM& vm = t.vm;
    struct Case {
        const char* key;
        const char* value;  // null: no such property
    };
    // Only the four microedition keys listed with values are answered. Any other key, including
    // the empty one, returns null.
    const Case cases[] = {
        {"microedition.locale", "pt-BR"},
        {"microedition.platform", "j2me"},
        {"microedition.configuration", "CLDC-1.1"},
        {"microedition.profiles", "MIDP-2.0"},
        {"microedition.encoding", nullptr},
        {"java.version", nullptr},
        {"", nullptr},
    };
    const char* key = "getProperty:(Ljava/lang/String;)Ljava/lang/String;";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Value r = t.call("java/lang/System", key, {S(vm, c.key)});
        if (c.value) EXPECT_EQ(TestVM::str(r), c.value);
        else EXPECT_EQ(r.ref, nullptr);
    }
    // A null key returns null rather than throwing.
    EXPECT_EQ(t.call("java/lang/System", key, {R(nullptr)}).ref, nullptr);

    Object* rt = t.call("java/lang/Runtime", "getRuntime:()Ljava/lang/Runtime;").ref;
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->cls->name, "java/lang/Runtime");
    // After a collection the runtime object is still in the heap, and a second getRuntime returns
    // the same reference.
    vm.gc();
    EXPECT_TRUE(vm.heap.contains(rt)) << "the runtime object stays reachable";
    EXPECT_EQ(t.call("java/lang/Runtime", "getRuntime:()Ljava/lang/Runtime;").ref, rt);

    // The native's time must fall between two nowMs readings taken around the call.
    const uint64_t before = nowMs();
    const int64_t now = t.call("java/lang/System", "currentTimeMillis:()J").j;
    EXPECT_GE(now, int64_t(before));
    EXPECT_LE(now, int64_t(nowMs()));

    // The negation of INT32_MIN overflows in 32 bits and yields INT32_MIN again.
    EXPECT_EQ(t.call("java/lang/Math", "abs:(I)I", {I(INT32_MIN)}).i, INT32_MIN);
}

TEST(JavaLang, ArraycopyChecksKindsBoundsAndOverlap) {
    TestVM t;
    VM& vm = t.vm;
    const char* key = "arraycopy:(Ljava/lang/Object;ILjava/lang/Object;II)V";
    auto copy = [&](Object* s, int sp, Object* d, int dp, int n) {
        return t.callCatching("java/lang/System", key, {R(s), I(sp), R(d), I(dp), I(n)});
    };
    Array* ints = vm.newArray('I', 5);
    for (int i = 0; i < 5; i++) ints->as<int32_t>()[i] = i + 1;
    // Copying [0,3) to [1,4) in place must read the source before overwriting it. {1,2,3,4,5}
    // becomes {1,1,2,3,5}; a plain forward loop would give {1,1,1,1,5}.
    EXPECT_EQ(copy(ints, 0, ints, 1, 3), "");
    EXPECT_EQ(std::vector<int32_t>(ints->as<int32_t>(), ints->as<int32_t>() + 5), (std::vector<int32_t>{1, 1, 2, 3, 5}));
    // Copying the overlap the other way, [1,5) to [0,4), turns {1,1,2,3,5} into {1,2,3,5,5}.
    EXPECT_EQ(copy(ints, 1, ints, 0, 4), "");
    EXPECT_EQ(std::vector<int32_t>(ints->as<int32_t>(), ints->as<int32_t>() + 5), (std::vector<int32_t>{1, 2, 3, 5, 5}));

    const std::string ase = "java.lang.ArrayStoreException", aioobe = "java.lang.ArrayIndexOutOfBoundsException";
    // Arrays are compatible only when their element letters are equal; matching size or width is
    // not enough. A String, which is not an array, also fails.
    EXPECT_EQ(copy(ints, 0, vm.newArray('B', 5), 0, 1), ase);
    EXPECT_EQ(copy(vm.newArray('Z', 2), 0, vm.newArray('B', 2), 0, 1), ase) << "same size, other letter";
    EXPECT_EQ(copy(vm.newArray('F', 2), 0, ints, 0, 1), ase);
    EXPECT_EQ(copy(ints, 0, vm.newArray('L', 5), 0, 1), ase) << "ints are no references";
    EXPECT_EQ(copy(vm.newArray('L', 2), 0, vm.newArray('J', 2), 0, 1), ase) << "same width, other letter";
    EXPECT_EQ(copy(vm.newStrUtf8("abc"), 0, ints, 0, 1), ase);
    // A null source throws even when the count is 0.
    EXPECT_EQ(copy(ints, 0, nullptr, 0, 1), "java.lang.NullPointerException");
    EXPECT_EQ(copy(nullptr, 0, ints, 0, 0), "java.lang.NullPointerException");
    // 3+3 exceeds the length 5 on either side. A negative index or count fails as well.
    EXPECT_EQ(copy(ints, 3, ints, 0, 3), aioobe);
    EXPECT_EQ(copy(ints, 0, ints, 3, 3), aioobe);
    EXPECT_EQ(copy(ints, -1, ints, 0, 1), aioobe);
    EXPECT_EQ(copy(ints, 0, ints, 0, -1), aioobe);
    // 0x7fffffff + 2 would wrap negative in 32 bits, so the bound check must not rely on a 32-bit
    // sum.
    EXPECT_EQ(copy(ints, 0x7fffffff, ints, 0, 2), aioobe) << "index sums do not wrap";
    // Position 5 equals the length, and with a count of 0 the copy succeeds and does nothing.
    EXPECT_EQ(copy(ints, 5, ints, 5, 0), "");

    // Reference arrays of any element classes are compatible; longs move whole.
    Array* strs = vm.newArray('L', 2);
    // Only element 0 is set, so element 1 of strs is null and copies into objs[2] as null.
    strs->refs()[0] = vm.newStrUtf8("a");
    Array* objs = vm.newArray('L', 3);
    EXPECT_EQ(copy(strs, 0, objs, 1, 2), "");
    EXPECT_EQ(objs->refs()[1], strs->refs()[0]);
    Array* longs = vm.newArray('J', 3);
    // A value with the top bit set and low bits non-zero shows that all 64 bits move as one
    // element.
    longs->as<int64_t>()[0] = INT64_MIN + 5;
    EXPECT_EQ(copy(longs, 0, longs, 2, 1), "");
    EXPECT_EQ(longs->as<int64_t>()[2], INT64_MIN + 5);
}
