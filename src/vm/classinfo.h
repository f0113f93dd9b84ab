// Class records: what the loader makes of a class file (or of a row of the
// built-in table) and what the interpreter caches in its constant pool.
// Class records, constant pools and methods live until the process ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vm/object.h"

namespace zr {

// Where a class stands in its initialisation (ClassInfo::initState). A
// failed initialiser puts it back to uninitialised, so it runs again at the
// next use.
enum ClassInitState : uint32_t {
    kClassUninitialised = 0,
    kClassInitialising = 1,  // by ClassInfo::initThread
    kClassInitialised = 2,
};

struct VM;
struct ClassInfo;
struct Method;

using NativeFn = void (*)(VM& vm, Value* args, Value* result);
// Enters a library's natives into vm.natives (and resets any per-VM state
// the library keeps).
using NativeLibrary = void (*)(VM& vm);

struct ExcEntry {
    uint16_t startPc = 0;
    uint16_t endPc = 0;
    uint16_t handlerPc = 0;
    uint16_t catchType = 0;  // 0 catches everything
};

// One constant-pool entry with room for the interpreter's resolution caches.
struct CPEntry {
    uint8_t tag = 0;
    uint16_t index1 = 0;
    uint16_t index2 = 0;
    int32_t intValue = 0;
    int64_t longValue = 0;
    std::string utf8;  // raw bytes of a Utf8 entry

    ClassInfo* resolvedClass = nullptr;
    Object* stringObj = nullptr;
    struct FieldInfo* resolvedField = nullptr;
    Method* resolvedMethod = nullptr;
    std::string key;  // member key of a resolved Methodref
    ClassInfo* cacheClass = nullptr;  // receiver cache of invokevirtual/invokeinterface
    Method* cacheMethod = nullptr;
    // The last few receiver classes of a call site that has seen more than
    // one, and their targets: made on the site's first miss.
    struct Receivers {
        ClassInfo* cls[4] = {};
        Method* method[4] = {};
        uint8_t next = 0;  // the entry the next new class takes
    };
    std::unique_ptr<Receivers> receivers;
    Value* staticAddr = nullptr;  // the static slot of a resolved Fieldref
    uint32_t argSlots = 0;
    uint32_t retSlots = 0;
    bool resolved = false;
};

enum CpTag : uint8_t {
    kCpUtf8 = 1,
    kCpInteger = 3,
    kCpFloat = 4,
    kCpLong = 5,
    kCpDouble = 6,
    kCpClass = 7,
    kCpString = 8,
    kCpFieldref = 9,
    kCpMethodref = 10,
    kCpInterfaceMethodref = 11,
    kCpNameAndType = 12,
};

struct FieldInfo {
    std::string name;
    std::string desc;
    uint16_t accessFlags = 0;
    uint32_t slot = 0;
    bool isStatic = false;
    ClassInfo* owner = nullptr;
    bool isRef = false;
    uint16_t constIndex = 0;
    // 'J' or 'D': one slot in the field, two on the operand stack.
    bool isWide() const { return !desc.empty() && (desc[0] == 'J' || desc[0] == 'D'); }
};

// A fused run whose operands the loader decoded once (opcode qrun): the
// handler for its form, the bytes it covers, local indexes and a constant;
// a divide by a constant keeps its reciprocal in k and shift. Aligned so
// that no run straddles a cache line: the handlers' loads from it are on
// the path from one pc to the next.
struct alignas(32) FusedRun {
    uint16_t form = 0;
    uint8_t len = 0;
    uint8_t a = 0, b = 0, c = 0, d = 0;
    uint8_t op2 = 0;    // the operation with the value beneath, or a compare's taken bits
    uint8_t at = 0;     // where the instruction that may throw starts, from the head
    uint8_t shift = 0;  // of the reciprocal, or one more small operand of a run
    int16_t jump = 0;   // from the head: where a taken branch goes, or what a store run runs next
    int32_t divisor = 0;  // a constant divisor, or the constant an element is set to
    int64_t k = 0;
    int16_t next = 0;   // from the head: where the run goes on when it does not branch
};

struct Method {
    std::string name;
    std::string desc;
    uint16_t accessFlags = 0;
    ClassInfo* owner = nullptr;
    std::vector<uint8_t> code;
    uint16_t maxStack = 0;
    uint16_t maxLocals = 0;
    std::vector<ExcEntry> excTable;
    uint32_t argSlots = 0;  // without the receiver
    uint32_t retSlots = 0;  // 0 for V, 2 for J/D, else 1
    bool isStatic = false;
    bool isSynchronized = false;  // holds its monitor for the whole call
    NativeFn native = nullptr;
    // 1 at every pc where an instruction starts: where a `ret` may return.
    // Kept only for methods that contain jsr.
    std::vector<uint8_t> starts;
    // Undefined opcodes of the class file that the loader replaced by 0xFF
    // (pc, original), for the error message when one is reached.
    std::vector<std::pair<uint32_t, uint8_t>> undefinedOps;
    // Decoded runs by the pc of their qrun head; empty when there is none.
    // Both vectors are final once the loader has fused the code: the run of
    // the qrun at address pc is at runBias + pc * sizeof(FusedRun).
    std::vector<FusedRun> runs;
    uintptr_t runBias = 0;
    // The interpreter's handler for the instruction at each pc (a run's for
    // a qrun), so that dispatch is one load and one jump: made on the first
    // call, kept in step with every later rewrite of the code. The handler
    // of the instruction at address pc is at handlerBias + pc * sizeof(void*).
    std::vector<const void*> handlers;
    uintptr_t handlerBias = 0;
};

struct ClassInfo {
    std::string name;
    ClassInfo* super = nullptr;
    std::vector<ClassInfo*> interfaces;
    uint16_t accessFlags = 0;
    bool builtin = false;
    bool isInterface = false;
    std::vector<CPEntry> cp;
    std::vector<FieldInfo> fields;
    std::vector<std::unique_ptr<Method>> methods;
    std::unordered_map<std::string, Method*> methodMap;
    std::unordered_map<std::string, FieldInfo*> fieldMap;
    // The targets of virtual and interface call sites for receivers of this
    // class, by the site's constant-pool entry: a site that sees several
    // receiver classes in turn misses its one-class cache every time.
    std::unordered_map<const CPEntry*, Method*> dispatchCache;
    uint32_t instanceSlots = 0;
    std::vector<uint8_t> refMask;
    std::vector<Value> statics;
    std::vector<uint8_t> staticRefMask;
    uint32_t initState = kClassUninitialised;  // ClassInitState
    uint32_t initThread = 0;
    Kind kind = Kind::Instance;
    ClassObj* classObj = nullptr;
};

// Argument slots of a method descriptor (long and double count two) into
// `argSlots`; returns the slots of the result (0, 1 or 2).
uint32_t slotsOfDesc(const std::string& desc, uint32_t& argSlots);

}  // namespace zr
