// The interpreter over compiler output and hand-assembled code.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

TEST(Interpreter, StaticInitialisationOrder) {
    TestVM t;
    ClassInfo* c = t.vm.mustClass("InitOrder");
    // Loading alone leaves initState at 0; the first call to run initialises InitOrder and its
    // superclass, and the returned text puts base before derived(42).
    EXPECT_EQ(c->initState, 0u);
    Value r = t.call("InitOrder", "run:()Ljava/lang/String;");
    EXPECT_EQ(TestVM::str(r), "base;derived(42);run:14,15,init-order,1234567890123");
    EXPECT_EQ(c->initState, 2u);
    EXPECT_EQ(c->super->initState, 2u);
    // The String constant is the interned string.
    FieldInfo* name = t.vm.findField(c, "NAME:Ljava/lang/String;");
    ASSERT_NE(name, nullptr);
    // Pointer equality: the static holds the very object internStr returns for the same text.
    EXPECT_EQ(c->statics[name->slot].ref, t.vm.internStr(u"init-order"));
}

TEST(Interpreter, VirtualAndInterfaceDispatch) {
    TestVM t;
    int32_t expect = 0;
    const int areas[] = {9, 10, 3, 4};
    // Expected hash over nine calls, cycling through the four areas by i % 4; the multiply runs on
    // uint32_t so overflow wraps as Java int arithmetic does, without signed overflow in C++.
    for (int i = 0; i < 9; i++) expect = int32_t(uint32_t(expect) * 31 + uint32_t(areas[i % 4]));
    EXPECT_EQ(t.call("Dispatch", "alternate:(I)I", {I(9)}).i, expect);
    EXPECT_EQ(t.call("Dispatch", "virtualChain:()I").i, (400 + 4) + (300 + 6 * 2));
    EXPECT_EQ(TestVM::str(t.call("Dispatch", "superCall:()Ljava/lang/String;")), "child>parent");
}

TEST(Interpreter, IntegerAndLongArithmetic) {
    TestVM t;
    const int32_t kMin = INT32_MIN;
    struct Case {
        const char* key;
        int32_t a, b, expect;
    };
    // The cases pin down Java rules: INT32_MIN / -1 wraps to INT32_MIN with remainder 0; division
    // truncates toward zero (-7 / 2 = -3, remainder -1); shift counts use their low 5 bits (1 <<
    // 33 = 2, -16 >> 34 = -16 >> 2 = -4); -16 >>> 28 = 15; 0x10000 * 0x10000 = 2^32 wraps to 0.
    const Case ints[] = {
        {"div:(II)I", kMin, -1, kMin}, {"rem:(II)I", kMin, -1, 0},       {"div:(II)I", -7, 2, -3},
        {"rem:(II)I", -7, 2, -1},      {"shl:(II)I", 1, 33, 2},          {"shr:(II)I", -16, 2, -4},
        {"shr:(II)I", -16, 34, -4},    {"ushr:(II)I", -16, 28, 15},      {"mul:(II)I", 0x10000, 0x10000, 0},
        {"conv:(I)I", 0x1FF80, 0, -128 + 0xFF80 + -128},
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(t.call("Arith", c.key, {I(c.a), I(c.b)}).i, c.expect);
    }
    // Negating INT32_MIN overflows back to INT32_MIN.
    EXPECT_EQ(t.call("Arith", "neg:(I)I", {I(kMin)}).i, kMin);
    EXPECT_EQ(t.call("Arith", "iinc:(I)I", {I(5)}).i, 102);
    // Each long argument is passed as L(value) then L(0), filling the two slots a long takes; l2i
    // keeps the low 32 bits, 0x87654321.
    EXPECT_EQ(t.call("Arith", "l2i:(J)I", {L(0x1234567887654321LL), L(0)}).i, int32_t(0x87654321));

    const int64_t lMin = INT64_MIN;
    // Long division follows the int rules: INT64_MIN / -1 gives INT64_MIN and remainder 0.
    EXPECT_EQ(t.call("Arith", "ldiv:(JJ)J", {L(lMin), L(0), L(-1), L(0)}).j, lMin);
    EXPECT_EQ(t.call("Arith", "lrem:(JJ)J", {L(lMin), L(0), L(-1), L(0)}).j, 0);
    // Long shift counts use their low 6 bits, so 65 acts as 1 and gives 2; likewise -1 >>> 60 =
    // 15, and 2^40 * 2^30 = 2^70 wraps to 0.
    EXPECT_EQ(t.call("Arith", "lshl:(JI)J", {L(1), L(0), I(65)}).j, 2);
    EXPECT_EQ(t.call("Arith", "lshr:(JI)J", {L(-256), L(0), I(4)}).j, -16);
    EXPECT_EQ(t.call("Arith", "lushr:(JI)J", {L(-1), L(0), I(60)}).j, 15);
    EXPECT_EQ(t.call("Arith", "lmul:(JJ)J", {L(1LL << 40), L(0), L(1LL << 30), L(0)}).j, 0);
    EXPECT_EQ(t.call("Arith", "cmp:(JJ)I", {L(-5), L(0), L(3), L(0)}).i, -1);
    // 1 << 40 has all-zero low 32 bits, so only a full 64-bit compare gives 1 here instead of the
    // -1 the low halves alone would give.
    EXPECT_EQ(t.call("Arith", "cmp:(JJ)I", {L(1LL << 40), L(0), L(3), L(0)}).i, 1);

    // Int division and long remainder by zero both raise ArithmeticException with the message / by
    // zero.
    EXPECT_EQ(t.callCatching("Arith", "div:(II)I", {I(1), I(0)}), "java.lang.ArithmeticException: / by zero");
    EXPECT_EQ(t.callCatching("Arith", "lrem:(JJ)J", {L(1), L(0), L(0), L(0)}), "java.lang.ArithmeticException: / by zero");
}

TEST(Interpreter, SwitchesAtEveryAlignment) {
    TestVM t;
    // Reference value computed by the JDK on the same class file.
    int32_t sum = 0;
    // Model of the table switch: keys 1 to 4 give k * 10 + a and any other key the default -1; k
    // runs from -1 to 5 to land on both sides outside the table. Each accumulation wraps in
    // uint32_t like Java int.
    auto tsw = [](int k, int a) { return (k >= 1 && k <= 4) ? k * 10 + a : -1; };
    for (int k = -1; k <= 5; k++)
        sum = int32_t(uint32_t(sum) * 7 + uint32_t(tsw(k, 0) + tsw(k, 1) + tsw(k, 100) + tsw(k, 1000)));
    // Model of the lookup switch: three sparse keys give 1, 2 or 3 plus a, any other key just a; 0
    // and -5 take the default.
    auto lsw = [](int k, int a) { return k == -1000 ? 1 + a : k == 7 ? 2 + a : k == 100000 ? 3 + a : a; };
    for (int k : {-1000, 7, 100000, 0, -5})
        sum = int32_t(uint32_t(sum) * 5 + uint32_t(lsw(k, 0) + lsw(k, 5) + lsw(k, 500) + lsw(k, 5000)));
    EXPECT_EQ(t.call("Switches", "all:()I").i, sum);
}

TEST(Interpreter, ExceptionsAcrossFrames) {
    TestVM t;
    // Odd i throw (code 1): 1000 each; even i add i + 2i + 0.
    int32_t expect = 0;
    for (int i = 0; i < 100000; i++) expect += (i & 1) ? 1000 : 3 * i;
    // One call throws and catches in half of 100000 iterations, so the handler path runs 50000
    // times in a single frame.
    EXPECT_EQ(t.call("Exceptions", "caughtInLoop:(I)I", {I(100000)}).i, expect);
    EXPECT_EQ(TestVM::str(t.call("Exceptions", "crossFrames:()Ljava/lang/String;")), "boom 1");
    EXPECT_EQ(TestVM::str(t.call("Exceptions", "finallyOrder:()Ljava/lang/String;")), "afc");
    EXPECT_EQ(TestVM::str(t.call("Exceptions", "builtins:()Ljava/lang/String;")),
              "/ by zero;java/lang/String;-3;npe;");
    // callCatching turns the uncaught exception into its class name and message.
    EXPECT_EQ(t.callCatching("Exceptions", "uncaught:(I)I", {I(5)}), "Boom: boom 5");
    // Frames and stack are unwound after an uncaught exception.
    EXPECT_TRUE(t.ctx->frames.empty());
    EXPECT_EQ(t.ctx->sp, 0u);
}

TEST(Interpreter, DeepRecursionEndsInStackOverflowError) {
    TestVM t;
    // overflow catches the StackOverflowError in Java and returns text; every frame it pushed is
    // popped again.
    EXPECT_EQ(TestVM::str(t.call("Exceptions", "overflow:()Ljava/lang/String;")), "StackOverflow@deep");
    EXPECT_TRUE(t.ctx->frames.empty());
}

TEST(Interpreter, ArraysCloneAndMultianewarray) {
    TestVM t;
    VM& vm = t.vm;
    // multi yields a two-by-three int matrix: the outer array holds references ('L') and each row
    // is a separate int array of length 3.
    Array* m = static_cast<Array*>(t.call("Arrays2", "multi:()[[I").ref);
    ASSERT_EQ(m->elemType, 'L');
    ASSERT_EQ(m->length, 2);
    Array* r0 = static_cast<Array*>(m->refs()[0]);
    Array* r1 = static_cast<Array*>(m->refs()[1]);
    EXPECT_NE(r0, r1);
    EXPECT_EQ(r0->elemType, 'I');
    EXPECT_EQ(r0->length, 3);
    EXPECT_EQ(r1->length, 3);

    Array* m3 = static_cast<Array*>(t.call("Arrays2", "multi3:()[[[Ljava/lang/String;").ref);
    // In the three-level String array, the second-level entry at index 1 is a reference array of
    // length 2 whose entries start null.
    Array* inner = static_cast<Array*>(m3->refs()[1]);
    EXPECT_EQ(inner->elemType, 'L');
    EXPECT_EQ(inner->length, 2);
    EXPECT_EQ(inner->refs()[0], nullptr);

    Array* src = vm.newArray('I', 4);
    for (int i = 0; i < 4; i++) src->as<int32_t>()[i] = i * 11;
    // Rooting src keeps it alive across the call, which allocates the clone.
    vm.roots.push_back(src);
    Array* copy = static_cast<Array*>(t.call("Arrays2", "cloned:([I)[I", {R(src)}).ref);
    ASSERT_NE(copy, src);
    EXPECT_EQ(copy->length, 4);
    EXPECT_EQ(copy->as<int32_t>()[3], 33);
    // Writing the clone leaves src untouched, so the clone has its own data.
    copy->as<int32_t>()[0] = 99;
    EXPECT_EQ(src->as<int32_t>()[0], 0);

    Array* l = static_cast<Array*>(t.call("Arrays2", "longs:()[J").ref);
    EXPECT_EQ(l->as<int64_t>()[0], -1);
    EXPECT_EQ(l->as<int64_t>()[1], 1LL << 62);
    EXPECT_EQ(l->as<int64_t>()[2], -2);
    // The expected sum includes 40000 wrapped to a signed 16-bit value, 40000 - 65536 = -25536.
    EXPECT_EQ(t.call("Arrays2", "elements:()I").i, -56 + 65535 + (40000 - 65536) + 1);
    EXPECT_EQ(t.call("Arrays2", "isArray:(Ljava/lang/Object;)Z", {R(src)}).i, 1);
    EXPECT_EQ(t.call("Arrays2", "isArray:(Ljava/lang/Object;)Z", {R(vm.newStrUtf8("x"))}).i, 0);
}

// invokedynamic and undefined opcodes load (a verifier passes them: they
// end their path) and stop the game only when reached.
TEST(Interpreter, UnsupportedInstructionsFailWhenReached) {
    std::ifstream in(fixtureDir("jasmin") + "/Unsupported.class", std::ios::binary);
    const std::vector<uint8_t> original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The five-byte marker occurs exactly twice in the fixture; each occurrence becomes the opcode
    // under test followed by four zero bytes, so code length and every offset stay unchanged.
    const uint8_t marker[] = {0x11, 0x7E, 0x57, 0x57, 0x00};
    struct Case {
        uint8_t op;
        const char* message;
    };
    // Messages give the opcode in decimal: 0xBA is 186, 0xCA is 202, 0xFF is 255.
    const Case cases[] = {
        {0xBA, "opcode não suportado 186 em Unsupported.marked()I pc=2"},
        {0xCA, "opcode não suportado 202 em Unsupported.marked()I pc=2"},
        {0xFF, "opcode não suportado 255 em Unsupported.marked()I pc=2"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = original;
        int patched = 0;
        // std::copy returns the position just past the rewritten bytes, so the next search starts
        // after them; patched counts the rewrites.
        for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), marker, marker + 5)) != bytes.end(); patched++) {
            const uint8_t replacement[] = {c.op, 0, 0, 0, 0};
            it = std::copy(replacement, replacement + 5, it);
        }
        // Exactly two rewrites, or the fixture no longer matches what the messages below expect.
        ASSERT_EQ(patched, 2);
        TestVM t(fixtureDir("jasmin"));
        t.vm.defineClass("Unsupported", bytes);
        // skipsMarker still returns 9: the class loads and the patched bytes do no harm while they
        // are not executed.
        EXPECT_EQ(t.call("Unsupported", "skipsMarker:()I").i, 9);
        try {
            t.call("Unsupported", "marked:()I");
            ADD_FAILURE() << int(c.op) << " ran";
        } catch (FatalError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The FatalError can leave frames and the stack pointer behind; they are reset by hand
        // before this VM goes out of scope.
        t.ctx->frames.clear();
        t.ctx->sp = 0;
    }
}

// wide loads, stores and increments reach locals past 255 and add more
// than a byte; a wide index past maxLocals is refused when the class loads.
TEST(Interpreter, WideFormsAndTheirLoaderCheck) {
    TestVM t(fixtureDir("jasmin"));
    // 4321 + 1000 - 2 + 7000000000 = 7000005319 does not fit an int; narrowed from int64_t it
    // keeps its low 32 bits, -1589929273, as Java int addition would.
    EXPECT_EQ(t.call("Wide", "locals:()I").i, int32_t(int64_t(4321 + 1000 - 2) + 7000000000LL));
    try {
        // Loading BadWide is fatal, with the loader's reason nested inside the class error.
        t.vm.mustClass("BadWide");
        ADD_FAILURE() << "BadWide loaded";
    } catch (FatalError& e) {
        EXPECT_STREQ(e.what(), "classe inválida: BadWide (código inválido (variável local) em BadWide.f()I)");
    }
}

// jsr, jsr_w and ret as old compilers emit them for finally blocks; a ret
// whose local holds no return address ends in the fatal path.
TEST(Interpreter, Subroutines) {
    TestVM t(fixtureDir("jasmin"));
    const std::pair<const char*, int> cases[] = {
        {"twice:()I", 20}, {"nested:()I", 21}, {"inLoop:()I", 42}, {"wideRet:()I", 77}};
    for (const auto& [key, want] : cases) EXPECT_EQ(t.call("Jsr", key).i, want) << key;
    try {
        // BadRet is refused at load time, so its fatal path comes from verification, not from
        // running the ret.
        t.vm.mustClass("BadRet");
        ADD_FAILURE() << "BadRet loaded";
    } catch (FatalError& e) {
        EXPECT_STREQ(e.what(), "classe inválida: BadRet (verificação falhou em BadRet.badRet()I pc=2: "
                               "ret sem endereço de retorno na variável local 0)");
    }
}

TEST(Interpreter, UnusualExceptionTables) {
    TestVM t(fixtureDir("jasmin"));
    EXPECT_EQ(t.call("OddHandlers", "catchAllFirst:()I").i, 11);
    EXPECT_EQ(t.call("OddHandlers", "selfCovering:()I").i, 3);
}

TEST(Interpreter, InvokeWithoutContext) {
    TestVM t;
    ClassInfo* str = t.vm.mustClass("java/lang/String");
    Method* length = t.vm.findMethod(str, "length:()I");
    ASSERT_NE(length, nullptr);
    // The current context pointer tctx is saved, cleared for the calls below and restored at the
    // end.
    ThreadCtx* saved = tctx;
    tctx = nullptr;
    // One slot serves both calls: a String reference for length, then an int for neg.
    Value args[1];
    args[0].ref = t.vm.newStrUtf8("four");
    Value res;
    t.vm.invoke(length, args, &res);  // a native needs no context
    EXPECT_EQ(res.i, 4);
    Method* run = t.vm.mustMethod(t.vm.mustClass("Arith"), "neg:(I)I");
    args[0].i = 3;
    // Unlike the native, the bytecode method neg makes invoke raise FatalError when no context is
    // set.
    EXPECT_THROW(t.vm.invoke(run, args, &res), FatalError);
    tctx = saved;
}

TEST(Interpreter, FatalMessagesOfLookups) {
    TestVM t;
    // fatalOf runs fn and returns the FatalError's message, or an empty string when none is
    // thrown.
    auto fatalOf = [&](auto fn) -> std::string {
        try {
            fn();
        } catch (FatalError& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(fatalOf([&] { t.vm.mustClass("no/Such"); }), "classe não encontrada: no/Such");
    EXPECT_EQ(fatalOf([&] { t.vm.mustMethod(t.vm.objectClass, "hashCode:()I"); }),
              "método não encontrado: java/lang/Object.hashCode:()I");
    EXPECT_EQ(fatalOf([&] { t.vm.mustMethod(t.vm.mustClass("java/lang/String"), "indexOf:(II)I"); }),
              "método não encontrado: java/lang/String.indexOf:(II)I");
    // invokeVirtual on a missing method is fatal as well, naming the receiver's class and the key.
    EXPECT_EQ(fatalOf([&] { t.vm.invokeVirtual(t.vm.newStrUtf8("x"), "nope:()V", nullptr, 0, nullptr); }),
              "invokeVirtual: java/lang/String.nope:()V");
}

TEST(Interpreter, FusedLoopConditionsAndSums) {
    TestVM t;
    const std::pair<int, int> pairs[] = {{1, 2}, {2, 1}, {3, 3}, {-5, 4}, {INT32_MIN, INT32_MAX}, {0, -1}};
    for (auto [a, b] : pairs) {
        int expect = 0;
        // Six comparison results fill bits 0 to 5, the same six repeat in bits 6 to 11, and bits
        // 12 and 13 are set when a < b. For 1, 2: ne, lt and le give 2 + 4 + 32 = 38, so 38 | 38
        // << 6 | 4096 | 8192 = 14758.
        bool c[6] = {a == b, a != b, a < b, a >= b, a > b, a <= b};
        for (int k = 0; k < 6; k++) expect |= (c[k] ? 1 : 0) << k;
        expect |= expect << 6;
        if (a < b) expect |= 4096 | 8192;
        EXPECT_EQ(t.call("Fused", "compares:(II)I", {I(a), I(b)}).i, expect) << a << " " << b;
    }
    // Mirror of sums in C++; the order matters because b uses the a just updated and tt uses the s
    // just updated.
    int32_t a = 3, b = 5, s = 0, tt = 0;
    for (int i = 0; i < 50; i++) {
        s = s + i;
        a = a + b;
        tt = i + s;
        b = a + i;
    }
    EXPECT_EQ(t.call("Fused", "sums:(I)I", {I(50)}).i, s * 7 + tt * 3 + a + b);

    // A second VM loads the hand-assembled fixtures from the jasmin directory.
    TestVM j(fixtureDir("jasmin"));
    EXPECT_EQ(j.call("FusedEntry", "midRun:(II)I", {I(1), I(2)}).i, 1);
    EXPECT_EQ(j.call("FusedEntry", "midRun:(II)I", {I(2), I(1)}).i, 0);
    EXPECT_EQ(j.call("FusedEntry", "midAdd:(II)I", {I(20), I(22)}).i, 42);
    // A decoded long run entered at its head, at its shift count and at the
    // operation that combines it with the long beneath.
    for (int64_t x : {int64_t(88172645463325252), int64_t(-1), int64_t(1) << 60})
        for (int path = 0; path < 3; path++)
            EXPECT_EQ(j.call("FusedEntry", "midLongRun:(JI)J", {L(x), L(0), I(path)}).j,
                      int64_t(uint64_t(x) ^ (uint64_t(x) << 13)))
                << x << " path " << path;
}

// A fused run reports an exception at the pc of its last instruction,
// where the compiler's handler ranges expect it.
TEST(Interpreter, FusedRunsThrowAtTheirLastInstruction) {
    TestVM t(fixtureDir("jasmin"));
    VM& vm = t.vm;
    // ints is {0, 0, 7}; bytes is two zero bytes.
    Array* ints = vm.newArray('I', 3);
    ints->as<int32_t>()[2] = 7;
    Array* bytes = vm.newArray('B', 2);
    // Both arrays are rooted so that collections during the calls keep them.
    vm.roots.push_back(ints);
    vm.roots.push_back(bytes);
    struct Case {
        const char* key;
        Value array;
        int32_t index, want;
    };
    // want is the fixture's result: the element or 5 on success, otherwise the negative code from
    // the handler that caught the exception.
    const Case cases[] = {
        {"elem:([II)I", R(ints), 2, 7}, {"elem:([II)I", R(ints), 3, -1}, {"elem:([II)I", R(ints), -1, -1},
        {"elem:([II)I", R(nullptr), 0, -2}, {"store:([BI)I", R(bytes), 1, 5}, {"store:([BI)I", R(bytes), 2, -1},
        {"store:([BI)I", R(nullptr), 0, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.call("FusedThrows", c.key, {c.array, I(c.index)}).i, c.want) << c.key << " " << c.index;
    // a[i + 1] and a[i - j] of {0, 0, 7}, wrapped indexes included.
    for (const auto& [i, want] : {std::pair{1, 7}, {2, -1}, {-2, -1}, {INT32_MAX, -1}})
        EXPECT_EQ(t.call("FusedThrows", "elemNext:([II)I", {R(ints), I(i)}).i, want) << i;
    // Index arithmetic wraps: in elemNext INT32_MAX + 1 becomes INT32_MIN, and in elemBack
    // INT32_MIN - 1 becomes INT32_MAX, both out of range and -1; 5 - 3 and 3 - 1 both reach index
    // 2 and give 7.
    for (const auto& [i, j, want] : {std::tuple{5, 3, 7}, {2, 3, -1}, {3, 1, 7}, {INT32_MIN, 1, -1}})
        EXPECT_EQ(t.call("FusedThrows", "elemBack:([III)I", {R(ints), I(i), I(j)}).i, want) << i << " " << j;
    // elemAbove gives 1 when a[i] > v: a[2] = 7 beats 6 but not 7, and a[0] = 0 beats -1; indexes
    // 3 and -1 give -1.
    for (const auto& [i, v, want] : {std::tuple{2, 6, 1}, {2, 7, 0}, {0, -1, 1}, {3, 0, -1}, {-1, 0, -1}})
        EXPECT_EQ(t.call("FusedThrows", "elemAbove:([III)I", {R(ints), I(i), I(v)}).i, want) << i << " " << v;
    // d[i + 1] = s[j] of d = {0, 0}, s = {0, 0, 7}: the source is checked
    // before the destination, each at its own instruction.
    Array* dst = vm.newArray('I', 2);
    // dst is {0, 0}, rooted like the others.
    vm.roots.push_back(dst);
    // (1, 0) passes the read of s[0] and fails storing into d[2], giving -2; (0, 3) fails reading
    // s[3], giving -1; with a null d and j = 9 the source read fails first, so -1, not -2.
    for (const auto& [d, s, i, j, want] :
         {std::tuple{R(dst), R(ints), 0, 2, 0}, {R(dst), R(ints), 1, 0, -2}, {R(dst), R(ints), 0, 3, -1},
          {R(dst), R(ints), 5, 5, -1}, {R(nullptr), R(ints), 0, 0, -2}, {R(nullptr), R(ints), 0, 9, -1},
          {R(dst), R(nullptr), 0, 0, -1}})
        EXPECT_EQ(t.call("FusedThrows", "copy:([I[III)I", {d, s, I(i), I(j)}).i, want) << i << " " << j;
    // Only the first case completes its store: d[1] = s[2] = 7.
    EXPECT_EQ(dst->as<int32_t>()[1], 7);
    // s + x[i] * y[j] of x = {0, 0, 7}, y = {0, 0}: x is checked first, s
    // stays as it was when either fails.
    for (const auto& [x, y, i, j, want] :
         {std::tuple{R(ints), R(dst), 2, 1, 1 + 7 * 7}, {R(nullptr), R(nullptr), 0, 0, 1001}, {R(ints), R(dst), 3, 9, 2001},
          {R(ints), R(nullptr), 2, 0, 3001}, {R(ints), R(dst), 2, 2, 4001}, {R(ints), R(dst), -1, 0, 2001}})
        EXPECT_EQ(t.call("FusedThrows", "dot:([I[IIII)I", {x, y, I(i), I(j), I(1)}).i, want) << i << " " << j;
    // Divides by a local: the zero check is the divide's own.
    for (const auto& [a, b, want] : {std::tuple{7, 2, 2}, {7, 0, -3}, {8, 2, -4}, {INT32_MIN, -1, -4}, {-9, 5, -1}})
        EXPECT_EQ(t.call("FusedThrows", "rem:(II)I", {I(a), I(b)}).i, want) << a << " " << b;
    // Each long again takes L(value), L(0); with c = 0 the divide's own zero check yields -3.
    for (const auto& [c, want] : {std::pair{int64_t(5), int64_t(12)}, {0, -3}, {-1, 10}})
        EXPECT_EQ(t.call("FusedThrows", "lrem:(JJJ)J", {L(10), L(0), L(7), L(0), L(c), L(0)}).j, want) << c;
    // A null array gives -2 in elemAbove, elemNext and elemBack alike.
    EXPECT_EQ(t.call("FusedThrows", "elemAbove:([III)I", {R(nullptr), I(0), I(0)}).i, -2);
    EXPECT_EQ(t.call("FusedThrows", "elemNext:([II)I", {R(nullptr), I(0)}).i, -2);
    EXPECT_EQ(t.call("FusedThrows", "elemBack:([III)I", {R(nullptr), I(1), I(1)}).i, -2);
    // below gives 1 for index 2 and 0 for index 3 of the three-element ints, and -2 for a null
    // array.
    for (const auto& [index, array, want] : {std::tuple{2, R(ints), 1}, {3, R(ints), 0}, {0, R(nullptr), -2}})
        EXPECT_EQ(t.call("FusedThrows", "below:(I[I)I", {I(index), array}).i, want) << index;
    Object* o = vm.newObject(vm.mustClass("FusedThrows"));
    vm.roots.push_back(o);
    // Field slot 0 of the new FusedThrows object starts at 42.
    slotsOf(o)[0].i = 42;
    // The first call resolves the getfield; the fused form runs from then on.
    for (int round = 0; round < 2; round++) {
        // bump raises the field by one and returns it, so round 0 reads 42 then bumps to 43, and
        // round 1 reads 43 then bumps to 44; a null receiver gives -2 in both rounds.
        EXPECT_EQ(t.call("FusedThrows", "field:(LFusedThrows;)I", {R(o)}).i, 42 + round);
        EXPECT_EQ(t.call("FusedThrows", "field:(LFusedThrows;)I", {R(nullptr)}).i, -2);
        EXPECT_EQ(t.call("FusedThrows", "bump:(LFusedThrows;)I", {R(o)}).i, 43 + round);
        EXPECT_EQ(t.call("FusedThrows", "bump:(LFusedThrows;)I", {R(nullptr)}).i, -2);
    }
}
