// The bytecode interpreter: VM::invoke and the execute loop.
//
// Every Java call is one nested native call of `execute`. An exception that
// leaves an interpreted method travels back to the calling interpreter in
// ThreadCtx::pending (cheap: no native unwinding); natives raise JavaThrow,
// which the loop catches. The frame's pc is written back before anything
// that can throw, allocate, call or block, so stack dumps, the collector and
// exception dispatch see the instruction being executed.
//
// The loop keeps pc, sp and the locals in registers; everything rare (first
// resolution, errors, allocation of throwables) lives in cold functions
// outside it, which keeps the loop's native frame small: deep Java
// recursion costs little native stack.
//
// Resolution on first execution rewrites an instruction into a quick form
// of the same length (opcodes.def): field accesses carry the field's byte
// offset or a pointer in the constant pool, calls and `new` skip the
// resolution tests. Rewriting happens under the global lock; a handler never
// reads its operand bytes again after anything that can give the lock up.

#include <pthread.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <cstring>

#include "vm/log.h"
#include "vm/vm.h"

namespace zr {

constinit thread_local ThreadCtx* tctx = nullptr;

// Native stack kept free below the deepest Java frame, for the natives and
// library code (decoders, the renderer) that a Java frame may call into.
static constexpr size_t kNativeStackReserve = 256 * 1024;

ThreadCtx::ThreadCtx(uint32_t threadId) : stack(kStackSlots), id(threadId) {
    // Every second frame climbs at least eight slots (see execute), so this
    // many frames can never be exceeded: the frame list never moves.
    frames.reserve(kStackSlots / 4 + 2);
    pthread_attr_t attr;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &addr, &size);
        pthread_attr_destroy(&attr);
    }
    if (addr && size > 2 * kNativeStackReserve) nativeLimit = uintptr_t(addr) + kNativeStackReserve;
}

namespace {

enum : uint8_t {
#define OP(code, name, len, support) OP_##name = code,
#include "vm/opcodes.def"
#undef OP
};

inline int16_t s2(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }
inline uint16_t u2(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline int32_t s4(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}
inline void put2(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

std::string methodName(const Method* m) { return m->owner->name + "." + m->name + m->desc; }

// ---- cold paths

[[gnu::noinline, gnu::cold]] Object* makeThrowable(VM& vm, const char* cls, const std::string& msg) {
    return vm.newThrowable(cls, msg);
}

[[gnu::noinline, gnu::cold]] Object* npeThrowable(VM& vm) { return vm.newThrowable("java/lang/NullPointerException", ""); }

[[gnu::noinline, gnu::cold]] Object* arrayIndexThrowable(VM& vm, Method* m, int32_t pc, int32_t index, int32_t length) {
    boot_log("[AIOOBE] in %s.%s%s pc=%d: index=%d, length=%d\n", m->owner->name.c_str(), m->name.c_str(),
             m->desc.c_str(), pc, index, length);
    vm.dumpStackTrace();
    return vm.newThrowable("java/lang/ArrayIndexOutOfBoundsException", std::to_string(index));
}

[[gnu::noinline, gnu::cold, noreturn]] void unsupportedOpcode(VM& vm, Method* m, int32_t pc) {
    uint8_t op = m->code[size_t(pc)];
    for (auto& [at, original] : m->undefinedOps)
        if (int32_t(at) == pc) op = original;
    vm.fatal("opcode não suportado " + std::to_string(op) + " em " + methodName(m) + " pc=" + std::to_string(pc));
}

// Where a ret goes: the address a jsr of this method stored. Anything else
// in the local (no verifier has typed it yet) ends the game rather than
// jumping into the middle of an instruction.
[[gnu::noinline]] uint32_t returnTarget(VM& vm, Method* m, int32_t retPc, int32_t address) {
    if (address <= 0 || size_t(address) >= m->starts.size() || !m->starts[size_t(address)])
        vm.fatal("ret sem endereço de retorno válido em " + methodName(m) + " pc=" + std::to_string(retPc));
    return uint32_t(address);
}

FieldInfo* resolveField(VM& vm, ClassInfo* cls, CPEntry& e) {
    if (!e.resolved) {
        const std::vector<CPEntry>& cp = cls->cp;
        ClassInfo* owner = vm.mustClass(cp[cp[e.index1].index1].utf8);
        const CPEntry& nt = cp[e.index2];
        std::string key = cp[nt.index1].utf8 + ":" + cp[nt.index2].utf8;
        FieldInfo* f = vm.findField(owner, key);
        if (!f) vm.fatal("campo não encontrado: " + owner->name + "." + key);
        e.resolvedField = f;
        e.resolved = true;
    }
    return e.resolvedField;
}

void resolveMethodRef(VM& vm, ClassInfo* cls, CPEntry& e) {
    if (e.resolved) return;
    const std::vector<CPEntry>& cp = cls->cp;
    const CPEntry& nt = cp[e.index2];
    e.key = cp[nt.index1].utf8 + ":" + cp[nt.index2].utf8;
    e.retSlots = slotsOfDesc(cp[nt.index2].utf8, e.argSlots);
    e.resolvedClass = vm.mustClass(cp[cp[e.index1].index1].utf8);
    e.resolved = true;
}

ClassInfo* resolveClass(VM& vm, ClassInfo* cls, CPEntry& e) {
    if (!e.resolvedClass) e.resolvedClass = vm.mustClass(cls->cp[e.index1].utf8);
    return e.resolvedClass;
}

// getstatic/putstatic on first execution: resolves, initialises the owner
// (which may run Java code) and rewrites the instruction.
[[gnu::noinline]] void quickenStatic(VM& vm, ClassInfo* cls, uint8_t* pc) {
    const uint8_t op = pc[0];
    CPEntry& e = cls->cp[u2(pc + 1)];
    FieldInfo* f = resolveField(vm, cls, e);
    if (f->owner->initState != kClassInitialised) vm.initClass(f->owner);
    e.staticAddr = &f->owner->statics[f->slot];
    // An owner still being initialised (a <clinit> that reads its own
    // statics) must keep checking on later executions.
    if (f->owner->initState != kClassInitialised) return;
    if (op == OP_getstatic) pc[0] = f->isWide() ? OP_qgetstatic_wide : OP_qgetstatic;
    else pc[0] = f->isWide() ? OP_qputstatic_wide : OP_qputstatic;
}

// getfield/putfield on first execution with a non-null receiver: the byte
// offset of the field in the object. Every receiver of one instruction has
// the kind of the field's owner (a kind is inherited), hence the same offset.
[[gnu::noinline]] FieldInfo* quickenField(VM& vm, ClassInfo* cls, uint8_t* pc, Object* receiver) {
    const uint8_t op = pc[0];
    FieldInfo* f = resolveField(vm, cls, cls->cp[u2(pc + 1)]);
    size_t offset = size_t(g_slotOffset[int(receiver->kind)]) + sizeof(Value) * f->slot;
    if (offset <= 0xFFFF) {
        put2(pc + 1, uint32_t(offset));
        if (op == OP_getfield) pc[0] = f->isWide() ? OP_qgetfield_wide : OP_qgetfield;
        else pc[0] = f->isWide() ? OP_qputfield_wide : OP_qputfield;
    }
    return f;
}

// invoke* on first execution: resolves the reference and rewrites the
// instruction; static targets are found, and their class initialised, now.
[[gnu::noinline]] void quickenInvoke(VM& vm, ClassInfo* cls, uint8_t* pc) {
    const uint8_t op = pc[0];
    CPEntry& e = cls->cp[u2(pc + 1)];
    resolveMethodRef(vm, cls, e);
    switch (op) {
    case OP_invokestatic:
        if (!e.resolvedMethod) e.resolvedMethod = vm.mustMethod(e.resolvedClass, e.key);
        if (e.resolvedMethod->owner->initState != kClassInitialised) vm.initClass(e.resolvedMethod->owner);
        if (e.resolvedMethod->owner->initState == kClassInitialised) pc[0] = OP_qinvokestatic;
        break;
    case OP_invokespecial:
        if (!e.resolvedMethod) e.resolvedMethod = vm.mustMethod(e.resolvedClass, e.key);
        pc[0] = OP_qinvokespecial;
        break;
    case OP_invokevirtual: pc[0] = OP_qinvokevirtual; break;
    case OP_invokeinterface: pc[0] = OP_qinvokeinterface; break;
    }
}

// The receiver cache missed: look the target up from the receiver's class.
// Returns null after handling an array clone (result in *clone).
[[gnu::noinline]] Method* virtualTarget(VM& vm, CPEntry& e, Object* recv, Object** clone) {
    if (recv->kind == Kind::Array && e.key == "clone:()Ljava/lang/Object;") {
        Array* src = static_cast<Array*>(recv);
        Array* a = vm.newArray(src->elemType, src->length);
        std::memcpy(a->data(), src->data(), src->dataBytes());
        *clone = a;
        return nullptr;
    }
    // A site that misses after its first call sees several classes.
    if (e.cacheClass && !e.receivers) e.receivers = std::make_unique<CPEntry::Receivers>();
    CPEntry::Receivers* const seen = e.receivers.get();
    Method* t = nullptr;
    for (int i = 0; seen && i < 4 && !t; i++)
        if (seen->cls[i] == recv->cls) t = seen->method[i];
    if (!t) {
        Method*& known = recv->cls->dispatchCache[&e];
        if (!known) known = vm.findMethod(recv->cls, e.key);
        if (!known) vm.fatal("método virtual não encontrado: " + recv->cls->name + "." + e.key);
        t = known;
        if (seen) {
            seen->cls[seen->next] = recv->cls;
            seen->method[seen->next] = t;
            seen->next = (seen->next + 1) % 4;
        }
    }
    e.cacheClass = recv->cls;
    e.cacheMethod = t;
    return t;
}

[[gnu::noinline]] ClassInfo* quickenNew(VM& vm, ClassInfo* cls, uint8_t* pc) {
    ClassInfo* c = resolveClass(vm, cls, cls->cp[u2(pc + 1)]);
    if (c->initState != kClassInitialised) vm.initClass(c);
    if (c->initState == kClassInitialised) pc[0] = OP_qnew;
    return c;
}

[[gnu::noinline]] void pushConstant(VM& vm, ClassInfo* cls, uint16_t idx, Value* slot) {
    CPEntry& e = cls->cp[idx];
    switch (e.tag) {
    case kCpInteger:
    case kCpFloat: slot->i = e.intValue; break;
    case kCpString:
        if (!e.stringObj) e.stringObj = vm.internStr(fromUtf8(cls->cp[e.index1].utf8));
        slot->ref = e.stringObj;
        break;
    case kCpClass: slot->ref = vm.classObjOf(resolveClass(vm, cls, e)); break;
    default: vm.fatal("ldc tag " + std::to_string(e.tag));
    }
}

Array* mkMulti(VM& vm, const int32_t* counts, int dims, int level, char leaf) {
    if (level == dims - 1) return leaf == 'L' || leaf == '[' ? vm.newRefArray(counts[level]) : vm.newArray(leaf, counts[level]);
    Array* a = vm.newRefArray(counts[level]);
    for (int32_t i = 0; i < counts[level]; i++) a->refs()[i] = mkMulti(vm, counts, dims, level + 1, leaf);
    return a;
}

// multianewarray: null when a count is negative.
[[gnu::noinline]] Array* multiNew(VM& vm, ClassInfo* cls, const uint8_t* pc, Value* counts) {
    const std::string& desc = cls->cp[cls->cp[u2(pc + 1)].index1].utf8;
    int dims = pc[3];
    vm.maybeGC();
    int32_t n[256];
    for (int k = 0; k < dims; k++) {
        n[k] = counts[k].i;
        if (n[k] < 0) return nullptr;
    }
    char leaf = size_t(dims) < desc.size() ? desc[size_t(dims)] : 'L';
    return mkMulti(vm, n, dims, 0, leaf);
}

// checkcast/instanceof. Every array has the class "["; an array type also
// needs the element type to match, or a store through the cast array would
// write elements of the wrong size (a reference type matches any reference
// array: the component class is not recorded).
[[gnu::noinline]] bool isInstanceOf(VM& vm, ClassInfo* cls, uint16_t idx, Object* o) {
    CPEntry& e = cls->cp[idx];
    ClassInfo* c = resolveClass(vm, cls, e);
    const std::string& name = cls->cp[e.index1].utf8;
    if (name[0] != '[') return vm.isInstance(o, c);
    if (o->kind != Kind::Array) return false;
    char want = name.size() > 1 ? name[1] : 'L';
    char have = static_cast<Array*>(o)->elemType;
    if (want == 'L' || want == '[') return have == 'L';
    return have == want;
}

// The first handler of the method that covers `pc` and catches `exc`.
[[gnu::noinline]] const ExcEntry* findHandler(VM& vm, Method* m, int32_t pc, Object* exc) {
    for (const ExcEntry& h : m->excTable) {
        if (pc < h.startPc || pc >= h.endPc) continue;
        if (h.catchType == 0 || vm.isInstance(exc, resolveClass(vm, m->owner, m->owner->cp[h.catchType]))) return &h;
    }
    return nullptr;
}

[[gnu::noinline, gnu::cold]] void traceCall(Method* m) {
    fprintf(stderr, "[call] %s.%s%s\n", m->owner->name.c_str(), m->name.c_str(), m->desc.c_str());
}

// ---- fused runs

// Local index and length of a load at p in the family whose index form is
// `indexed` and whose first _n form is `first` (iload X or iload_n…), or -1.
inline int localLoad(const uint8_t* p, uint8_t indexed, uint8_t first, int* len) {
    if (p[0] == indexed) {
        *len = 2;
        return p[1];
    }
    if (p[0] >= first && p[0] <= first + 3) {
        *len = 1;
        return p[0] - first;
    }
    return -1;
}
inline int intLoad(const uint8_t* p, int* len) { return localLoad(p, OP_iload, OP_iload_0, len); }
inline int refLoad(const uint8_t* p, int* len) { return localLoad(p, OP_aload, OP_aload_0, len); }

// Length of an int constant push or an int local load.
inline size_t operandLength(uint8_t op) { return op == OP_sipush ? 3 : (op == OP_bipush || op == OP_iload) ? 2 : 1; }

// Whether p holds an int constant push (iconst_m1..5, bipush, sipush).
inline bool isIntConstant(const uint8_t* p) { return (p[0] >= OP_iconst_m1 && p[0] <= OP_iconst_5) || p[0] == OP_bipush || p[0] == OP_sipush; }

// The value an int constant push or an int local load at q gives, and
// where the instruction after it starts.
inline int32_t intOperand(const uint8_t* q, const Value* locals, const uint8_t** next) {
    switch (q[0]) {
    case OP_bipush: *next = q + 2; return int8_t(q[1]);
    case OP_sipush: *next = q + 3; return s2(q + 1);
    case OP_iload: *next = q + 2; return locals[q[1]].i;
    case OP_iload_0: case OP_iload_1: case OP_iload_2: case OP_iload_3: *next = q + 1; return locals[q[0] - OP_iload_0].i;
    default: *next = q + 1; return q[0] - OP_iconst_0;  // iconst_m1..5
    }
}

// The int operations a fused run may end in: none of them throws.
inline bool isSafeIntOp(uint8_t op) {
    switch (op) {
    case OP_iadd: case OP_isub: case OP_imul: case OP_iand: case OP_ior: case OP_ixor:
    case OP_ishl: case OP_ishr: case OP_iushr: return true;
    default: return false;
    }
}

// The operations a decoded run holds: those that cannot throw, which may
// also combine a run's result with the value beneath, as X(opcode,
// expression of a and b, whether b is an int shift count), and the
// divides, as X(opcode, expression, the same with b a constant: a multiply
// by its precomputed reciprocal, see Reciprocal); the int ones on
// uint32_t, the long ones on uint64_t.
#define INT_SAFE_OPS(X)                                                                           \
    X(iadd, a + b, 0) X(isub, a - b, 0) X(imul, a * b, 0) X(iand, a & b, 0) X(ior, a | b, 0)      \
    X(ixor, a ^ b, 0) X(ishl, a << (b & 31), 0) X(ishr, uint32_t(int32_t(a) >> (b & 31)), 0)      \
    X(iushr, a >> (b & 31), 0)
#define INT_DIVIDE_OPS(X)                                                                         \
    X(idiv, b == ~0u ? 0u - a : uint32_t(int32_t(a) / int32_t(b)), uint32_t(divide32(int32_t(a), *RUN))) \
    X(irem, b == ~0u ? 0u : uint32_t(int32_t(a) % int32_t(b)),                                    \
      a - uint32_t(divide32(int32_t(a), *RUN)) * uint32_t(RUN->divisor))
#define LONG_SAFE_OPS(X)                                                                          \
    X(ladd, a + b, 0) X(lsub, a - b, 0) X(lmul, a * b, 0) X(land, a & b, 0) X(lor, a | b, 0)      \
    X(lxor, a ^ b, 0) X(lshl, a << (b & 63), 1) X(lshr, uint64_t(int64_t(a) >> (b & 63)), 1)      \
    X(lushr, a >> (b & 63), 1)
#define LONG_DIVIDE_OPS(X)                                                                        \
    X(ldiv, b == ~0ull ? 0ull - a : uint64_t(int64_t(a) / int64_t(b)), uint64_t(divide64(int64_t(a), *RUN))) \
    X(lrem, b == ~0ull ? 0ull : uint64_t(int64_t(a) % int64_t(b)),                                \
      a - uint64_t(divide64(int64_t(a), *RUN)) * uint64_t(int64_t(RUN->divisor)))
#define INT_RUN_OPS(X) INT_SAFE_OPS(X) INT_DIVIDE_OPS(X)
#define LONG_RUN_OPS(X) LONG_SAFE_OPS(X) LONG_DIVIDE_OPS(X)

// Java's division by a constant d, 2 <= |d| < 2^31, as a multiply and a
// shift (the round-up reciprocal: m = 2^(N-1+l) / |d| + 1 with l = the
// bits of |d| - 1, exact for every N-bit dividend): what a compiler makes
// of x / 1013, a quarter of a hardware divide's time. The loader stores m
// in the run's k, the shift N-1+l and d.
struct Reciprocal {
    uint64_t magic;
    uint8_t shift;
};
inline Reciprocal reciprocal(int64_t d, int bits) {
    const uint64_t ad = d < 0 ? 0ull - uint64_t(d) : uint64_t(d);
    int l = 1;
    while ((uint64_t(1) << l) < ad) l++;
    const unsigned __int128 m = ((unsigned __int128)1 << (bits - 1 + l)) / ad + 1;
    return {uint64_t(m), uint8_t(bits - 1 + l)};
}
inline int32_t divide32(int32_t n, const FusedRun& r) {
    const int32_t q = int32_t((int64_t(n) * int64_t(r.k)) >> r.shift) + (n < 0);
    return r.divisor < 0 ? int32_t(0u - uint32_t(q)) : q;
}
inline int64_t divide64(int64_t n, const FusedRun& r) {
    const int64_t q = int64_t((__int128(n) * __int128(uint64_t(r.k))) >> r.shift) + (n < 0);
    return r.divisor < 0 ? int64_t(0ull - uint64_t(q)) : q;
}

// The shapes of an operation's run: where its operands come from (a local
// and a local: l, a local and a constant: k, the stack top and a local: tl,
// the stack top and a constant: tk) and where its result goes (pushed: p,
// stored to a local: s, combined with the value beneath and stored: c,
// compared with a small constant and branched on: q, or, with a local
// source, combined with local c in place: m, as in s -= i * 3).
#define RUN_SHAPES(X, op)                                                                         \
    X(op, lp) X(op, ls) X(op, lc) X(op, lq) X(op, lm) X(op, kp) X(op, ks) X(op, kc) X(op, kq)     \
    X(op, km) X(op, tlp) X(op, tls) X(op, tlc) X(op, tlq) X(op, tkp) X(op, tks) X(op, tkc) X(op, tkq)
constexpr int kRunShapes = 18;
enum RunSource { kSrcLocal, kSrcConst, kSrcStackLocal, kSrcStackConst };
enum RunSink { kSinkPush, kSinkStore, kSinkCombine, kSinkCompare, kSinkModify };
constexpr int kRunSourceShapes[4] = {0, 5, 10, 14};  // where each source's shapes start

enum RunForm : uint16_t {
#define RUN_FORM(op, shape) kRun_##op##_##shape,
#define RUN_OP_FORMS(op, ...) RUN_SHAPES(RUN_FORM, op)
    INT_RUN_OPS(RUN_OP_FORMS)
    LONG_RUN_OPS(RUN_OP_FORMS)
#undef RUN_OP_FORMS
#undef RUN_FORM
    // Int elements of local array a at index b (0), b + k (1), b - k (2),
    // b + c (3) or b - c (4), five forms each: pushed (not at b alone, which
    // stays with qelem_), compared with int local d (if (a[i] > v)), stored
    // to int local d (v = a[i]), set to int local d or to the constant in
    // divisor (a[i + 1] = v; not at b alone, which stays with qstore_), or
    // set to element op2 of local array d (a[j + 1] = a[j]).
    kRunElemPush,
    kRunElemCmp = kRunElemPush + 5,
    kRunElemToLocal = kRunElemCmp + 5,
    kRunElemSetLocal = kRunElemToLocal + 5,
    kRunElemSetConst = kRunElemSetLocal + 5,
    kRunElemCopy = kRunElemSetConst + 5,
    kRunMove = kRunElemCopy + 5,
    // an int local copied to another (a to c), or two (then b to d)
    kRunMove2,
    // an int local compared with zero: if (b != 0)
    kRunTest,
    // a long local compared with another or a constant: while (x != 1)
    kRunLongCmpL,
    kRunLongCmpK,
    // an int local compared with the constant in divisor: while (j <= 64);
    // or, first, int local c stepped by the constant k (iinc): j++ then it
    kRunCmpK,
    kRunIncCmpK,
    // int local c stepped by the constant in divisor, then kRunLongCmpK:
    // steps++ then while (x != 1)
    kRunIncLongCmpK,
    // int local a times the constant k plus the constant in divisor, stored
    // to local c (0) or pushed (1); then the same on longs (2, 3)
    kRunMulAdd,
    // int local op2 plus the product of two int elements at local indexes,
    // a[b] * c[d], stored back: a dot product's step (s += x[k] * y[k]);
    // the second element is checked at shift
    kRunElemDot = kRunMulAdd + 4,
    // A dot product's whole turn: int local divisor plus a[b] * c[b] stored
    // back (the elements checked at at and shift), b stepped by the
    // constant k (iinc), then b compared with int local d and branched on:
    // for (; k < n; k++) s += x[k] * y[k].
    kRunDotLoop,
    // int locals a + b (or a - b) stored to c, then int local d compared
    // with int local shift and branched on: a strided loop's step (j += i;
    // j < n)
    kRunAddCompare,
    kRunSubCompare,
    // int local a plus the constant in divisor compared with int local b
    // and branched on: if (child + 1 < end)
    kRunAddKCompare,
    // Two int elements compared and branched on: element b + k of local
    // array a (checked at at) with element d + divisor of local array c
    // (checked at shift): a[i] >= a[i + 1]
    kRunElemElemCmp,
    // A fill loop's whole turn: element c of local array a set to the
    // constant in divisor (the store at at), int local c stepped by the
    // constant k (iinc) or by int local d (c += d), then c compared with int
    // local shift and branched on: for (; j < n; j += i) a[j] = 0. Three
    // element kinds each (int, byte, char or short), by step.
    kRunFillInc,
    kRunFillAdd = kRunFillInc + 3,
    // Element b of local array a (int, byte, char, short: four forms; the
    // load at at) compared with zero and branched on: if (flags[i]).
    kRunElemTest = kRunFillAdd + 3,
    // Element b of local array a set to an element of local array d at int
    // local op2 plus k (0), minus k (1), plus local c (2) or minus it (3),
    // the source checked first, at at: a[j] = a[j - gap].
    kRunElemCopyFrom = kRunElemTest + 4,
    kRunForms = kRunElemCopyFrom + 4
};

// Where an operation's runs start among the forms, or -1: the int ones,
// then the long ones.
inline int runOpBase(uint8_t op) {
    static constexpr uint8_t kOps[] = {
#define RUN_OPCODE(op, ...) OP_##op,
        INT_RUN_OPS(RUN_OPCODE) LONG_RUN_OPS(RUN_OPCODE)
#undef RUN_OPCODE
    };
    for (int i = 0; i < int(sizeof kOps); i++)
        if (kOps[i] == op) return i * kRunShapes;
    return -1;
}
inline bool isLongRunOp(uint8_t op) { return runOpBase(op) >= runOpBase(OP_ladd); }
inline bool isLongShift(uint8_t op) { return op == OP_lshl || op == OP_lshr || op == OP_lushr; }
inline bool isCommutative(uint8_t op) {
    switch (op) {
    case OP_iadd: case OP_imul: case OP_iand: case OP_ior: case OP_ixor:
    case OP_ladd: case OP_lmul: case OP_land: case OP_lor: case OP_lxor: return true;
    default: return false;
    }
}

// A run's result combined with the value beneath it (x ^= x << 13); the
// loader combines with the operations that cannot throw only.
inline uint32_t combineInt(uint8_t op, uint32_t a, uint32_t b) {
    switch (op) {
#define COMBINE(op, expr, shift) \
    case OP_##op: return expr;
        INT_SAFE_OPS(COMBINE)
#undef COMBINE
    default: return 0;
    }
}
inline uint64_t combineLong(uint8_t op, uint64_t a, uint64_t b) {
    switch (op) {
#define COMBINE(op, expr, shift) \
    case OP_##op: return expr;
        LONG_SAFE_OPS(COMBINE)
#undef COMBINE
    default: return 0;
    }
}

// Bits taken by an if_icmp<cond> for (a < b, a == b, a > b) = bits 2, 1, 0.
constexpr uint8_t kCmpMask[6] = {0b010, 0b101, 0b100, 0b011, 0b001, 0b110};  // eq ne lt ge gt le

// Whether a compare whose taken bits are mask branches for a and b.
template <class A, class B>
inline bool takes(uint8_t mask, A a, B b) {
    return (mask >> (a < b ? 2 : (a == b ? 1 : 0))) & 1;
}

// Java's float-to-integer conversion: NaN is 0, values beyond the range
// give its nearest end, the rest rounds toward zero.
template <class I, class F>
inline I saturate(F x) {
    if (x != x) return 0;
    if (x >= F(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    if (x <= F(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    return I(x);
}

// Type code of newarray → element letter (codes 4-11).
constexpr char kNewarrayType[12] = {0, 0, 0, 0, 'Z', 'C', 'F', 'D', 'B', 'S', 'I', 'J'};

// argsInPlace: args are the top of the caller's operand stack, which the
// callee's frame may begin at and take over (they are popped by the call).
void execute(VM& vm, ThreadCtx* ctx, Method* m, Value* args, Value* result, bool argsInPlace);

// The turns of a fill loop (see kRunFill), from a first index already
// checked: stores, steps and compares until the branch falls through, goes
// elsewhere than the run's head, or the next index is out of range (the
// handler then checks it again at the store's pc). Returns the index left
// behind; *taken tells whether the branch was taken at the end. Nothing
// between two turns could differ from dispatching them one by one.
template <class T>
[[gnu::noinline]] int32_t fillTurns(Array* arr, int32_t j, uint32_t step, const FusedRun& r, int32_t limit, bool* taken) {
    T* const data = arr->as<T>();
    const uint32_t length = uint32_t(arr->length);
    const T v = T(r.divisor);
    for (;;) {
        data[j] = v;
        j = int32_t(uint32_t(j) + step);
        *taken = takes(r.op2, j, limit);
        if (!*taken || r.jump != 0 || uint32_t(j) >= length) return j;
    }
}

// The turns of a dot product's loop (see kRunDotLoop), from a first index
// already checked in both arrays, as fillTurns runs a fill's; the sum goes
// back to its local at the end.
[[gnu::noinline]] int32_t dotTurns(const Array* x, const Array* y, int32_t i, Value* sum, const FusedRun& r,
                                   int32_t limit, bool* taken) {
    const int32_t* const a = x->as<int32_t>();
    const int32_t* const b = y->as<int32_t>();
    const uint32_t length = uint32_t(std::min(x->length, y->length));
    const uint32_t step = uint32_t(r.k);
    uint32_t s = uint32_t(sum->i);
    bool take;
    for (;;) {
        s += uint32_t(a[i]) * uint32_t(b[i]);
        i = int32_t(uint32_t(i) + step);
        take = takes(r.op2, i, limit);
        if (!take || r.jump != 0 || uint32_t(i) >= length) break;
    }
    sum->i = int32_t(s);
    *taken = take;
    return i;
}

// A synchronized method holds the monitor of its receiver (of its class
// when static) from entry until it returns or an exception leaves it. The
// lock object stays reachable meanwhile: the receiver sits in the caller's
// arguments, the class object in its class.
[[gnu::noinline]] void executeSynchronized(VM& vm, ThreadCtx* ctx, Method* m, Value* args, Value* result) {
    Object* const lock = m->isStatic ? static_cast<Object*>(vm.classObjOf(m->owner)) : args[0].ref;
    if (!vm.monitorEnterFast(lock, ctx->id)) vm.monitorEnter(lock);
    struct Release {
        VM& vm;
        Object* lock;
        ~Release() {
            if (!vm.monitorExitFast(lock)) vm.monitorExit(lock);
        }
    } release{vm, lock};
    execute(vm, ctx, m, args, result, false);
}

// A call of bytecode: the one place where a method's own monitor is taken.
// A synchronized method copies its arguments: the receiver it locks must
// stay in the caller's slots while the callee may overwrite its local 0.
inline void executeMethod(VM& vm, ThreadCtx* ctx, Method* t, Value* args, Value* res, bool argsInPlace) {
    if (t->code.empty()) vm.fatal("método sem código: " + methodName(t));
    if (__builtin_expect(t->isSynchronized, 0)) executeSynchronized(vm, ctx, t, args, res);
    else execute(vm, ctx, t, args, res, argsInPlace);
}

// A call made by the interpreter: natives run directly, bytecode nests.
inline void callMethod(VM& vm, ThreadCtx* ctx, Method* t, Value* args, Value* res) {
    if (t->native) t->native(vm, args, res);
    else executeMethod(vm, ctx, t, args, res, true);
}

void execute(VM& vm, ThreadCtx* ctx, Method* m, Value* args, Value* result, bool argsInPlace) {
    static void* const kLabels[256] = {
#define LABEL_S(name) &&op_##name,
#define LABEL_Q(name) &&op_##name,
#define LABEL_U(name) &&op_unsupported,
#define OP(code, name, len, support) LABEL_##support(name)
#include "vm/opcodes.def"
#undef OP
#undef LABEL_S
#undef LABEL_Q
#undef LABEL_U
    };

    static void* const kRunLabels[kRunForms] = {
#define RUN_LABEL(op, shape) &&run_##op##_##shape,
#define RUN_OP_LABELS(op, ...) RUN_SHAPES(RUN_LABEL, op)
        INT_RUN_OPS(RUN_OP_LABELS) LONG_RUN_OPS(RUN_OP_LABELS)
#undef RUN_OP_LABELS
#undef RUN_LABEL
#define RUN_ELEMENT_LABELS(family) &&family##_0, &&family##_1, &&family##_2, &&family##_3, &&family##_4,
        RUN_ELEMENT_LABELS(run_elem_push) RUN_ELEMENT_LABELS(run_elem_cmp) RUN_ELEMENT_LABELS(run_elem_to_local)
        RUN_ELEMENT_LABELS(run_elem_set_local) RUN_ELEMENT_LABELS(run_elem_set_const) RUN_ELEMENT_LABELS(run_elem_copy)
#undef RUN_ELEMENT_LABELS
        &&run_move, &&run_move2, &&run_test, &&run_long_cmp_l, &&run_long_cmp_k,
        &&run_cmp_k, &&run_inc_cmp_k, &&run_inc_long_cmp_k,
        &&run_mul_add_0, &&run_mul_add_1, &&run_mul_add_2, &&run_mul_add_3,
        &&run_elem_dot, &&run_dot_loop, &&run_add_compare, &&run_sub_compare,
        &&run_add_k_compare, &&run_elem_elem_cmp,
        &&run_fill_inc_0, &&run_fill_inc_1, &&run_fill_inc_2, &&run_fill_add_0, &&run_fill_add_1, &&run_fill_add_2,
        &&run_elem_test_0, &&run_elem_test_1, &&run_elem_test_2, &&run_elem_test_3,
        &&run_elem_copy_from_1, &&run_elem_copy_from_2, &&run_elem_copy_from_3, &&run_elem_copy_from_4,
    };

    ctx->frames.push_back(CallFrame{m, 0});
    CallFrame* const frame = &ctx->frames.back();
    // The caller's top, given back on the way out: a frame that begins at
    // its arguments may end below it.
    const uint64_t top = ctx->sp;
    const uint32_t nArgs = m->argSlots + (m->isStatic ? 0 : 1);
    // Without arguments the frame always starts above the caller's, so a
    // chain of frames climbs at least eight slots every second frame.
    argsInPlace = argsInPlace && nArgs != 0;
    const uint64_t base = argsInPlace ? uint64_t(args - ctx->stack.data()) : top;
    const uint32_t nLocals = m->maxLocals;
    const uint64_t frameSlots = uint64_t(nLocals) + m->maxStack + 8;

    // (+ 8: the clearing below writes whole groups of eight slots)
    if (base + frameSlots + 8 >= kStackSlots || uintptr_t(__builtin_frame_address(0)) < ctx->nativeLimit) {
        Object* err = makeThrowable(vm, "java/lang/Error", "StackOverflow");
        ctx->frames.pop_back();
        ctx->pending = err;
        return;
    }

    Value* locals = ctx->stack.data() + base;
    if (!argsInPlace)
        for (uint32_t i = 0; i < nArgs; i++) locals[i] = args[i];
    // The rest of the frame starts cleared, so that the collector, which
    // reads every slot below the top, keeps nothing alive by a stale one.
    // Slots past the frame's end are free, and a few fixed-size stores beat
    // a call of memset for the small frames that are the rule.
    for (Value* p = locals + nArgs; p < locals + frameSlots; p += 8) {
        __builtin_memset(static_cast<void*>(p), 0, 8 * sizeof(Value));
        asm("" : "+r"(p));  // keeps the loop from turning into a memset call
    }
    ctx->sp = base + frameSlots;
    if (vm.verbose) traceCall(m);

    ClassInfo* const cls = m->owner;
    uint8_t* const code = m->code.data();
    Value* const stackBase = locals + nLocals;
    Value* sp = stackBase;
    uint8_t* pc = code;
    Object* exc = nullptr;
    const uintptr_t runBias = m->runBias;
#define RUN_AT(p) reinterpret_cast<const FusedRun*>(runBias + uintptr_t(p) * sizeof(FusedRun))
// The run whose handler is executing: pc stays at its head until it is done.
#define RUN RUN_AT(pc)
    if (__builtin_expect(m->handlers.empty(), 0)) {
        m->handlers.resize(m->code.size());
        for (size_t i = 0; i < m->code.size(); i++) {
            const uint8_t op = code[i];
            // a qrun byte inside another instruction's operands has no run
            const bool isRun = op == OP_qrun && !m->runs.empty() && m->runs[i].len != 0;
            m->handlers[i] = isRun ? kRunLabels[m->runs[i].form] : kLabels[op];
        }
        m->handlerBias = uintptr_t(m->handlers.data()) - uintptr_t(code) * sizeof(void*);
    }
    const uintptr_t handlerBias = m->handlerBias;
#define HANDLER_AT(p) (*reinterpret_cast<const void* const*>(handlerBias + uintptr_t(p) * sizeof(void*)))
// After the instruction at pc was rewritten in place.
#define REHANDLE() (m->handlers[size_t(pc - code)] = kLabels[*pc])

#define DISPATCH() goto* HANDLER_AT(pc)
#define NEXT(n)    \
    do {           \
        pc += (n); \
        DISPATCH(); \
    } while (0)
#define CASE(name) op_##name:
#define SAVE_PC() (frame->pc = int32_t(pc - code))
#define THROW(make)      \
    do {                 \
        SAVE_PC();       \
        exc = (make);    \
        goto handle;     \
    } while (0)
#define NULL_CHECK(o) \
    if (__builtin_expect(!(o), 0)) THROW(npeThrowable(vm))
#define BRANCH_IF(cond) NEXT((cond) ? s2(pc + 1) : 3)
// Calls `t` with the arguments at argp; an exception left in the context
// goes to the handler search, a result is pushed.
#define CALL_AND_PUSH(t, argp, retSlots, len)       \
    do {                                            \
        Value res_;                                 \
        res_.j = 0;                                 \
        callMethod(vm, ctx, (t), (argp), &res_);    \
        if (__builtin_expect(ctx->pending != nullptr, 0)) { \
            exc = ctx->pending;                     \
            ctx->pending = nullptr;                 \
            goto handle;                            \
        }                                           \
        sp = (argp);                                \
        if (retSlots) {                             \
            *sp = res_;                             \
            sp += (retSlots);                       \
        }                                           \
        NEXT(len);                                  \
    } while (0)

    for (;;) {
        try {
            DISPATCH();

            // ---- constants
            CASE(nop) NEXT(1);
            CASE(aconst_null) { (sp++)->ref = nullptr; NEXT(1); }
#define ICONST(name, v) CASE(name) { (sp++)->i = (v); NEXT(1); }
            ICONST(iconst_m1, -1)
            ICONST(iconst_0, 0)
            ICONST(iconst_1, 1)
            ICONST(iconst_2, 2)
            ICONST(iconst_3, 3)
            ICONST(iconst_4, 4)
            ICONST(iconst_5, 5)
#undef ICONST
            CASE(lconst_0) { sp->j = 0; sp += 2; NEXT(1); }
            CASE(lconst_1) { sp->j = 1; sp += 2; NEXT(1); }
            CASE(fconst_0) { (sp++)->f = 0.0f; NEXT(1); }
            CASE(fconst_1) { (sp++)->f = 1.0f; NEXT(1); }
            CASE(fconst_2) { (sp++)->f = 2.0f; NEXT(1); }
            CASE(dconst_0) { sp->d = 0.0; sp += 2; NEXT(1); }
            CASE(dconst_1) { sp->d = 1.0; sp += 2; NEXT(1); }
            CASE(bipush) { (sp++)->i = int8_t(pc[1]); NEXT(2); }
            CASE(sipush) { (sp++)->i = s2(pc + 1); NEXT(3); }
            // Numbers and strings already interned load inline; the rest
            // (first use of a string, class constants) goes out of line.
#define LDC(idx, len)                                                    \
    {                                                                    \
        const CPEntry& e = cls->cp[idx];                                 \
        if (e.tag == kCpInteger || e.tag == kCpFloat) (sp++)->i = e.intValue; \
        else if (e.tag == kCpString && e.stringObj) (sp++)->ref = e.stringObj; \
        else {                                                           \
            SAVE_PC();                                                   \
            pushConstant(vm, cls, idx, sp++);                            \
        }                                                                \
        NEXT(len);                                                       \
    }
            CASE(ldc) LDC(pc[1], 2)
            CASE(ldc_w) LDC(u2(pc + 1), 3)
#undef LDC
            CASE(ldc2_w) {
                sp->j = cls->cp[u2(pc + 1)].longValue;
                sp += 2;
                NEXT(3);
            }

            // ---- loads and stores (raw slots: a float or double keeps its bits)
            CASE(iload) CASE(fload) CASE(aload) { *sp++ = locals[pc[1]]; NEXT(2); }
            CASE(lload) CASE(dload) { *sp = locals[pc[1]]; sp += 2; NEXT(2); }
#define LOAD_N(name, n) CASE(name) { *sp++ = locals[n]; NEXT(1); }
#define LLOAD_N(name, n) CASE(name) { *sp = locals[n]; sp += 2; NEXT(1); }
#define STORE_N(name, n) CASE(name) { locals[n] = *--sp; NEXT(1); }
#define LSTORE_N(name, n) CASE(name) { sp -= 2; locals[n] = *sp; NEXT(1); }
            LOAD_N(iload_0, 0) LOAD_N(iload_1, 1) LOAD_N(iload_2, 2) LOAD_N(iload_3, 3)
            LOAD_N(aload_0, 0) LOAD_N(aload_1, 1) LOAD_N(aload_2, 2) LOAD_N(aload_3, 3)
            LOAD_N(fload_0, 0) LOAD_N(fload_1, 1) LOAD_N(fload_2, 2) LOAD_N(fload_3, 3)
            LLOAD_N(lload_0, 0) LLOAD_N(lload_1, 1) LLOAD_N(lload_2, 2) LLOAD_N(lload_3, 3)
            LLOAD_N(dload_0, 0) LLOAD_N(dload_1, 1) LLOAD_N(dload_2, 2) LLOAD_N(dload_3, 3)
            CASE(istore) CASE(fstore) CASE(astore) { locals[pc[1]] = *--sp; NEXT(2); }
            CASE(lstore) CASE(dstore) { sp -= 2; locals[pc[1]] = *sp; NEXT(2); }
            STORE_N(istore_0, 0) STORE_N(istore_1, 1) STORE_N(istore_2, 2) STORE_N(istore_3, 3)
            STORE_N(astore_0, 0) STORE_N(astore_1, 1) STORE_N(astore_2, 2) STORE_N(astore_3, 3)
            STORE_N(fstore_0, 0) STORE_N(fstore_1, 1) STORE_N(fstore_2, 2) STORE_N(fstore_3, 3)
            LSTORE_N(lstore_0, 0) LSTORE_N(lstore_1, 1) LSTORE_N(lstore_2, 2) LSTORE_N(lstore_3, 3)
            LSTORE_N(dstore_0, 0) LSTORE_N(dstore_1, 1) LSTORE_N(dstore_2, 2) LSTORE_N(dstore_3, 3)
#undef LOAD_N
#undef LLOAD_N
#undef STORE_N
#undef LSTORE_N
            CASE(iinc) {
                locals[pc[1]].i = int32_t(uint32_t(locals[pc[1]].i) + uint32_t(int8_t(pc[2])));
                NEXT(3);
            }
            // Locals past 255 and increments past a byte (`x += 1000`). The
            // loader checked the form and the index against maxLocals.
            CASE(wide) {
                const uint16_t ix = u2(pc + 2);
                switch (pc[1]) {
                case OP_iload: case OP_fload: case OP_aload: *sp++ = locals[ix]; NEXT(4);
                case OP_lload: case OP_dload: *sp = locals[ix]; sp += 2; NEXT(4);
                case OP_istore: case OP_fstore: case OP_astore: locals[ix] = *--sp; NEXT(4);
                case OP_lstore: case OP_dstore: sp -= 2; locals[ix] = *sp; NEXT(4);
                case OP_iinc:
                    locals[ix].i = int32_t(uint32_t(locals[ix].i) + uint32_t(int32_t(s2(pc + 4))));
                    NEXT(6);
                default:  // ret; the loader allows nothing else
                    SAVE_PC();
                    pc = code + returnTarget(vm, m, frame->pc, locals[ix].i);
                    DISPATCH();
                }
            }

            // ---- arrays: the index is compared unsigned, so negatives fail
#define ARRAY_INDEX(aslot, islot)                                                                    \
    Array* a = static_cast<Array*>(sp[aslot].ref);                                                   \
    int32_t ix = sp[islot].i;                                                                        \
    NULL_CHECK(a);                                                                                   \
    if (__builtin_expect(uint32_t(ix) >= uint32_t(a->length), 0))                                    \
        THROW(arrayIndexThrowable(vm, m, int32_t(pc - code), ix, a->length))
            CASE(iaload) CASE(faload) { ARRAY_INDEX(-2, -1); sp[-2].i = a->as<int32_t>()[ix]; sp -= 1; NEXT(1); }
            CASE(laload) CASE(daload) { ARRAY_INDEX(-2, -1); sp[-2].j = a->as<int64_t>()[ix]; NEXT(1); }
            CASE(aaload) { ARRAY_INDEX(-2, -1); sp[-2].ref = a->refs()[ix]; sp -= 1; NEXT(1); }
            CASE(baload) { ARRAY_INDEX(-2, -1); sp[-2].i = a->as<int8_t>()[ix]; sp -= 1; NEXT(1); }
            CASE(caload) { ARRAY_INDEX(-2, -1); sp[-2].i = a->as<uint16_t>()[ix]; sp -= 1; NEXT(1); }
            CASE(saload) { ARRAY_INDEX(-2, -1); sp[-2].i = a->as<int16_t>()[ix]; sp -= 1; NEXT(1); }
            CASE(iastore) CASE(fastore) { ARRAY_INDEX(-3, -2); a->as<int32_t>()[ix] = sp[-1].i; sp -= 3; NEXT(1); }
            CASE(lastore) CASE(dastore) { ARRAY_INDEX(-4, -3); a->as<int64_t>()[ix] = sp[-2].j; sp -= 4; NEXT(1); }
            CASE(aastore) { ARRAY_INDEX(-3, -2); a->refs()[ix] = sp[-1].ref; sp -= 3; NEXT(1); }
            CASE(bastore) { ARRAY_INDEX(-3, -2); a->as<int8_t>()[ix] = int8_t(sp[-1].i); sp -= 3; NEXT(1); }
            CASE(castore) CASE(sastore) {
                ARRAY_INDEX(-3, -2);
                a->as<uint16_t>()[ix] = uint16_t(sp[-1].i);
                sp -= 3;
                NEXT(1);
            }
#undef ARRAY_INDEX
            CASE(arraylength) {
                Array* a = static_cast<Array*>(sp[-1].ref);
                NULL_CHECK(a);
                sp[-1].i = a->length;
                NEXT(1);
            }

            // ---- stack (raw slots)
            CASE(pop) { sp -= 1; NEXT(1); }
            CASE(pop2) { sp -= 2; NEXT(1); }
            CASE(dup) { sp[0] = sp[-1]; sp += 1; NEXT(1); }
            CASE(dup_x1) {
                sp[0] = sp[-1];
                sp[-1] = sp[-2];
                sp[-2] = sp[0];
                sp += 1;
                NEXT(1);
            }
            CASE(dup_x2) {
                sp[0] = sp[-1];
                sp[-1] = sp[-2];
                sp[-2] = sp[-3];
                sp[-3] = sp[0];
                sp += 1;
                NEXT(1);
            }
            CASE(dup2) {
                sp[0] = sp[-2];
                sp[1] = sp[-1];
                sp += 2;
                NEXT(1);
            }
            CASE(dup2_x1) {
                sp[1] = sp[-1];
                sp[0] = sp[-2];
                sp[-1] = sp[-3];
                sp[-2] = sp[1];
                sp[-3] = sp[0];
                sp += 2;
                NEXT(1);
            }
            CASE(dup2_x2) {
                sp[1] = sp[-1];
                sp[0] = sp[-2];
                sp[-1] = sp[-3];
                sp[-2] = sp[-4];
                sp[-3] = sp[1];
                sp[-4] = sp[0];
                sp += 2;
                NEXT(1);
            }
            CASE(swap) {
                Value t = sp[-1];
                sp[-1] = sp[-2];
                sp[-2] = t;
                NEXT(1);
            }

            // ---- int arithmetic (32-bit wrap-around)
#define IBIN(name, expr)                 \
    CASE(name) {                         \
        uint32_t b = uint32_t(sp[-1].i); \
        uint32_t a = uint32_t(sp[-2].i); \
        sp[-2].i = int32_t(expr);        \
        sp -= 1;                         \
        NEXT(1);                         \
    }
            IBIN(iadd, a + b)
            IBIN(isub, a - b)
            IBIN(imul, a * b)
            IBIN(iand, a & b)
            IBIN(ior, a | b)
            IBIN(ixor, a ^ b)
            IBIN(ishl, a << (b & 31))
            IBIN(ishr, int32_t(a) >> (b & 31))
            IBIN(iushr, a >> (b & 31))
#undef IBIN
            CASE(idiv) {
                int32_t b = sp[-1].i, a = sp[-2].i;
                if (__builtin_expect(b == 0, 0)) THROW(makeThrowable(vm, "java/lang/ArithmeticException", "/ by zero"));
                sp[-2].i = b == -1 ? int32_t(0u - uint32_t(a)) : a / b;
                sp -= 1;
                NEXT(1);
            }
            CASE(irem) {
                int32_t b = sp[-1].i, a = sp[-2].i;
                if (__builtin_expect(b == 0, 0)) THROW(makeThrowable(vm, "java/lang/ArithmeticException", "/ by zero"));
                sp[-2].i = b == -1 ? 0 : a % b;
                sp -= 1;
                NEXT(1);
            }
            CASE(ineg) { sp[-1].i = int32_t(0u - uint32_t(sp[-1].i)); NEXT(1); }

            // ---- long arithmetic (64-bit wrap-around; a long is two slots)
#define LBIN(name, expr)                 \
    CASE(name) {                         \
        uint64_t b = uint64_t(sp[-2].j); \
        uint64_t a = uint64_t(sp[-4].j); \
        sp[-4].j = int64_t(expr);        \
        sp -= 2;                         \
        NEXT(1);                         \
    }
            LBIN(ladd, a + b)
            LBIN(lsub, a - b)
            LBIN(lmul, a * b)
            LBIN(land, a & b)
            LBIN(lor, a | b)
            LBIN(lxor, a ^ b)
#undef LBIN
            CASE(ldiv) {
                int64_t b = sp[-2].j, a = sp[-4].j;
                if (__builtin_expect(b == 0, 0)) THROW(makeThrowable(vm, "java/lang/ArithmeticException", "/ by zero"));
                sp[-4].j = b == -1 ? int64_t(0ull - uint64_t(a)) : a / b;
                sp -= 2;
                NEXT(1);
            }
            CASE(lrem) {
                int64_t b = sp[-2].j, a = sp[-4].j;
                if (__builtin_expect(b == 0, 0)) THROW(makeThrowable(vm, "java/lang/ArithmeticException", "/ by zero"));
                sp[-4].j = b == -1 ? 0 : a % b;
                sp -= 2;
                NEXT(1);
            }
            CASE(lneg) { sp[-2].j = int64_t(0ull - uint64_t(sp[-2].j)); NEXT(1); }
            CASE(lshl) { sp[-3].j = int64_t(uint64_t(sp[-3].j) << (sp[-1].i & 63)); sp -= 1; NEXT(1); }
            CASE(lshr) { sp[-3].j = sp[-3].j >> (sp[-1].i & 63); sp -= 1; NEXT(1); }
            CASE(lushr) { sp[-3].j = int64_t(uint64_t(sp[-3].j) >> (sp[-1].i & 63)); sp -= 1; NEXT(1); }

            // ---- float and double arithmetic: IEEE single and double with
            // round-to-nearest, which is what the C++ operators do here; a
            // double is two slots, its value in the first
#define FBIN(name, expr)        \
    CASE(name) {                \
        const float b = sp[-1].f; \
        const float a = sp[-2].f; \
        sp[-2].f = (expr);      \
        sp -= 1;                \
        NEXT(1);                \
    }
#define DBIN(name, expr)          \
    CASE(name) {                  \
        const double b = sp[-2].d; \
        const double a = sp[-4].d; \
        sp[-4].d = (expr);        \
        sp -= 2;                  \
        NEXT(1);                  \
    }
            FBIN(fadd, a + b)
            FBIN(fsub, a - b)
            FBIN(fmul, a * b)
            FBIN(fdiv, a / b)
            FBIN(frem, std::fmod(a, b))  // truncating, as Java's % defines it
            DBIN(dadd, a + b)
            DBIN(dsub, a - b)
            DBIN(dmul, a * b)
            DBIN(ddiv, a / b)
            DBIN(drem, std::fmod(a, b))
#undef FBIN
#undef DBIN
            CASE(fneg) { sp[-1].f = -sp[-1].f; NEXT(1); }
            CASE(dneg) { sp[-2].d = -sp[-2].d; NEXT(1); }

            // ---- conversions
            CASE(i2l) { sp[-1].j = sp[-1].i; sp += 1; NEXT(1); }
            CASE(l2i) { sp[-2].i = int32_t(sp[-2].j); sp -= 1; NEXT(1); }
            CASE(i2f) { sp[-1].f = float(sp[-1].i); NEXT(1); }
            CASE(i2d) { sp[-1].d = double(sp[-1].i); sp += 1; NEXT(1); }
            CASE(l2f) { sp[-2].f = float(sp[-2].j); sp -= 1; NEXT(1); }
            CASE(l2d) { sp[-2].d = double(sp[-2].j); NEXT(1); }
            CASE(f2i) { sp[-1].i = saturate<int32_t>(sp[-1].f); NEXT(1); }
            CASE(f2l) { sp[-1].j = saturate<int64_t>(sp[-1].f); sp += 1; NEXT(1); }
            CASE(f2d) { sp[-1].d = double(sp[-1].f); sp += 1; NEXT(1); }
            CASE(d2i) { sp[-2].i = saturate<int32_t>(sp[-2].d); sp -= 1; NEXT(1); }
            CASE(d2l) { sp[-2].j = saturate<int64_t>(sp[-2].d); NEXT(1); }
            CASE(d2f) { sp[-2].f = float(sp[-2].d); sp -= 1; NEXT(1); }
            CASE(i2b) { sp[-1].i = int8_t(sp[-1].i); NEXT(1); }
            CASE(i2c) { sp[-1].i = uint16_t(sp[-1].i); NEXT(1); }
            CASE(i2s) { sp[-1].i = int16_t(sp[-1].i); NEXT(1); }

            // ---- comparisons and branches
            CASE(lcmp) {
                int64_t b = sp[-2].j, a = sp[-4].j;
                sp[-4].i = a < b ? -1 : (a > b ? 1 : 0);
                sp -= 3;
                NEXT(1);
            }
            CASE(fcmpl) CASE(fcmpg) {
                const float b = sp[-1].f, a = sp[-2].f;
                sp[-2].i = a < b ? -1 : a > b ? 1 : a == b ? 0 : (*pc == OP_fcmpl ? -1 : 1);
                sp -= 1;
                NEXT(1);
            }
            CASE(dcmpl) CASE(dcmpg) {
                const double b = sp[-2].d, a = sp[-4].d;
                sp[-4].i = a < b ? -1 : a > b ? 1 : a == b ? 0 : (*pc == OP_dcmpl ? -1 : 1);
                sp -= 3;
                NEXT(1);
            }
            CASE(ifeq) { sp -= 1; BRANCH_IF(sp->i == 0); }
            CASE(ifne) { sp -= 1; BRANCH_IF(sp->i != 0); }
            CASE(iflt) { sp -= 1; BRANCH_IF(sp->i < 0); }
            CASE(ifge) { sp -= 1; BRANCH_IF(sp->i >= 0); }
            CASE(ifgt) { sp -= 1; BRANCH_IF(sp->i > 0); }
            CASE(ifle) { sp -= 1; BRANCH_IF(sp->i <= 0); }
            CASE(if_icmpeq) { sp -= 2; BRANCH_IF(sp[0].i == sp[1].i); }
            CASE(if_icmpne) { sp -= 2; BRANCH_IF(sp[0].i != sp[1].i); }
            CASE(if_icmplt) { sp -= 2; BRANCH_IF(sp[0].i < sp[1].i); }
            CASE(if_icmpge) { sp -= 2; BRANCH_IF(sp[0].i >= sp[1].i); }
            CASE(if_icmpgt) { sp -= 2; BRANCH_IF(sp[0].i > sp[1].i); }
            CASE(if_icmple) { sp -= 2; BRANCH_IF(sp[0].i <= sp[1].i); }
            CASE(if_acmpeq) { sp -= 2; BRANCH_IF(sp[0].ref == sp[1].ref); }
            CASE(if_acmpne) { sp -= 2; BRANCH_IF(sp[0].ref != sp[1].ref); }
            CASE(ifnull) { sp -= 1; BRANCH_IF(sp->ref == nullptr); }
            CASE(ifnonnull) { sp -= 1; BRANCH_IF(sp->ref != nullptr); }

            // ---- control
            CASE(goto) NEXT(s2(pc + 1));
            CASE(goto_w) NEXT(s4(pc + 1));
            // Subroutines (finally blocks of compilers for old targets): the
            // return address is the offset of the instruction after the
            // jsr, an int; ret goes back only to an instruction start.
            CASE(jsr) {
                (sp++)->i = int32_t(pc + 3 - code);
                NEXT(s2(pc + 1));
            }
            CASE(jsr_w) {
                (sp++)->i = int32_t(pc + 5 - code);
                NEXT(s4(pc + 1));
            }
            CASE(ret) {
                SAVE_PC();
                pc = code + returnTarget(vm, m, frame->pc, locals[pc[1]].i);
                DISPATCH();
            }
            CASE(tableswitch) {
                int32_t key = (--sp)->i;
                const uint8_t* t = code + ((pc - code + 4) & ~ptrdiff_t(3));
                int32_t lo = s4(t + 4), hi = s4(t + 8);
                if (key < lo || key > hi) NEXT(s4(t));
                NEXT(s4(t + 12 + 4 * (int64_t(key) - lo)));
            }
            CASE(lookupswitch) {
                int32_t key = (--sp)->i;
                const uint8_t* t = code + ((pc - code + 4) & ~ptrdiff_t(3));
                int32_t n = s4(t + 4);
                for (int32_t k = 0; k < n; k++)
                    if (s4(t + 8 + 8 * k) == key) NEXT(s4(t + 12 + 8 * k));
                NEXT(s4(t));
            }
            CASE(ireturn) CASE(freturn) CASE(areturn) {
                *result = sp[-1];
                goto leave;
            }
            CASE(lreturn) CASE(dreturn) {
                *result = sp[-2];
                goto leave;
            }
            CASE(return) goto leave;

            // ---- fused runs (fuseInstructions): the head load is known by
            // the opcode, the second load and the tail are read from the code
#define SECOND_LOAD(q, b)                  \
    int32_t b;                             \
    if (q[0] == OP_iload) {                \
        b = locals[q[1]].i;                \
        q += 2;                            \
    } else {                               \
        b = locals[q[0] - OP_iload_0].i;   \
        q += 1;                            \
    }
// Instantiates a fused form for each shape of its head load: X (local
// index in the next byte), then _0 to _3.
#define FOR_EACH_SHAPE(FUSED, name, member)   \
    FUSED(name, locals[pc[1]].member, 2)      \
    FUSED(name##_0, locals[0].member, 1)      \
    FUSED(name##_1, locals[1].member, 1)      \
    FUSED(name##_2, locals[2].member, 1)      \
    FUSED(name##_3, locals[3].member, 1)
// Null and bounds checks of the element instruction at q, where a fused
// run reports them.
#define ELEMENT_CHECK(arr, ix, q)                                                          \
    if (__builtin_expect(!arr || uint32_t(ix) >= uint32_t(arr->length), 0)) {              \
        pc = const_cast<uint8_t*>(q);                                                      \
        if (!arr) THROW(npeThrowable(vm));                                                 \
        THROW(arrayIndexThrowable(vm, m, int32_t(pc - code), ix, arr->length));            \
    }
#define FUSED_CMP(name, aexpr, len1)                                                       \
    CASE(name) {                                                                           \
        const int32_t a = (aexpr);                                                         \
        const uint8_t* q = pc + (len1);                                                    \
        SECOND_LOAD(q, b)                                                                  \
        const bool take = takes(kCmpMask[q[0] - OP_if_icmpeq], a, b);                      \
        pc = const_cast<uint8_t*>(q) + (take ? s2(q + 1) : 3);                             \
        DISPATCH();                                                                        \
    }
#define FUSED_ADD(name, aexpr, len1)                                                       \
    CASE(name) {                                                                           \
        const int32_t a = (aexpr);                                                         \
        const uint8_t* q = pc + (len1);                                                    \
        SECOND_LOAD(q, b)                                                                  \
        const int32_t sum = int32_t(uint32_t(a) + uint32_t(b));                            \
        q += 1; /* iadd */                                                                 \
        if (q[0] == OP_istore) {                                                           \
            locals[q[1]].i = sum;                                                          \
            q += 2;                                                                        \
        } else {                                                                           \
            locals[q[0] - OP_istore_0].i = sum;                                            \
            q += 1;                                                                        \
        }                                                                                  \
        pc = const_cast<uint8_t*>(q);                                                      \
        DISPATCH();                                                                        \
    }
            FOR_EACH_SHAPE(FUSED_CMP, qcmp_iload, i)
            FOR_EACH_SHAPE(FUSED_ADD, qadd_iload, i)
            // An element of a local array at a local index. Null and bounds
            // are checked as the element load would, at its pc.
#define FUSED_ELEM(name, aexpr, len1)                                                      \
    CASE(name) {                                                                           \
        Array* const arr = static_cast<Array*>(aexpr);                                     \
        const uint8_t* q = pc + (len1);                                                    \
        SECOND_LOAD(q, ix)                                                                 \
        ELEMENT_CHECK(arr, ix, q)                                                          \
        switch (q[0]) {                                                                    \
        case OP_iaload: (sp++)->i = arr->as<int32_t>()[ix]; break;                         \
        case OP_baload: (sp++)->i = arr->as<int8_t>()[ix]; break;                          \
        case OP_caload: (sp++)->i = arr->as<uint16_t>()[ix]; break;                        \
        case OP_saload: (sp++)->i = arr->as<int16_t>()[ix]; break;                         \
        default: (sp++)->ref = arr->refs()[ix]; break; /* aaload */                        \
        }                                                                                  \
        pc = const_cast<uint8_t*>(q) + 1;                                                  \
        DISPATCH();                                                                        \
    }
            FOR_EACH_SHAPE(FUSED_ELEM, qelem_aload, ref)
            // A constant or an int local stored into an element of a local
            // array at a local index, checked as the store would, at its pc.
#define FUSED_STORE(name, aexpr, len1)                                                     \
    CASE(name) {                                                                           \
        Array* const arr = static_cast<Array*>(aexpr);                                     \
        const uint8_t* q = pc + (len1);                                                    \
        SECOND_LOAD(q, ix)                                                                 \
        const int32_t v = intOperand(q, locals, &q);                                       \
        ELEMENT_CHECK(arr, ix, q)                                                          \
        switch (q[0]) {                                                                    \
        case OP_iastore: arr->as<int32_t>()[ix] = v; break;                                \
        case OP_bastore: arr->as<int8_t>()[ix] = int8_t(v); break;                         \
        default: arr->as<uint16_t>()[ix] = uint16_t(v); break; /* castore, sastore */      \
        }                                                                                  \
        pc = const_cast<uint8_t*>(q) + 1;                                                  \
        DISPATCH();                                                                        \
    }
            FOR_EACH_SHAPE(FUSED_STORE, qstore_aload, ref)
            // An int local and another or a constant through an int
            // operation that cannot throw; the result is pushed.
#define FUSED_OP(name, aexpr, len1)                                                        \
    CASE(name) {                                                                           \
        const int32_t a = (aexpr);                                                         \
        const uint8_t* q = pc + (len1);                                                    \
        const int32_t b = intOperand(q, locals, &q);                                       \
        (sp++)->i = int32_t(combineInt(q[0], uint32_t(a), uint32_t(b)));                                            \
        pc = const_cast<uint8_t*>(q) + 1;                                                  \
        DISPATCH();                                                                        \
    }
            FOR_EACH_SHAPE(FUSED_OP, qop_iload, i)
            // A field of a local object, once the getfield has been resolved
            // (until then, the load alone).
#define FUSED_FIELD(name, aexpr, len1)                                                     \
    CASE(name) {                                                                           \
        Object* const o = (aexpr);                                                         \
        uint8_t* const q = pc + (len1);                                                    \
        if (__builtin_expect(q[0] != OP_qgetfield, 0)) {                                   \
            (sp++)->ref = o;                                                               \
            pc = q;                                                                        \
            DISPATCH();                                                                    \
        }                                                                                  \
        if (__builtin_expect(!o, 0)) {                                                     \
            pc = q;                                                                        \
            THROW(npeThrowable(vm));                                                       \
        }                                                                                  \
        *sp++ = *reinterpret_cast<Value*>(reinterpret_cast<char*>(o) + u2(q + 1));         \
        pc = q + 3;                                                                        \
        DISPATCH();                                                                        \
    }
            FOR_EACH_SHAPE(FUSED_FIELD, qfield_aload, ref)
            // The bottom of a counted loop: the increment, then the loop
            // condition, whose head may itself be a fused compare.
            CASE(qinc_cmp) {
                locals[pc[1]].i = int32_t(uint32_t(locals[pc[1]].i) + uint32_t(int8_t(pc[2])));
                const uint8_t* q = pc + 3;
                int32_t a;
                if (q[0] == OP_iload || q[0] == OP_qcmp_iload) {
                    a = locals[q[1]].i;
                    q += 2;
                } else {
                    a = locals[q[0] >= OP_qcmp_iload_0 ? q[0] - OP_qcmp_iload_0 : q[0] - OP_iload_0].i;
                    q += 1;
                }
                SECOND_LOAD(q, b)
                const bool take = takes(kCmpMask[q[0] - OP_if_icmpeq], a, b);
                pc = const_cast<uint8_t*>(q) + (take ? s2(q + 1) : 3);
                DISPATCH();
            }
            // An int local compared with the length of a local array; a null
            // array fails at the arraylength.
#define FUSED_CMPLEN(name, aexpr, len1)                                                    \
    CASE(name) {                                                                           \
        const int32_t a = (aexpr);                                                         \
        const uint8_t* q = pc + (len1);                                                    \
        Array* arr;                                                                        \
        if (q[0] == OP_aload) {                                                            \
            arr = static_cast<Array*>(locals[q[1]].ref);                                   \
            q += 2;                                                                        \
        } else {                                                                           \
            arr = static_cast<Array*>(locals[q[0] - OP_aload_0].ref);                      \
            q += 1;                                                                        \
        }                                                                                  \
        if (__builtin_expect(!arr, 0)) {                                                   \
            pc = const_cast<uint8_t*>(q);                                                  \
            THROW(npeThrowable(vm));                                                       \
        }                                                                                  \
        const int32_t b = arr->length;                                                     \
        q += 1; /* arraylength */                                                          \
        const bool take = takes(kCmpMask[q[0] - OP_if_icmpeq], a, b);                      \
        pc = const_cast<uint8_t*>(q) + (take ? s2(q + 1) : 3);                             \
        DISPATCH();                                                                        \
    }
            FOR_EACH_SHAPE(FUSED_CMPLEN, qcmplen_iload, i)
            // A field read for a read-modify-write (o.x += …), once the
            // getfield has been resolved (until then, the dup alone).
            CASE(qdup_field) {
                if (__builtin_expect(pc[1] != OP_qgetfield, 0)) {
                    sp[0] = sp[-1];
                    sp += 1;
                    NEXT(1);
                }
                Object* const o = sp[-1].ref;
                if (__builtin_expect(!o, 0)) {
                    pc += 1;
                    THROW(npeThrowable(vm));
                }
                *sp++ = *reinterpret_cast<Value*>(reinterpret_cast<char*>(o) + u2(pc + 2));
                NEXT(4);
            }
            // A long compare and the branch on its result.
            CASE(qlcmp) {
                const int64_t b = sp[-2].j, a = sp[-4].j;
                sp -= 4;
                const int32_t c = a < b ? -1 : (a > b ? 1 : 0);
                bool take;
                switch (pc[1]) {
                case OP_ifeq: take = c == 0; break;
                case OP_ifne: take = c != 0; break;
                case OP_iflt: take = c < 0; break;
                case OP_ifge: take = c >= 0; break;
                case OP_ifgt: take = c > 0; break;
                default: take = c <= 0; break;  // ifle
                }
                pc += 1;
                BRANCH_IF(take);
            }
            // A decoded run: dispatch goes straight to the handler of its
            // form; this is only the opcode's own entry.
            CASE(qrun) goto* kRunLabels[RUN->form];
            // Compared and branched on: op2 holds the kCmpMask bits of the
            // if<cond> that ends the run, jump where it goes when taken.
#define RUN_COMPARE(x, y)                                                                  \
    {                                                                                      \
        NEXT(takes(RUN->op2, (x), (y)) ? RUN->jump : RUN->next);                           \
    }
            // An operation's run (the RUN_SHAPES): operands read, a divide
            // by zero reported at the divide's pc, the result delivered.
#define RUN_I_TYPE uint32_t
#define RUN_I_SIGNED int32_t
#define RUN_I_A_LOCAL uint32_t(locals[RUN->a].i)
#define RUN_I_A_STACK uint32_t((--sp)->i)
#define RUN_I_B_LOCAL(shift) uint32_t(locals[RUN->b].i)
#define RUN_I_B_CONST uint32_t(RUN->k)
#define RUN_I_POP uint32_t((--sp)->i)
#define RUN_I_PUSH(r) (sp++)->i = int32_t(r)
#define RUN_I_STORE(r) locals[RUN->c].i = int32_t(r)
#define RUN_I_COMBINE combineInt
#define RUN_I_C_LOCAL uint32_t(locals[RUN->c].i)
#define RUN_L_TYPE uint64_t
#define RUN_L_SIGNED int64_t
#define RUN_L_A_LOCAL uint64_t(locals[RUN->a].j)
#define RUN_L_A_STACK (sp -= 2, uint64_t(sp->j))
#define RUN_L_B_LOCAL(shift) ((shift) ? uint64_t(uint32_t(locals[RUN->b].i)) : uint64_t(locals[RUN->b].j))
#define RUN_L_B_CONST uint64_t(RUN->k)
#define RUN_L_POP (sp -= 2, uint64_t(sp->j))
#define RUN_L_PUSH(r) (sp->j = int64_t(r), sp += 2)
#define RUN_L_STORE(r) locals[RUN->c].j = int64_t(r)
#define RUN_L_COMBINE combineLong
#define RUN_L_C_LOCAL uint64_t(locals[RUN->c].j)
#define RUN_EVAL(P, AX, BX, expr, checked)                                                 \
    const RUN_##P##_TYPE a = AX;                                                           \
    const RUN_##P##_TYPE b = BX;                                                           \
    (void)b;                                                                               \
    if ((checked) && __builtin_expect(b == 0, 0)) {                                        \
        pc += RUN->at;                                                                     \
        THROW(makeThrowable(vm, "java/lang/ArithmeticException", "/ by zero"));            \
    }                                                                                      \
    const RUN_##P##_TYPE r = (expr);
#define RUN_SINKS(P, op, src, AX, BX, expr, checked)                                       \
    run_##op##_##src##p : {                                                                \
        RUN_EVAL(P, AX, BX, expr, checked)                                                 \
        RUN_##P##_PUSH(r);                                                                 \
        NEXT(RUN->next);                                                                   \
    }                                                                                      \
    run_##op##_##src##s : {                                                                \
        RUN_EVAL(P, AX, BX, expr, checked)                                                 \
        RUN_##P##_STORE(r);                                                                \
        NEXT(RUN->jump);                                                               \
    }                                                                                      \
    run_##op##_##src##c : {                                                                \
        RUN_EVAL(P, AX, BX, expr, checked)                                                 \
        const RUN_##P##_TYPE v = RUN_##P##_POP;                                            \
        RUN_##P##_STORE(RUN_##P##_COMBINE(RUN->op2, v, r));                                \
        NEXT(RUN->next);                                                                   \
    }                                                                                      \
    run_##op##_##src##q : {                                                                \
        RUN_EVAL(P, AX, BX, expr, checked)                                                 \
        RUN_COMPARE(RUN_##P##_SIGNED(r), RUN_##P##_SIGNED(int8_t(RUN->d)))                 \
    }
// A constant divisor is never zero: the loader keeps 0, 1 and -1 out.
#define RUN_SINK_MODIFY(P, op, src, AX, BX, expr, checked)                                 \
    run_##op##_##src##m : {                                                                \
        RUN_EVAL(P, AX, BX, expr, checked)                                                 \
        RUN_##P##_STORE(RUN_##P##_COMBINE(RUN->op2, RUN_##P##_C_LOCAL, r));                \
        NEXT(RUN->next);                                                                   \
    }
#define RUN_HANDLERS(P, op, expr, kexpr, checked, shift)                                   \
    RUN_SINKS(P, op, l, RUN_##P##_A_LOCAL, RUN_##P##_B_LOCAL(shift), expr, checked)        \
    RUN_SINK_MODIFY(P, op, l, RUN_##P##_A_LOCAL, RUN_##P##_B_LOCAL(shift), expr, checked)  \
    RUN_SINKS(P, op, k, RUN_##P##_A_LOCAL, RUN_##P##_B_CONST, kexpr, 0)                    \
    RUN_SINK_MODIFY(P, op, k, RUN_##P##_A_LOCAL, RUN_##P##_B_CONST, kexpr, 0)              \
    RUN_SINKS(P, op, tl, RUN_##P##_A_STACK, RUN_##P##_B_LOCAL(shift), expr, checked)       \
    RUN_SINKS(P, op, tk, RUN_##P##_A_STACK, RUN_##P##_B_CONST, kexpr, 0)
#define RUN_INT_HANDLERS(op, expr, shift) RUN_HANDLERS(I, op, expr, expr, 0, shift)
#define RUN_INT_DIVIDE_HANDLERS(op, expr, kexpr) RUN_HANDLERS(I, op, expr, kexpr, 1, 0)
#define RUN_LONG_HANDLERS(op, expr, shift) RUN_HANDLERS(L, op, expr, expr, 0, shift)
#define RUN_LONG_DIVIDE_HANDLERS(op, expr, kexpr) RUN_HANDLERS(L, op, expr, kexpr, 1, 0)
            INT_SAFE_OPS(RUN_INT_HANDLERS)
            INT_DIVIDE_OPS(RUN_INT_DIVIDE_HANDLERS)
            LONG_SAFE_OPS(RUN_LONG_HANDLERS)
            LONG_DIVIDE_OPS(RUN_LONG_DIVIDE_HANDLERS)
#undef RUN_INT_HANDLERS
#undef RUN_INT_DIVIDE_HANDLERS
#undef RUN_LONG_HANDLERS
#undef RUN_LONG_DIVIDE_HANDLERS
#undef RUN_HANDLERS
#undef RUN_SINKS
#undef RUN_SINK_MODIFY
#undef RUN_EVAL
            run_move : {
                locals[RUN->c] = locals[RUN->a];
                NEXT(RUN->next);
            }
            run_move2 : {
                locals[RUN->c] = locals[RUN->a];
                locals[RUN->d] = locals[RUN->b];
                NEXT(RUN->next);
            }
            run_test : RUN_COMPARE(locals[RUN->a].i, 0)
            run_long_cmp_l : RUN_COMPARE(locals[RUN->a].j, locals[RUN->b].j)
            run_long_cmp_k : RUN_COMPARE(locals[RUN->a].j, RUN->k)
            run_cmp_k : RUN_COMPARE(locals[RUN->a].i, RUN->divisor)
#define RUN_MUL_ADD_I int32_t(uint32_t(locals[RUN->a].i) * uint32_t(RUN->k) + uint32_t(RUN->divisor))
#define RUN_MUL_ADD_L int64_t(uint64_t(locals[RUN->a].j) * uint64_t(RUN->k) + uint64_t(int64_t(RUN->divisor)))
            run_mul_add_0 : {
                locals[RUN->c].i = RUN_MUL_ADD_I;
                NEXT(RUN->next);
            }
            run_mul_add_1 : {
                (sp++)->i = RUN_MUL_ADD_I;
                NEXT(RUN->next);
            }
            run_mul_add_2 : {
                locals[RUN->c].j = RUN_MUL_ADD_L;
                NEXT(RUN->next);
            }
            run_mul_add_3 : {
                sp->j = RUN_MUL_ADD_L;
                sp += 2;
                NEXT(RUN->next);
            }
#undef RUN_MUL_ADD_I
#undef RUN_MUL_ADD_L
            run_inc_long_cmp_k : {
                locals[RUN->c].i = int32_t(uint32_t(locals[RUN->c].i) + uint32_t(RUN->divisor));
                RUN_COMPARE(locals[RUN->a].j, RUN->k)
            }
            run_inc_cmp_k : {
                locals[RUN->c].i = int32_t(uint32_t(locals[RUN->c].i) + uint32_t(RUN->k));
                RUN_COMPARE(locals[RUN->a].i, RUN->divisor)
            }
            run_add_compare : {
                locals[RUN->c].i = int32_t(uint32_t(locals[RUN->a].i) + uint32_t(locals[RUN->b].i));
                RUN_COMPARE(locals[RUN->d].i, locals[RUN->shift].i)
            }
            run_sub_compare : {
                locals[RUN->c].i = int32_t(uint32_t(locals[RUN->a].i) - uint32_t(locals[RUN->b].i));
                RUN_COMPARE(locals[RUN->d].i, locals[RUN->shift].i)
            }
            run_add_k_compare :
                RUN_COMPARE(int32_t(uint32_t(locals[RUN->a].i) + uint32_t(RUN->divisor)), locals[RUN->b].i)
#undef RUN_I_TYPE
#undef RUN_I_SIGNED
#undef RUN_I_A_LOCAL
#undef RUN_I_A_STACK
#undef RUN_I_B_LOCAL
#undef RUN_I_B_CONST
#undef RUN_I_POP
#undef RUN_I_PUSH
#undef RUN_I_STORE
#undef RUN_I_COMBINE
#undef RUN_I_C_LOCAL
#undef RUN_L_TYPE
#undef RUN_L_SIGNED
#undef RUN_L_A_LOCAL
#undef RUN_L_A_STACK
#undef RUN_L_B_LOCAL
#undef RUN_L_B_CONST
#undef RUN_L_POP
#undef RUN_L_PUSH
#undef RUN_L_STORE
#undef RUN_L_COMBINE
#undef RUN_L_C_LOCAL
            // An int element at a computed index; null and bounds are
            // checked as the iaload or iastore would, at its pc.
#define RUN_ELEMENT_CHECK(arr, ix, offset)                                                 \
    if (__builtin_expect(!arr || uint32_t(ix) >= uint32_t(arr->length), 0)) {             \
        pc += (offset);                                                                    \
        if (!arr) THROW(npeThrowable(vm));                                                 \
        THROW(arrayIndexThrowable(vm, m, int32_t(pc - code), ix, arr->length));            \
    }
#define RUN_INDEX_0 locals[RUN->b].i
#define RUN_INDEX_1 int32_t(uint32_t(locals[RUN->b].i) + uint32_t(RUN->k))
#define RUN_INDEX_2 int32_t(uint32_t(locals[RUN->b].i) - uint32_t(RUN->k))
#define RUN_INDEX_3 int32_t(uint32_t(locals[RUN->b].i) + uint32_t(locals[RUN->c].i))
#define RUN_INDEX_4 int32_t(uint32_t(locals[RUN->b].i) - uint32_t(locals[RUN->c].i))
// The element's array and index, checked at offset `at` from the head.
#define RUN_ELEMENT_AT(kind, at)                                                           \
    Array* const arr = static_cast<Array*>(locals[RUN->a].ref);                            \
    const int32_t ix = RUN_INDEX_##kind;                                                   \
    RUN_ELEMENT_CHECK(arr, ix, at)
#define RUN_ELEMENT_HANDLERS(kind)                                                         \
    run_elem_push_##kind : {                                                               \
        RUN_ELEMENT_AT(kind, RUN->at)                                                      \
        (sp++)->i = arr->as<int32_t>()[ix];                                                \
        NEXT(RUN->next);                                                                   \
    }                                                                                      \
    run_elem_cmp_##kind : {                                                                \
        RUN_ELEMENT_AT(kind, RUN->at)                                                      \
        RUN_COMPARE(arr->as<int32_t>()[ix], locals[RUN->d].i)                              \
    }                                                                                      \
    run_elem_to_local_##kind : {                                                           \
        RUN_ELEMENT_AT(kind, RUN->at)                                                      \
        locals[RUN->d].i = arr->as<int32_t>()[ix];                                         \
        NEXT(RUN->next);                                                                   \
    }                                                                                      \
    run_elem_set_local_##kind : {                                                          \
        RUN_ELEMENT_AT(kind, RUN->len - 1)                                                 \
        arr->as<int32_t>()[ix] = locals[RUN->d].i;                                         \
        NEXT(RUN->next);                                                                   \
    }                                                                                      \
    run_elem_set_const_##kind : {                                                          \
        RUN_ELEMENT_AT(kind, RUN->len - 1)                                                 \
        arr->as<int32_t>()[ix] = RUN->divisor;                                             \
        NEXT(RUN->next);                                                                   \
    }                                                                                      \
    run_elem_copy_##kind : {                                                               \
        /* the source element is loaded, and checked, first */                            \
        Array* const from = static_cast<Array*>(locals[RUN->d].ref);                       \
        const int32_t j = locals[RUN->op2].i;                                              \
        RUN_ELEMENT_CHECK(from, j, RUN->at)                                                \
        const int32_t v = from->as<int32_t>()[j];                                          \
        RUN_ELEMENT_AT(kind, RUN->len - 1)                                                 \
        arr->as<int32_t>()[ix] = v;                                                        \
        NEXT(RUN->next);                                                                   \
    }
            RUN_ELEMENT_HANDLERS(0)
            RUN_ELEMENT_HANDLERS(1)
            RUN_ELEMENT_HANDLERS(2)
            RUN_ELEMENT_HANDLERS(3)
            RUN_ELEMENT_HANDLERS(4)
            run_elem_dot : {
                Array* const x = static_cast<Array*>(locals[RUN->a].ref);
                const int32_t i = locals[RUN->b].i;
                RUN_ELEMENT_CHECK(x, i, RUN->at)
                Array* const y = static_cast<Array*>(locals[RUN->c].ref);
                const int32_t j = locals[RUN->d].i;
                RUN_ELEMENT_CHECK(y, j, RUN->shift)
                const uint32_t product = uint32_t(x->as<int32_t>()[i]) * uint32_t(y->as<int32_t>()[j]);
                locals[RUN->op2].i = int32_t(uint32_t(locals[RUN->op2].i) + product);
                NEXT(RUN->next);
            }
            run_dot_loop : {
                Array* const x = static_cast<Array*>(locals[RUN->a].ref);
                const int32_t i = locals[RUN->b].i;
                RUN_ELEMENT_CHECK(x, i, RUN->at)
                Array* const y = static_cast<Array*>(locals[RUN->c].ref);
                RUN_ELEMENT_CHECK(y, i, RUN->shift)
                bool taken;
                locals[RUN->b].i = dotTurns(x, y, i, &locals[RUN->divisor], *RUN, locals[RUN->d].i, &taken);
                NEXT(taken ? RUN->jump : RUN->next);
            }
            run_elem_elem_cmp : {
                Array* const x = static_cast<Array*>(locals[RUN->a].ref);
                const int32_t i = int32_t(uint32_t(locals[RUN->b].i) + uint32_t(RUN->k));
                RUN_ELEMENT_CHECK(x, i, RUN->at)
                Array* const y = static_cast<Array*>(locals[RUN->c].ref);
                const int32_t j = int32_t(uint32_t(locals[RUN->d].i) + uint32_t(RUN->divisor));
                RUN_ELEMENT_CHECK(y, j, RUN->shift)
                RUN_COMPARE(x->as<int32_t>()[i], y->as<int32_t>()[j])
            }
            // A fill loop: its turns run in fillTurns, out of line, so that
            // its registers do not crowd the dispatch loop's.
#define RUN_FILL(name, T, stepExpr)                                                        \
    name : {                                                                               \
        Array* const arr = static_cast<Array*>(locals[RUN->a].ref);                        \
        const int32_t j = locals[RUN->c].i;                                                \
        RUN_ELEMENT_CHECK(arr, j, RUN->at)                                                 \
        bool taken;                                                                        \
        locals[RUN->c].i = fillTurns<T>(arr, j, uint32_t(stepExpr), *RUN, locals[RUN->shift].i, &taken); \
        NEXT(taken ? RUN->jump : RUN->next);                                               \
    }
            RUN_FILL(run_fill_inc_0, int32_t, RUN->k)
            RUN_FILL(run_fill_inc_1, int8_t, RUN->k)
            RUN_FILL(run_fill_inc_2, uint16_t, RUN->k)
            RUN_FILL(run_fill_add_0, int32_t, locals[RUN->d].i)
            RUN_FILL(run_fill_add_1, int8_t, locals[RUN->d].i)
            RUN_FILL(run_fill_add_2, uint16_t, locals[RUN->d].i)
#undef RUN_FILL
#define RUN_ELEMENT_TEST(name, T)                                                          \
    name : {                                                                               \
        Array* const arr = static_cast<Array*>(locals[RUN->a].ref);                        \
        const int32_t ix = locals[RUN->b].i;                                               \
        RUN_ELEMENT_CHECK(arr, ix, RUN->at)                                                \
        RUN_COMPARE(arr->as<T>()[ix], 0)                                                   \
    }
            RUN_ELEMENT_TEST(run_elem_test_0, int32_t)
            RUN_ELEMENT_TEST(run_elem_test_1, int8_t)
            RUN_ELEMENT_TEST(run_elem_test_2, uint16_t)
            RUN_ELEMENT_TEST(run_elem_test_3, int16_t)
#undef RUN_ELEMENT_TEST
#define RUN_COPY_FROM(kind, index)                                                          \
    run_elem_copy_from_##kind : {                                                          \
        Array* const from = static_cast<Array*>(locals[RUN->d].ref);                       \
        const int32_t j = int32_t(index);                                                  \
        RUN_ELEMENT_CHECK(from, j, RUN->at)                                                \
        const int32_t v = from->as<int32_t>()[j];                                          \
        RUN_ELEMENT_AT(0, RUN->len - 1)                                                    \
        arr->as<int32_t>()[ix] = v;                                                        \
        NEXT(RUN->next);                                                                   \
    }
            RUN_COPY_FROM(1, uint32_t(locals[RUN->op2].i) + uint32_t(RUN->k))
            RUN_COPY_FROM(2, uint32_t(locals[RUN->op2].i) - uint32_t(RUN->k))
            RUN_COPY_FROM(3, uint32_t(locals[RUN->op2].i) + uint32_t(locals[RUN->c].i))
            RUN_COPY_FROM(4, uint32_t(locals[RUN->op2].i) - uint32_t(locals[RUN->c].i))
#undef RUN_COPY_FROM
#undef RUN_ELEMENT_HANDLERS
#undef RUN_ELEMENT_AT
#undef RUN_INDEX_0
#undef RUN_INDEX_1
#undef RUN_INDEX_2
#undef RUN_INDEX_3
#undef RUN_INDEX_4
#undef RUN_COMPARE
#undef RUN_ELEMENT_CHECK
#undef FOR_EACH_SHAPE
#undef ELEMENT_CHECK
#undef FUSED_CMPLEN
#undef FUSED_CMP
#undef FUSED_ADD
#undef FUSED_ELEM
#undef FUSED_STORE
#undef FUSED_OP
#undef FUSED_FIELD
#undef SECOND_LOAD

            // ---- fields: first execution resolves and rewrites
            CASE(getstatic) CASE(putstatic) {
                const bool get = *pc == OP_getstatic;
                CPEntry& e = cls->cp[u2(pc + 1)];
                SAVE_PC();
                quickenStatic(vm, cls, pc);
                REHANDLE();
                const bool wide = e.resolvedField->isWide();
                if (get) {
                    *sp = *e.staticAddr;
                    sp += wide ? 2 : 1;
                } else {
                    sp -= wide ? 2 : 1;
                    *e.staticAddr = *sp;
                }
                NEXT(3);
            }
            CASE(qgetstatic) { *sp++ = *cls->cp[u2(pc + 1)].staticAddr; NEXT(3); }
            CASE(qgetstatic_wide) { *sp = *cls->cp[u2(pc + 1)].staticAddr; sp += 2; NEXT(3); }
            CASE(qputstatic) { *cls->cp[u2(pc + 1)].staticAddr = *--sp; NEXT(3); }
            CASE(qputstatic_wide) { sp -= 2; *cls->cp[u2(pc + 1)].staticAddr = *sp; NEXT(3); }
            CASE(getfield) {
                Object* o = sp[-1].ref;
                NULL_CHECK(o);
                SAVE_PC();
                FieldInfo* f = quickenField(vm, cls, pc, o);
                REHANDLE();
                sp[-1] = slotsOf(o)[f->slot];
                if (f->isWide()) sp += 1;
                NEXT(3);
            }
            CASE(putfield) {
                SAVE_PC();
                FieldInfo* f = resolveField(vm, cls, cls->cp[u2(pc + 1)]);
                const int w = f->isWide() ? 2 : 1;
                Object* o = sp[-1 - w].ref;
                NULL_CHECK(o);
                quickenField(vm, cls, pc, o);
                REHANDLE();
                slotsOf(o)[f->slot] = sp[-w];
                sp -= 1 + w;
                NEXT(3);
            }
#define FIELD_AT(o) (*reinterpret_cast<Value*>(reinterpret_cast<char*>(o) + u2(pc + 1)))
            CASE(qgetfield) {
                Object* o = sp[-1].ref;
                NULL_CHECK(o);
                sp[-1] = FIELD_AT(o);
                NEXT(3);
            }
            CASE(qgetfield_wide) {
                Object* o = sp[-1].ref;
                NULL_CHECK(o);
                sp[-1] = FIELD_AT(o);
                sp += 1;
                NEXT(3);
            }
            CASE(qputfield) {
                Object* o = sp[-2].ref;
                NULL_CHECK(o);
                FIELD_AT(o) = sp[-1];
                sp -= 2;
                NEXT(3);
            }
            CASE(qputfield_wide) {
                Object* o = sp[-3].ref;
                NULL_CHECK(o);
                FIELD_AT(o) = sp[-2];
                sp -= 3;
                NEXT(3);
            }
#undef FIELD_AT

            // ---- calls: first execution resolves and rewrites
            CASE(invokevirtual) CASE(invokespecial) CASE(invokestatic) CASE(invokeinterface) {
                SAVE_PC();
                quickenInvoke(vm, cls, pc);
                REHANDLE();
                const uint8_t op = *pc;
                if (op == OP_invokestatic) {  // its class is still being initialised
                    CPEntry& e = cls->cp[u2(pc + 1)];
                    Value* argp = sp - e.argSlots;
                    CALL_AND_PUSH(e.resolvedMethod, argp, e.retSlots, 3);
                }
                DISPATCH();
            }
            CASE(qinvokestatic) {
                CPEntry& e = cls->cp[u2(pc + 1)];
                Value* argp = sp - e.argSlots;
                SAVE_PC();
                CALL_AND_PUSH(e.resolvedMethod, argp, e.retSlots, 3);
            }
            CASE(qinvokespecial) {
                CPEntry& e = cls->cp[u2(pc + 1)];
                Value* argp = sp - e.argSlots - 1;
                NULL_CHECK(argp[0].ref);
                SAVE_PC();
                CALL_AND_PUSH(e.resolvedMethod, argp, e.retSlots, 3);
            }
            CASE(qinvokevirtual) CASE(qinvokeinterface) {
                CPEntry& e = cls->cp[u2(pc + 1)];
                const int len = *pc == OP_qinvokeinterface ? 5 : 3;
                Value* argp = sp - e.argSlots - 1;
                Object* recv = argp[0].ref;
                NULL_CHECK(recv);
                SAVE_PC();
                Method* t = e.cacheMethod;
                if (__builtin_expect(recv->cls != e.cacheClass, 0)) {
                    Object* clone = nullptr;
                    t = virtualTarget(vm, e, recv, &clone);
                    if (!t) {
                        argp[0].ref = clone;
                        sp = argp + 1;
                        NEXT(len);
                    }
                }
                CALL_AND_PUSH(t, argp, e.retSlots, len);
            }

            // ---- objects and arrays (each may collect first)
            CASE(new) {
                SAVE_PC();
                ClassInfo* c = quickenNew(vm, cls, pc);
                REHANDLE();
                vm.maybeGC();
                (sp++)->ref = vm.newObject(c);
                NEXT(3);
            }
            CASE(qnew) {
                SAVE_PC();
                ClassInfo* c = cls->cp[u2(pc + 1)].resolvedClass;
                vm.maybeGC();
                (sp++)->ref = c->kind == Kind::Instance ? vm.newInstance(c) : vm.newObject(c);
                NEXT(3);
            }
            CASE(newarray) {
                uint8_t t = pc[1];
                SAVE_PC();
                vm.maybeGC();
                sp[-1].ref = vm.newArray(t < 12 ? kNewarrayType[t] : 0, sp[-1].i);
                NEXT(2);
            }
            CASE(anewarray) {
                SAVE_PC();
                vm.maybeGC();
                sp[-1].ref = vm.newRefArray(sp[-1].i);
                NEXT(3);
            }
            CASE(multianewarray) {
                SAVE_PC();
                const int dims = pc[3];
                if (dims < 1) unsupportedOpcode(vm, m, frame->pc);
                Array* a = multiNew(vm, cls, pc, sp - dims);
                if (!a) THROW(makeThrowable(vm, "java/lang/NegativeArraySizeException", ""));
                sp -= dims;
                (sp++)->ref = a;
                NEXT(4);
            }
            CASE(checkcast) {
                Object* o = sp[-1].ref;
                if (o) {
                    SAVE_PC();
                    if (!isInstanceOf(vm, cls, u2(pc + 1), o))
                        THROW(makeThrowable(vm, "java/lang/ClassCastException", o->cls->name));
                }
                NEXT(3);
            }
            CASE(instanceof) {
                Object* o = sp[-1].ref;
                if (o) {
                    SAVE_PC();
                    sp[-1].i = isInstanceOf(vm, cls, u2(pc + 1), o) ? 1 : 0;
                } else {
                    sp[-1].i = 0;
                }
                NEXT(3);
            }

            // ---- exceptions and monitors
            CASE(athrow) {
                Object* o = sp[-1].ref;
                NULL_CHECK(o);
                THROW(o);
            }
            CASE(monitorenter) {
                if (!vm.monitorEnterFast(sp[-1].ref, ctx->id)) {
                    SAVE_PC();
                    vm.monitorEnter(sp[-1].ref);
                }
                sp -= 1;
                NEXT(1);
            }
            CASE(monitorexit) {
                if (!vm.monitorExitFast(sp[-1].ref)) {
                    SAVE_PC();
                    vm.monitorExit(sp[-1].ref);
                }
                sp -= 1;
                NEXT(1);
            }

            CASE(unsupported) {
                SAVE_PC();
                unsupportedOpcode(vm, m, frame->pc);
            }
        } catch (JavaThrow& t) {
            exc = t.obj;
        } catch (...) {
            ctx->frames.pop_back();
            ctx->sp = top;
            throw;
        }

    handle:
        // Match the throw against the handlers, at the pc of the instruction
        // that raised it (callees and natives saw the frame's saved pc).
        {
            const ExcEntry* found;
            try {
                found = findHandler(vm, m, frame->pc, exc);
            } catch (...) {
                ctx->frames.pop_back();
                ctx->sp = top;
                throw;
            }
            if (!found) {
                ctx->frames.pop_back();
                ctx->sp = top;
                ctx->pending = exc;
                return;
            }
            sp = stackBase;
            (sp++)->ref = exc;
            exc = nullptr;
            pc = code + found->handlerPc;
        }
    }

leave:
    ctx->frames.pop_back();
    ctx->sp = top;
#undef DISPATCH
#undef NEXT
#undef CASE
#undef SAVE_PC
#undef THROW
#undef NULL_CHECK
#undef BRANCH_IF
#undef CALL_AND_PUSH
#undef RUN_AT
#undef RUN
#undef HANDLER_AT
#undef REHANDLE
}

}  // namespace

// An int or long operand at p: a local load or a constant push (type 0
// when p holds neither); `end` is where the method's code ends.
struct RunOperand {
    char type = 0;  // 'I' or 'J'
    int local = -1;  // or, when negative, the constant k
    int64_t k = 0;
    size_t len = 0;
};
RunOperand runOperand(const Method& m, const uint8_t* p, const uint8_t* end) {
    RunOperand o;
    int len = 0;
    if ((o.local = intLoad(p, &len)) >= 0) o.type = 'I';
    else if ((o.local = localLoad(p, OP_lload, OP_lload_0, &len)) >= 0) o.type = 'J';
    else if (isIntConstant(p)) {
        o.type = 'I';
        o.k = p[0] == OP_bipush ? int8_t(p[1]) : p[0] == OP_sipush ? s2(p + 1) : p[0] - OP_iconst_0;
        len = int(operandLength(p[0]));
    } else if (p[0] == OP_ldc && p + 1 < end && m.owner->cp[p[1]].tag == kCpInteger) {
        o.type = 'I';
        o.k = m.owner->cp[p[1]].intValue;
        len = 2;
    } else if (p[0] == OP_lconst_0 || p[0] == OP_lconst_1) {
        o.type = 'J';
        o.k = p[0] - OP_lconst_0;
        len = 1;
    } else if (p[0] == OP_ldc2_w && p + 2 < end && m.owner->cp[u2(p + 1)].tag == kCpLong) {
        o.type = 'J';
        o.k = m.owner->cp[u2(p + 1)].longValue;
        len = 3;
    }
    if (p + len > end) o.type = 0;
    o.len = size_t(len);
    return o;
}

// A run that ends in the if<cond> at ifPc: its taken bits and where a
// taken branch goes, from the run's head; false when that is out of reach.
inline bool setBranch(FusedRun& r, const uint8_t* code, size_t pc, size_t ifPc, uint8_t mask) {
    const long jump = long(ifPc - pc) + s2(&code[ifPc + 1]);
    if (jump != int16_t(jump)) return false;
    r.op2 = mask;
    r.jump = int16_t(jump);
    return true;
}

// Where a run whose head is at pc goes on when it reaches q, from the
// head: at q, or straight at the target of a goto there.
inline int16_t goesOn(const uint8_t* code, size_t n, size_t pc, size_t q) {
    if (q + 2 < n && code[q] == OP_goto) {
        const long to = long(q - pc) + s2(&code[q + 1]);
        if (to == int16_t(to)) return int16_t(to);
    }
    return int16_t(q - pc);
}

inline void addRun(Method& m, size_t pc, FusedRun r) {
    if (m.runs.empty()) m.runs.resize(m.code.size());
    r.next = goesOn(m.code.data(), m.code.size(), pc, pc + r.len);
    m.runs[pc] = r;
    m.code[pc] = OP_qrun;
}

// An int or long operation on a local or the stack top with a local or a
// constant (x << 13, a % b, 3 * x), its result pushed, stored, combined
// with the value beneath it and stored (x ^= x << 13), or compared with a
// small constant and branched on ((x & 1) == 0); and the plain moves and
// tests around such code (b = t, while (b != 0), while (x != 1)). Decoded
// into r; returns the bytes it covers, or 0. Shapes that one quick form
// already takes stay with it.
size_t decodeArithRun(const Method& m, size_t pc, size_t n, FusedRun& r) {
    const uint8_t* code = m.code.data();
    const uint8_t* const end = code + n;
    const RunOperand first = runOperand(m, &code[pc], end);
    if (!first.type) return 0;
    size_t q = pc + first.len;
    if (q >= n) return 0;
    const RunOperand second = runOperand(m, &code[q], end);
    // The operands: two (a local first, or a constant before a local of a
    // commutative operation), or one with the other on the stack.
    RunSource source;
    const RunOperand* b = &second;
    uint8_t op = second.type && q + second.len < n ? code[q + second.len] : 0;
    if (second.type && runOpBase(op) >= 0 && (first.local >= 0 || (second.local >= 0 && isCommutative(op)))) {
        const RunOperand* a = first.local >= 0 ? &first : &second;
        b = a == &first ? &second : &first;
        r.a = uint8_t(a->local);
        source = b->local >= 0 ? kSrcLocal : kSrcConst;
        q += second.len;
    } else if (runOpBase(code[q]) >= 0) {
        op = code[q];
        b = &first;
        source = first.local >= 0 ? kSrcStackLocal : kSrcStackConst;
    } else {
        // No operation: a move or a test of an int local, a compare of a
        // long local with another or a constant.
        int len;
        if (first.type == 'I' && first.local >= 0 && localLoad(&code[q], OP_istore, OP_istore_0, &len) >= 0) {
            r.form = kRunMove;
            r.a = uint8_t(first.local);
            r.c = uint8_t(localLoad(&code[q], OP_istore, OP_istore_0, &len));
            q += size_t(len);
            // and a second one after it: a = b; b = t
            int len2;
            const int from = q < n ? intLoad(&code[q], &len) : -1;
            if (from >= 0 && q + size_t(len) < n && localLoad(&code[q + len], OP_istore, OP_istore_0, &len2) >= 0) {
                r.form = kRunMove2;
                r.b = uint8_t(from);
                r.d = uint8_t(localLoad(&code[q + len], OP_istore, OP_istore_0, &len2));
                q += size_t(len + len2);
            }
            r.len = uint8_t(q - pc);
        } else if (first.type == 'I' && first.local >= 0 && q + 2 < n && code[q] >= OP_ifeq && code[q] <= OP_ifle) {
            r.form = kRunTest;
            r.a = uint8_t(first.local);
            if (!setBranch(r, code, pc, q, kCmpMask[code[q] - OP_ifeq])) return 0;
            r.len = uint8_t(q + 3 - pc);
        } else if (first.type == 'I' && first.local >= 0 && second.type == 'I' && second.local < 0 &&
                   q + second.len + 2 < n && code[q + second.len] >= OP_if_icmpeq &&
                   code[q + second.len] <= OP_if_icmple) {
            r.form = kRunCmpK;
            r.a = uint8_t(first.local);
            r.divisor = int32_t(second.k);
            if (!setBranch(r, code, pc, q + second.len, kCmpMask[code[q + second.len] - OP_if_icmpeq])) return 0;
            r.len = uint8_t(q + second.len + 3 - pc);
        } else if (first.type == 'J' && first.local >= 0 && second.type == 'J' && q + second.len + 3 < n &&
                   code[q + second.len] == OP_lcmp && code[q + second.len + 1] >= OP_ifeq &&
                   code[q + second.len + 1] <= OP_ifle) {
            r.form = second.local >= 0 ? kRunLongCmpL : kRunLongCmpK;
            r.a = uint8_t(first.local);
            r.b = uint8_t(second.local >= 0 ? second.local : 0);
            r.k = second.k;
            if (!setBranch(r, code, pc, q + second.len + 1, kCmpMask[code[q + second.len + 1] - OP_ifeq])) return 0;
            r.len = uint8_t(q + second.len + 4 - pc);
        } else {
            return 0;
        }
        return r.len;
    }
    // The operand types the verifier let through with the operation: a
    // long shift takes an int count.
    const char type = isLongRunOp(op) ? 'J' : 'I';
    if ((source <= kSrcConst && (b == &second ? first : second).type != type) ||
        b->type != (isLongShift(op) ? 'I' : type))
        return 0;
    if (b->local >= 0) {
        r.b = uint8_t(b->local);
    } else if (op == OP_idiv || op == OP_irem || op == OP_ldiv || op == OP_lrem) {
        // Divides by 0 and ±1 (and by longs past the int range) stay
        // with the plain instruction.
        if (b->k == 0 || b->k == 1 || b->k == -1 || b->k != int32_t(b->k)) return 0;
        const Reciprocal rec = reciprocal(b->k, type == 'I' ? 32 : 64);
        r.k = int64_t(rec.magic);
        r.shift = rec.shift;
        r.divisor = int32_t(b->k);
    } else {
        r.k = b->k;
    }
    r.at = uint8_t(q - pc);
    q += 1;
    // Where the result goes.
    const uint8_t store = type == 'I' ? OP_istore : OP_lstore, store0 = type == 'I' ? OP_istore_0 : OP_lstore_0;
    const uint8_t next = q < n ? code[q] : 0;
    int len;
    RunSink sink = kSinkPush;
    if (q + 1 < n && runOpBase(next) >= 0 && isLongRunOp(next) == (type == 'J') &&
        (isSafeIntOp(next) || (type == 'J' && next != OP_ldiv && next != OP_lrem && !isLongShift(next))) &&
        localLoad(&code[q + 1], store, store0, &len) >= 0) {
        sink = kSinkCombine;
        r.op2 = next;
        r.c = uint8_t(localLoad(&code[q + 1], store, store0, &len));
        q += 1 + size_t(len);
    } else if (q < n && localLoad(&code[q], store, store0, &len) >= 0) {
        sink = kSinkStore;
        r.c = uint8_t(localLoad(&code[q], store, store0, &len));
        q += size_t(len);
        r.jump = goesOn(code, n, pc, q);
    } else if (next == OP_goto && q + 2 < n && size_t(long(q) + s2(&code[q + 1])) < n &&
               localLoad(&code[q + s2(&code[q + 1])], store, store0, &len) >= 0) {
        // One arm of x = c ? a : b: the store after the arms joins it.
        const size_t at = size_t(long(q) + s2(&code[q + 1]));
        const long jump = long(at) + len - long(pc);
        if (jump != int16_t(jump)) return 0;
        sink = kSinkStore;
        r.c = uint8_t(localLoad(&code[at], store, store0, &len));
        r.jump = int16_t(jump);
        q += 3;
    } else if (type == 'I' && q + 2 < n && next >= OP_ifeq && next <= OP_ifle) {
        sink = kSinkCompare;
        if (!setBranch(r, code, pc, q, kCmpMask[next - OP_ifeq])) return 0;
        q += 3;
    } else if (type == 'J' && q < n) {
        const RunOperand c = runOperand(m, &code[q], end);
        if (c.type == 'J' && c.local < 0 && c.k == int8_t(c.k) && q + c.len + 3 < n && code[q + c.len] == OP_lcmp &&
            code[q + c.len + 1] >= OP_ifeq && code[q + c.len + 1] <= OP_ifle) {
            sink = kSinkCompare;
            r.d = uint8_t(int8_t(c.k));
            if (!setBranch(r, code, pc, q + c.len + 1, kCmpMask[code[q + c.len + 1] - OP_ifeq])) return 0;
            q += c.len + 4;
        }
    }
    // A sum with a constant compared with an int local: child + 1 < end.
    if ((op == OP_iadd || op == OP_isub) && source == kSrcConst && sink == kSinkPush && q < n) {
        int len2;
        const int other = intLoad(&code[q], &len2);
        const size_t at = q + size_t(len2);
        if (other >= 0 && at + 2 < n && code[at] >= OP_if_icmpeq && code[at] <= OP_if_icmple) {
            r.divisor = int32_t(op == OP_iadd ? uint32_t(b->k) : 0u - uint32_t(b->k));
            r.b = uint8_t(other);
            if (!setBranch(r, code, pc, at, kCmpMask[code[at] - OP_if_icmpeq])) return 0;
            r.form = kRunAddKCompare;
            r.len = uint8_t(at + 3 - pc);
            return r.len;
        }
    }
    // A product with a constant that a constant is added to or taken from
    // (a * 1103515245 + 12345, 3 * x + 1), pushed or stored.
    if ((op == OP_imul || op == OP_lmul) && source == kSrcConst && sink == kSinkPush && q < n) {
        const RunOperand add = runOperand(m, &code[q], end);
        const size_t at = q + add.len;
        const uint8_t plus = type == 'I' ? OP_iadd : OP_ladd, minus = type == 'I' ? OP_isub : OP_lsub;
        if (add.type == type && add.local < 0 && add.k == int32_t(add.k) && at < n &&
            (code[at] == plus || (code[at] == minus && add.k != INT32_MIN))) {
            r.divisor = int32_t(code[at] == plus ? add.k : -add.k);
            q = at + 1;
            const bool stored = q < n && localLoad(&code[q], store, store0, &len) >= 0;
            if (stored) {
                r.c = uint8_t(localLoad(&code[q], store, store0, &len));
                q += size_t(len);
            }
            r.form = uint16_t(kRunMulAdd + (type == 'J' ? 2 : 0) + (stored ? 0 : 1));
            r.len = uint8_t(q - pc);
            return r.len;
        }
    }
    // qop_ pushes an int local through a safe operation with another or a
    // small constant, and qadd_ stores the sum of two int locals.
    if (type == 'I' && source <= kSrcConst && first.local >= 0 && isSafeIntOp(op) && code[pc + first.len] != OP_ldc &&
        (sink == kSinkPush || (sink == kSinkStore && op == OP_iadd && source == kSrcLocal)))
        return 0;
    r.form = uint16_t(runOpBase(op) + kRunSourceShapes[source] + sink);
    r.len = uint8_t(q - pc);
    return r.len;
}

// A run of decodeArithRun at pc, decoded into m.runs and its head replaced
// by qrun; the load of a local just before a run that combines with it
// and stores it back joins the run (v op= a op b). Returns the bytes the
// run covers, or 0.
size_t fuseArithRun(Method& m, size_t pc, size_t n) {
    FusedRun r;
    const RunOperand v = runOperand(m, &m.code[pc], m.code.data() + n);
    if (v.local >= 0 && pc + v.len < n && decodeArithRun(m, pc + v.len, n, r) && r.form < kRunElemPush && r.c == v.local) {
        const int base = r.form - r.form % kRunShapes;
        const int shape = r.form - base;
        const char type = base < runOpBase(OP_ladd) ? 'I' : 'J';
        if (type == v.type && (shape == kRunSourceShapes[kSrcLocal] + kSinkCombine ||
                               shape == kRunSourceShapes[kSrcConst] + kSinkCombine)) {
            r.form = uint16_t(r.form + kSinkModify - kSinkCombine);
            r.len = uint8_t(r.len + v.len);
            r.at = uint8_t(r.at + v.len);
            addRun(m, pc, r);
            return r.len;
        }
    }
    r = FusedRun{};
    if (!decodeArithRun(m, pc, n, r)) return 0;
    addRun(m, pc, r);
    return r.len;
}

// The rest of an element's index after its first local at q: + or - a
// constant (into r.k) or an int local (into r.c). Returns the index kind,
// 0 to 4 (see kRunElemPush), and moves q past what it read.
int indexExpression(const uint8_t* code, size_t& q, size_t n, FusedRun& r) {
    int len;
    if (q >= n) return 0;
    if (int c = intLoad(&code[q], &len); c >= 0 || isIntConstant(&code[q])) {
        const size_t after = q + operandLength(code[q]);
        if (after < n && (code[after] == OP_iadd || code[after] == OP_isub)) {
            const uint8_t* next;
            if (c >= 0) r.c = uint8_t(c);
            else r.k = intOperand(&code[q], nullptr, &next);
            const int kind = 1 + (c >= 0 ? 2 : 0) + (code[after] == OP_isub ? 1 : 0);
            q = after + 1;
            return kind;
        }
    }
    return 0;
}

// An element of a local int array at a local index, or at that index plus
// or minus a constant or another local (a[i], a[i + 1], a[j - gap]): read
// and compared with an int local (a[i] > v), stored to one (v = a[i]) or
// pushed; or set to an int local, a constant or an element of another
// local array at a local index (a[j + 1] = a[j]), or, at a local index, to
// one at a computed index (a[j] = a[j - gap]). Decoded as fuseArithRun does.
size_t fuseElementRun(Method& m, size_t pc, size_t n) {
    const uint8_t* code = m.code.data();
    FusedRun r;
    int len;
    const int a = localLoad(&code[pc], OP_aload, OP_aload_0, &len);
    if (a < 0) return 0;
    size_t q = pc + size_t(len);
    if (q >= n) return 0;
    const int b = intLoad(&code[q], &len);
    if (b < 0) return 0;
    q += size_t(len);
    if (q >= n) return 0;
    r.a = uint8_t(a);
    r.b = uint8_t(b);
    // The index: b (kind 0), b + k, b - k, b + c or b - c (kinds 1 to 4).
    const int index = indexExpression(code, q, n, r);
    if (q >= n) return 0;
    if (code[q] == OP_iaload) {
        r.at = uint8_t(q - pc);
        q += 1;
        // Then a compare with an int local, a store to one, or nothing.
        const int local = q < n ? intLoad(&code[q], &len) : -1;
        int stored = -1;
        if (q < n) stored = localLoad(&code[q], OP_istore, OP_istore_0, &len);
        if (local >= 0 && q + size_t(len) + 2 < n && code[q + len] >= OP_if_icmpeq && code[q + len] <= OP_if_icmple) {
            r.d = uint8_t(local);
            if (!setBranch(r, code, pc, q + len, kCmpMask[code[q + len] - OP_if_icmpeq])) return 0;
            q += size_t(len) + 3;
            r.form = uint16_t(kRunElemCmp + index);
        } else if (stored >= 0) {
            r.d = uint8_t(stored);
            q += size_t(len);
            r.form = uint16_t(kRunElemToLocal + index);
        } else if (index > 0) {
            r.form = uint16_t(kRunElemPush + index);
        } else {
            return 0;  // a[i] alone stays with qelem_
        }
    } else if (const int v = intLoad(&code[q], &len); v >= 0 || isIntConstant(&code[q])) {
        // A value and the store: a[i + 1] = v (a[i] = v stays with qstore_).
        const size_t store = q + operandLength(code[q]);
        if (index == 0 || store >= n || code[store] != OP_iastore) return 0;
        if (v >= 0) {
            r.d = uint8_t(v);
            r.form = uint16_t(kRunElemSetLocal + index);
        } else {
            r.divisor = code[q] == OP_bipush ? int8_t(code[q + 1]) : code[q] == OP_sipush ? s2(&code[q + 1]) : code[q] - OP_iconst_0;
            r.form = uint16_t(kRunElemSetConst + index);
        }
        q = store + 1;
    } else if (const int from = localLoad(&code[q], OP_aload, OP_aload_0, &len); from >= 0) {
        // An element of another array, stored: a[i] = b[j], a[i + 1] = b[j],
        // a[i] = b[j - gap].
        int len2;
        size_t at = q + size_t(len);
        const int j = at < n ? intLoad(&code[at], &len2) : -1;
        if (j < 0) return 0;
        at += size_t(len2);
        const int from_index = index == 0 ? indexExpression(code, at, n, r) : 0;
        if (at + 1 >= n || code[at] != OP_iaload || code[at + 1] != OP_iastore) return 0;
        r.d = uint8_t(from);
        r.op2 = uint8_t(j);
        r.at = uint8_t(at - pc);
        q = at + 2;
        r.form = uint16_t(from_index ? kRunElemCopyFrom + from_index - 1 : kRunElemCopy + index);
    } else {
        return 0;
    }
    r.len = uint8_t(q - pc);
    addRun(m, pc, r);
    return r.len;
}

// Reads a fixed sequence of instructions from pc for the decoders below:
// each step takes one instruction or fails the whole match (ok turns false).
struct CodeCursor {
    const uint8_t* code;
    size_t q, n;
    bool ok = true;
    // The local of a load or store of the family (iload X, iload_n…), or -1.
    int local(uint8_t indexed, uint8_t first) {
        int len;
        const int l = ok && q < n ? localLoad(&code[q], indexed, first, &len) : -1;
        if (l < 0) ok = false;
        else q += size_t(len);
        return l;
    }
    void op(uint8_t o) {
        if (ok && q < n && code[q] == o) q++;
        else ok = false;
    }
    // The if_icmp<cond> that ends run r, whose head is at pc: its branch
    // set and the run's length taken, or false.
    bool compareBranch(FusedRun& r, size_t pc) {
        if (!ok || q + 2 >= n || code[q] < OP_if_icmpeq || code[q] > OP_if_icmple) return false;
        if (!setBranch(r, code, pc, q, kCmpMask[code[q] - OP_if_icmpeq])) return false;
        q += 3;
        r.len = uint8_t(q - pc);
        return true;
    }
};

// A dot product's step, s += x[i] * y[j] on int locals and local arrays:
// iload s, aload x, iload i, iaload, aload y, iload j, iaload, imul, iadd,
// istore s. Decoded as fuseArithRun does.
size_t fuseDotRun(Method& m, size_t pc, size_t n) {
    CodeCursor c{m.code.data(), pc, n};
    FusedRun r;
    const int sum = c.local(OP_iload, OP_iload_0);
    r.a = uint8_t(c.local(OP_aload, OP_aload_0));
    r.b = uint8_t(c.local(OP_iload, OP_iload_0));
    r.at = uint8_t(c.q - pc);
    c.op(OP_iaload);
    r.c = uint8_t(c.local(OP_aload, OP_aload_0));
    r.d = uint8_t(c.local(OP_iload, OP_iload_0));
    r.shift = uint8_t(c.q - pc);
    c.op(OP_iaload);
    c.op(OP_imul);
    c.op(OP_iadd);
    if (c.local(OP_istore, OP_istore_0) != sum || !c.ok) return 0;
    r.op2 = uint8_t(sum);
    r.form = kRunElemDot;
    r.len = uint8_t(c.q - pc);
    // and the loop's step and condition after it: iinc b k, iload b, iload
    // limit, if_icmp<cond>, when both elements are at b and the turn
    // changes no other local. The condition stays open to a fusion of its
    // own: a for loop enters at it.
    const uint8_t* code = m.code.data();
    if (r.b == r.d && c.q + 3 < n && code[c.q] == OP_iinc && code[c.q + 1] == r.b && sum != r.b && sum != r.a &&
        sum != r.c) {
        FusedRun loop = r;
        loop.k = int8_t(code[c.q + 2]);
        c.q += 3;
        const size_t condition = c.q;
        const int index = c.local(OP_iload, OP_iload_0);
        const int limit = c.local(OP_iload, OP_iload_0);
        if (index == r.b && limit != r.b && limit != sum && c.compareBranch(loop, pc)) {
            loop.form = kRunDotLoop;
            loop.d = uint8_t(limit);
            loop.divisor = sum;
            addRun(m, pc, loop);
            return condition - pc;
        }
    }
    addRun(m, pc, r);
    return r.len;
}

// A strided loop's step, c = a + b then a compare of two int locals and its
// branch: iload, iload, iadd, istore, iload, iload, if_icmp<cond>. Decoded
// as fuseArithRun does.
size_t fuseAddCompareRun(Method& m, size_t pc, size_t n) {
    const uint8_t* code = m.code.data();
    CodeCursor c{code, pc, n};
    FusedRun r;
    r.a = uint8_t(c.local(OP_iload, OP_iload_0));
    r.b = uint8_t(c.local(OP_iload, OP_iload_0));
    const bool sub = c.ok && c.q < n && code[c.q] == OP_isub;
    c.op(sub ? OP_isub : OP_iadd);
    r.c = uint8_t(c.local(OP_istore, OP_istore_0));
    // The compare stays open to a fusion of its own: a loop enters at it.
    const size_t condition = c.q;
    r.d = uint8_t(c.local(OP_iload, OP_iload_0));
    r.shift = uint8_t(c.local(OP_iload, OP_iload_0));
    if (!c.compareBranch(r, pc)) return 0;
    r.form = sub ? kRunSubCompare : kRunAddCompare;
    addRun(m, pc, r);
    return condition - pc;
}

// The index of an element after its local: nothing, or plus or minus an
// int constant (k, signed); plus or minus a local stops the cursor.
inline void constantOffset(CodeCursor& c, int32_t& k) {
    FusedRun index;
    const int kind = c.ok ? indexExpression(c.code, c.q, c.n, index) : 0;
    k = kind == 1 ? int32_t(index.k) : kind == 2 ? int32_t(0u - uint32_t(index.k)) : 0;
    if (kind > 2) c.ok = false;
}

// Two int elements compared: aload a, iload b, [const, iadd/isub],
// iaload, aload c, iload d, [const, iadd/isub], iaload, if_icmp<cond>.
size_t fuseElemElemCmpRun(Method& m, size_t pc, size_t n) {
    CodeCursor c{m.code.data(), pc, n};
    FusedRun r;
    int32_t k1, k2;
    r.a = uint8_t(c.local(OP_aload, OP_aload_0));
    r.b = uint8_t(c.local(OP_iload, OP_iload_0));
    constantOffset(c, k1);
    r.at = uint8_t(c.q - pc);
    c.op(OP_iaload);
    r.c = uint8_t(c.local(OP_aload, OP_aload_0));
    r.d = uint8_t(c.local(OP_iload, OP_iload_0));
    constantOffset(c, k2);
    r.shift = uint8_t(c.q - pc);
    c.op(OP_iaload);
    if (!c.compareBranch(r, pc)) return 0;
    r.k = k1;
    r.divisor = k2;
    r.form = kRunElemElemCmp;
    addRun(m, pc, r);
    return r.len;
}

// A fill loop's turn: aload a, iload b, an int constant, i/b/c/sastore,
// then iinc c k or iload c, iload d, iadd, istore c, then iload c, iload
// limit, if_icmp<cond>. Decoded as fuseArithRun does.
size_t fuseFillRun(Method& m, size_t pc, size_t n) {
    const uint8_t* code = m.code.data();
    CodeCursor c{code, pc, n};
    FusedRun r;
    r.a = uint8_t(c.local(OP_aload, OP_aload_0));
    r.b = uint8_t(c.local(OP_iload, OP_iload_0));
    if (!c.ok || c.q >= n || !isIntConstant(&code[c.q])) return 0;
    const uint8_t* after;
    r.divisor = intOperand(&code[c.q], nullptr, &after);
    c.q = size_t(after - code);
    if (c.q >= n) return 0;
    int kind;
    switch (code[c.q]) {
    case OP_iastore: kind = 0; break;
    case OP_bastore: kind = 1; break;
    case OP_castore: case OP_sastore: kind = 2; break;
    default: return 0;
    }
    r.at = uint8_t(c.q - pc);
    c.q++;
    bool add = false;
    if (c.q + 3 < n && code[c.q] == OP_iinc) {
        r.c = code[c.q + 1];
        r.k = int8_t(code[c.q + 2]);
        c.q += 3;
    } else {
        add = true;
        r.c = uint8_t(c.local(OP_iload, OP_iload_0));
        r.d = uint8_t(c.local(OP_iload, OP_iload_0));
        c.op(OP_iadd);
        if (c.local(OP_istore, OP_istore_0) != r.c) return 0;
    }
    if (c.local(OP_iload, OP_iload_0) != r.c) return 0;
    r.shift = uint8_t(c.local(OP_iload, OP_iload_0));
    // The stepped local is the index, and the only local the turn changes.
    if (r.c != r.b || r.shift == r.c || (add && r.d == r.c)) return 0;
    if (!c.compareBranch(r, pc)) return 0;
    r.form = uint16_t((add ? kRunFillAdd : kRunFillInc) + kind);
    addRun(m, pc, r);
    return r.len;
}

// An element tested against zero: aload a, iload b, i/b/c/saload, if<cond>.
size_t fuseElementTestRun(Method& m, size_t pc, size_t n) {
    const uint8_t* code = m.code.data();
    CodeCursor c{code, pc, n};
    FusedRun r;
    r.a = uint8_t(c.local(OP_aload, OP_aload_0));
    r.b = uint8_t(c.local(OP_iload, OP_iload_0));
    if (!c.ok || c.q + 4 >= n) return 0;
    int kind;
    switch (code[c.q]) {
    case OP_iaload: kind = 0; break;
    case OP_baload: kind = 1; break;
    case OP_caload: kind = 2; break;
    case OP_saload: kind = 3; break;
    default: return 0;
    }
    r.at = uint8_t(c.q - pc);
    const size_t q = c.q + 1;
    if (code[q] < OP_ifeq || code[q] > OP_ifle) return 0;
    if (!setBranch(r, code, pc, q, kCmpMask[code[q] - OP_ifeq])) return 0;
    r.len = uint8_t(q + 3 - pc);
    r.form = uint16_t(kRunElemTest + kind);
    addRun(m, pc, r);
    return r.len;
}

// Loop conditions on two int locals (iload, iload, if_icmp<cond>) and sums
// stored back (iload, iload, iadd, istore) become one dispatch each: the
// head load's opcode is replaced by the fused form that matches its own
// shape, and the handler reads the rest of the run from the intact bytes.
void fuseInstructions(Method& m, const std::vector<uint8_t>& starts) {
    std::vector<uint8_t>& code = m.code;
    const size_t n = starts.size() - 1;  // the code as loaded, without the padding after it
    // The instructions after a fused head must stay as they are: the head's
    // handler reads them.
    std::vector<uint8_t> frozen(n + 1, 0);
    // A loop condition on two int locals at pc: iload, iload, if_icmp<cond>.
    auto isIntCompare = [&](size_t at) {
        int l1, l2;
        if (at >= n || intLoad(&code[at], &l1) < 0 || at + l1 >= n) return false;
        if (intLoad(&code[at + l1], &l2) < 0 || at + l1 + l2 >= n) return false;
        const uint8_t op = code[at + l1 + l2];
        return op >= OP_if_icmpeq && op <= OP_if_icmple;
    };
    for (size_t pc = 0; pc < n; pc++) {
        if (!starts[pc] || frozen[pc]) continue;
        int len1, len2;
        if (code[pc] == OP_iinc && isIntCompare(pc + 3)) {
            code[pc] = OP_qinc_cmp;  // the compare after it keeps its own fusion
            continue;
        }
        if (code[pc] == OP_iinc && pc + 3 < n) {
            // iinc then a local compared with a constant: the compare, a
            // loop's entry, keeps its own run
            FusedRun r;
            if (decodeArithRun(m, pc + 3, n, r) && (r.form == kRunCmpK || r.form == kRunLongCmpK) &&
                r.jump + 3 == int16_t(r.jump + 3)) {
                r.c = code[pc + 1];
                if (r.form == kRunCmpK) r.k = int8_t(code[pc + 2]);
                else r.divisor = int8_t(code[pc + 2]);
                r.form = r.form == kRunCmpK ? kRunIncCmpK : kRunIncLongCmpK;
                r.len = uint8_t(r.len + 3);
                r.jump = int16_t(r.jump + 3);
                addRun(m, pc, r);
                continue;
            }
        }
        const uint8_t next = pc + 1 < n ? code[pc + 1] : 0;
        if (code[pc] == OP_dup && next == OP_getfield) {
            code[pc] = OP_qdup_field;
            frozen[pc + 1] = 1;
            continue;
        }
        if (code[pc] == OP_lcmp && next >= OP_ifeq && next <= OP_ifle) {
            code[pc] = OP_qlcmp;
            frozen[pc + 1] = 1;
            continue;
        }
        size_t covered = fuseDotRun(m, pc, n);
        if (!covered) covered = fuseFillRun(m, pc, n);
        if (!covered) covered = fuseElementTestRun(m, pc, n);
        if (!covered) covered = fuseAddCompareRun(m, pc, n);
        if (!covered) covered = fuseElemElemCmpRun(m, pc, n);
        if (!covered) covered = fuseArithRun(m, pc, n);
        if (!covered) covered = fuseElementRun(m, pc, n);
        if (covered) {
            for (size_t i = pc + 1; i < pc + covered; i++) frozen[i] = 1;
            continue;
        }
        const int r = refLoad(&code[pc], &len1);
        if (r >= 0 && pc + len1 < n) {
            const size_t pc2 = pc + size_t(len1);
            const uint8_t shape = code[pc] == OP_aload ? 0 : uint8_t(1 + r);
            if (intLoad(&code[pc2], &len2) >= 0 && pc2 + len2 < n) {
                const size_t pc3 = pc2 + size_t(len2);
                const uint8_t op3 = code[pc3];
                if (op3 == OP_iaload || op3 == OP_baload || op3 == OP_caload || op3 == OP_saload || op3 == OP_aaload) {
                    code[pc] = uint8_t(OP_qelem_aload + shape);
                    frozen[pc2] = frozen[pc3] = 1;
                    continue;
                }
                int len3;
                if (isIntConstant(&code[pc3]) || intLoad(&code[pc3], &len3) >= 0) {
                    const size_t pc4 = pc3 + operandLength(code[pc3]);
                    const uint8_t op4 = pc4 < n ? code[pc4] : 0;
                    if (op4 == OP_iastore || op4 == OP_bastore || op4 == OP_castore || op4 == OP_sastore) {
                        code[pc] = uint8_t(OP_qstore_aload + shape);
                        frozen[pc2] = frozen[pc3] = frozen[pc4] = 1;
                        continue;
                    }
                }
            }
            if (code[pc2] == OP_getfield) {
                code[pc] = uint8_t(OP_qfield_aload + shape);
                frozen[pc2] = 1;
            }
            continue;
        }
        int a = intLoad(&code[pc], &len1);
        if (a < 0 || pc + len1 >= n) continue;
        size_t pc2 = pc + size_t(len1);
        const uint8_t shape = code[pc] == OP_iload ? 0 : uint8_t(1 + a);  // iload X, iload_0..3
        int lenA;
        if (refLoad(&code[pc2], &lenA) >= 0 && pc2 + lenA + 1 < n && code[pc2 + lenA] == OP_arraylength &&
            code[pc2 + lenA + 1] >= OP_if_icmpeq && code[pc2 + lenA + 1] <= OP_if_icmple) {
            code[pc] = uint8_t(OP_qcmplen_iload + shape);
            frozen[pc2] = frozen[pc2 + lenA] = frozen[pc2 + lenA + 1] = 1;
            continue;
        }
        if (isIntConstant(&code[pc2]) && pc2 + operandLength(code[pc2]) < n &&
            isSafeIntOp(code[pc2 + operandLength(code[pc2])])) {
            code[pc] = uint8_t(OP_qop_iload + shape);
            frozen[pc2] = frozen[pc2 + operandLength(code[pc2])] = 1;
            continue;
        }
        if (intLoad(&code[pc2], &len2) < 0 || pc2 + len2 >= n) continue;
        size_t pc3 = pc2 + size_t(len2);
        const uint8_t op3 = code[pc3];
        if (op3 >= OP_if_icmpeq && op3 <= OP_if_icmple) {
            code[pc] = uint8_t(OP_qcmp_iload + shape);
            frozen[pc2] = frozen[pc3] = 1;
        } else if (op3 == OP_iadd && pc3 + 1 < n &&
                   (code[pc3 + 1] == OP_istore || (code[pc3 + 1] >= OP_istore_0 && code[pc3 + 1] <= OP_istore_3))) {
            code[pc] = uint8_t(OP_qadd_iload + shape);
            frozen[pc2] = frozen[pc3] = frozen[pc3 + 1] = 1;
        } else if (isSafeIntOp(op3)) {
            code[pc] = uint8_t(OP_qop_iload + shape);
            frozen[pc2] = frozen[pc3] = 1;
        }
    }
    if (!m.runs.empty()) m.runBias = uintptr_t(m.runs.data()) - uintptr_t(m.code.data()) * sizeof(FusedRun);
}

void VM::invoke(Method* m, Value* args, Value* result) {
    if (m->native) {
        m->native(*this, args, result);
        return;
    }
    ThreadCtx* ctx = tctx;
    if (!ctx) fatal("invoke chamado sem ThreadCtx ativo no método: " + methodName(m));
    executeMethod(*this, ctx, m, args, result, false);
    if (Object* e = ctx->pending) {
        ctx->pending = nullptr;
        throw JavaThrow{e};
    }
}

void VM::invokeVirtual(Object* obj, const std::string& key, const Value* args, int n, Value* result) {
    if (!obj) npe();
    Method* m = findMethod(obj->cls, key);
    if (!m) fatal("invokeVirtual: " + obj->cls->name + "." + key);
    Value a[16] = {};
    a[0].ref = obj;
    for (int i = 0; i < n && i < 15; i++) a[1 + i] = args[i];
    invoke(m, a, result);
}

}  // namespace zr
