// The verifier refuses classes whose code would hand an instruction the
// wrong kind of value, and lets compiler output through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

// A class file "Broken" with one static method f, built byte by byte: the
// cases below need code no compiler writes.
struct MethodSpec {
    const char* desc;
    uint16_t maxStack, maxLocals;
    std::vector<uint8_t> code;
    std::vector<uint8_t> stackMap = {};  // the attribute's body; empty: none
    bool withStackMap = false;
    bool constructor = false;  // <init> instead of the static f
};

// Constant pool indexes the code may use.
enum : uint8_t { kObjectInit = 12, kStringClass = 14, kStringLength = 18, kStringInit = 19 };

std::vector<uint8_t> classFile(const MethodSpec& m) {
    std::vector<uint8_t> b;
    auto u1 = [&](uint32_t v) { b.push_back(uint8_t(v)); };
    auto u2 = [&](uint32_t v) { u1(v >> 8), u1(v); };
    auto u4 = [&](uint32_t v) { u2(v >> 16), u2(v); };
    auto utf8 = [&](const std::string& s) { u1(1), u2(uint32_t(s.size())), b.insert(b.end(), s.begin(), s.end()); };
    u4(0xCAFEBABE), u2(0), u2(48);
    u2(20);
    utf8("Broken");                   // 1
    u1(7), u2(1);                     // 2 class Broken
    utf8("java/lang/Object");         // 3
    u1(7), u2(3);                     // 4 class Object
    utf8("f");                        // 5
    utf8(m.desc);                     // 6
    utf8("Code");                     // 7
    utf8("StackMap");                 // 8
    utf8("<init>");                   // 9
    utf8("()V");                      // 10
    u1(12), u2(9), u2(10);            // 11
    u1(10), u2(4), u2(11);            // 12 Object.<init>()V
    utf8("java/lang/String");         // 13
    u1(7), u2(13);                    // 14 class String
    utf8("length");                   // 15
    utf8("()I");                      // 16
    u1(12), u2(15), u2(16);           // 17
    u1(10), u2(14), u2(17);           // 18 String.length()I
    u1(10), u2(14), u2(11);           // 19 String.<init>()V
    u2(0x21), u2(2), u2(4), u2(0), u2(0);
    u2(1);  // methods
    if (m.constructor) u2(0x01), u2(9), u2(6), u2(1);
    else u2(0x09), u2(5), u2(6), u2(1);
    const uint32_t mapSize = m.withStackMap ? 6 + uint32_t(m.stackMap.size()) : 0;
    u2(7), u4(12 + uint32_t(m.code.size()) + mapSize);
    u2(m.maxStack), u2(m.maxLocals), u4(uint32_t(m.code.size()));
    b.insert(b.end(), m.code.begin(), m.code.end());
    u2(0);  // exception table
    if (m.withStackMap) {
        u2(1), u2(8), u4(uint32_t(m.stackMap.size()));
        b.insert(b.end(), m.stackMap.begin(), m.stackMap.end());
    } else {
        u2(0);
    }
    u2(0);  // class attributes
    return b;
}

// Loads the class; returns "" when it loads, else the fatal message.
std::string load(const MethodSpec& m) {
    TestVM t;
    try {
        t.vm.defineClass("Broken", classFile(m));
        return "";
    } catch (FatalError& e) {
        return e.what();
    }
}

std::string refused(const MethodSpec& m, int pc, const std::string& reason) {
    return std::string("classe inválida: Broken (verificação falhou em Broken.") + (m.constructor ? "<init>" : "f") +
           m.desc + " pc=" + std::to_string(pc) + ": " + reason + ")";
}

// iconst_1, iconst_0, ifeq +3, ireturn: the branch reaches pc 5 with an int
// on the stack.
const std::vector<uint8_t> kBranchToReturn = {0x04, 0x03, 0x99, 0x00, 0x03, 0xAC};

TEST(Verifier, RefusesBrokenCode) {
    struct Case {
        const char* what;
        MethodSpec method;
        int pc;
        const char* reason;
    };
    const Case cases[] = {
        {"an int used as an object", {"()I", 1, 0, {0x04, 0xB6, 0, kStringLength, 0xAC}}, 1,
         "tipo errado na pilha: esperado java/lang/String, encontrado int"},
        {"an object local loaded as an int", {"(Ljava/lang/String;)I", 1, 1, {0x1A, 0xAC}}, 0,
         "tipo errado na variável local 0: esperado int, encontrado java/lang/String"},
        {"a byte array read as ints", {"()I", 2, 0, {0x04, 0xBC, 8, 0x03, 0x2E, 0xAC}}, 4,
         "tipo errado na pilha: esperado array de I, encontrado [B"},
        {"a long cut in two", {"()I", 2, 0, {0x09, 0x57, 0xAC}}, 1, "long ou double partido na pilha"},
        {"past max_stack", {"()I", 1, 0, {0x04, 0x05, 0x60, 0xAC}}, 1, "pilha acima de max_stack"},
        {"below the empty stack", {"()I", 2, 0, {0x60, 0xAC}}, 0, "pilha vazia"},
        {"two paths disagreeing at a join", {"()I", 1, 0, {0x03, 0x99, 0, 7, 0x01, 0xA7, 0, 4, 0x04, 0x57, 0x03, 0xAC}}, 9,
         "tipos incompatíveis na pilha na junção: null e int"},
        {"a ret without a return address", {"()V", 1, 1, {0x03, 0x3B, 0xA9, 0}}, 2,
         "ret sem endereço de retorno na variável local 0"},
        {"an object used before its constructor", {"()I", 1, 0, {0xBB, 0, kStringClass, 0xB6, 0, kStringLength, 0xAC}}, 3,
         "tipo errado na pilha: esperado java/lang/String, encontrado objeto não inicializado"},
        {"another class's constructor on a new object",
         {"()I", 2, 0, {0xBB, 0, kStringClass, 0x59, 0xB7, 0, kObjectInit, 0xB6, 0, kStringLength, 0xAC}}, 4,
         "construtor de outra classe"},
        {"a value of a class that cannot be found, used as a String",
         {"(Lno/such/Class;)I", 1, 1, {0x2A, 0xB6, 0, kStringLength, 0xAC}}, 1,
         "tipo errado na pilha: esperado java/lang/String, encontrado no/such/Class"},
        {"a constructor that never calls its superclass's", {"()V", 1, 1, {0xB1}, {}, false, true}, 0,
         "construtor retorna sem chamar o da superclasse"},
        {"a wrong return type", {"()I", 1, 0, {0x01, 0xB0}}, 1, "retorno de tipo errado"},
        {"running off the end", {"()V", 1, 0, {0x03, 0x57}}, 1, "execução passa do fim do código"},
        {"a StackMap frame that disagrees",
         {"()I", 2, 0, kBranchToReturn, {0, 1, 0, 5, 0, 0, 0, 1, 2}, true}, 2,
         "pilha não confere com o StackMap em 5: int onde se espera float"},
        {"a branch target without a StackMap frame", {"()I", 2, 0, kBranchToReturn, {0, 0}, true}, 2,
         "destino 5 sem quadro do StackMap"},
        {"a StackMap cut short", {"()I", 2, 0, kBranchToReturn, {0, 1, 0, 5, 0}, true}, 0, "StackMap inválido (cortado)"},
        {"a StackMap frame inside an instruction", {"()I", 2, 0, kBranchToReturn, {0, 1, 0, 3, 0, 0, 0, 0}, true}, 0,
         "StackMap inválido (posição)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load(c.method), refused(c.method, c.pc, c.reason)) << c.what;
}

TEST(Verifier, AcceptsWhatCompilersWrite) {
    // The same branch with the frame a preverifier writes, and without one.
    EXPECT_EQ(load({"()I", 2, 0, kBranchToReturn, {0, 1, 0, 5, 0, 0, 0, 1, 1}, true}), "");
    EXPECT_EQ(load({"()I", 2, 0, kBranchToReturn}), "");
    EXPECT_EQ(load({"()V", 1, 1, {0x2A, 0xB7, 0, kObjectInit, 0xB1}, {}, false, true}), "");
    // A missing class accepts anything: nothing of it can be reached.
    EXPECT_EQ(load({"()Lno/such/Class;", 2, 0, {0xBB, 0, kStringClass, 0x59, 0xB7, 0, kStringInit, 0xB0}}), "");
    // new String, dup, <init>, then length() on the initialised object.
    EXPECT_EQ(load({"()I", 2, 0, {0xBB, 0, kStringClass, 0x59, 0xB7, 0, kStringInit, 0xB6, 0, kStringLength, 0xAC}}), "");
}

}  // namespace
