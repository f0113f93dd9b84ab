// The bytecode interpreter: VM::invoke and the execute loop.
//
// Every Java call is one nested native call of `execute`. An exception that
// leaves an interpreted method travels back to the calling interpreter in
// ThreadCtx::pending (cheap: no native unwinding); natives raise JavaThrow,
// which the loop catches per call. The frame's pc is written back before
// anything that can throw, allocate, call or block, so stack dumps, the
// collector and exception dispatch see the instruction being executed.

#include <pthread.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "vm/log.h"
#include "vm/vm.h"

namespace zr {

thread_local ThreadCtx* tctx = nullptr;

// Native stack kept free below the deepest Java frame, for the natives and
// library code (decoders, the renderer) that a Java frame may call into.
static constexpr size_t kNativeStackReserve = 256 * 1024;

ThreadCtx::ThreadCtx(uint32_t threadId) : stack(kStackSlots), id(threadId) {
    // Every frame takes at least its eight spare slots, so this many frames
    // can never be exceeded: the frame list never moves.
    frames.reserve(kStackSlots / 8 + 1);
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

inline int16_t s2(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }
inline uint16_t u2(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline int32_t s4(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}

std::string methodName(const Method* m) { return m->owner->name + "." + m->name + m->desc; }

void resolveField(VM& vm, ClassInfo* cls, CPEntry& e) {
    const std::vector<CPEntry>& cp = cls->cp;
    ClassInfo* owner = vm.mustClass(cp[cp[e.index1].index1].utf8);
    const CPEntry& nt = cp[e.index2];
    std::string key = cp[nt.index1].utf8 + ":" + cp[nt.index2].utf8;
    FieldInfo* f = vm.findField(owner, key);
    if (!f) vm.fatal("campo não encontrado: " + owner->name + "." + key);
    e.resolvedField = f;
    e.resolved = true;
}

void resolveMethodRef(VM& vm, ClassInfo* cls, CPEntry& e) {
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

Array* mkMulti(VM& vm, const int32_t* counts, int dims, int level, char leaf) {
    if (level == dims - 1) return leaf == 'L' || leaf == '[' ? vm.newRefArray(counts[level]) : vm.newArray(leaf, counts[level]);
    Array* a = vm.newRefArray(counts[level]);
    for (int32_t i = 0; i < counts[level]; i++) a->refs()[i] = mkMulti(vm, counts, dims, level + 1, leaf);
    return a;
}

Array* cloneArray(VM& vm, Array* src) {
    Array* a = vm.newArray(src->elemType, src->length);
    std::memcpy(a->data(), src->data(), src->dataBytes());
    return a;
}

// checkcast/instanceof. Every array has the class "["; an array type also
// needs the element type to match, or a store through the cast array would
// write elements of the wrong size (a reference type matches any reference
// array: the component class is not recorded).
bool isInstanceOf(VM& vm, Object* o, ClassInfo* c, const std::string& name) {
    if (name[0] != '[') return vm.isInstance(o, c);
    if (o->kind != Kind::Array) return false;
    char want = name.size() > 1 ? name[1] : 'L';
    char have = static_cast<Array*>(o)->elemType;
    if (want == 'L' || want == '[') return have == 'L';
    return have == want;
}

// Type code of newarray → element letter (codes 4-11).
constexpr char kNewarrayType[12] = {0, 0, 0, 0, 'Z', 'C', 'F', 'D', 'B', 'S', 'I', 'J'};

void execute(VM& vm, ThreadCtx* ctx, Method* m, Value* args, Value* result);

// A call made by the interpreter: natives run directly, bytecode nests.
inline void callMethod(VM& vm, ThreadCtx* ctx, Method* t, Value* args, Value* res) {
    if (t->native) {
        t->native(vm, args, res);
    } else {
        if (t->code.empty()) vm.fatal("método sem código: " + methodName(t));
        execute(vm, ctx, t, args, res);
    }
}

void execute(VM& vm, ThreadCtx* ctx, Method* m, Value* args, Value* result) {
    static void* const kLabels[256] = {
#define LABEL_S(name) &&op_##name,
#define LABEL_U(name) &&op_unsupported,
#define OP(code, name, len, support) LABEL_##support(name)
#include "vm/opcodes.def"
#undef OP
#undef LABEL_S
#undef LABEL_U
    };

    ctx->frames.push_back(CallFrame{m, 0});
    CallFrame* const frame = &ctx->frames.back();
    const uint64_t base = ctx->sp;
    const uint32_t nLocals = m->maxLocals;
    const uint64_t frameSlots = uint64_t(nLocals) + m->maxStack + 8;

    if (base + frameSlots >= kStackSlots || uintptr_t(__builtin_frame_address(0)) < ctx->nativeLimit) {
        Object* err = vm.newThrowable("java/lang/Error", "StackOverflow");
        ctx->frames.pop_back();
        ctx->pending = err;
        return;
    }

    Value* const locals = ctx->stack.data() + base;
    const uint32_t nArgs = m->argSlots + (m->isStatic ? 0 : 1);
    if (nArgs) std::memcpy(static_cast<void*>(locals), args, sizeof(Value) * nArgs);
    std::memset(static_cast<void*>(locals + nArgs), 0, sizeof(Value) * (frameSlots - nArgs));
    ctx->sp = base + frameSlots;
    if (vm.verbose) fprintf(stderr, "[call] %s.%s%s\n", m->owner->name.c_str(), m->name.c_str(), m->desc.c_str());

    ClassInfo* const cls = m->owner;
    std::vector<CPEntry>& cp = cls->cp;
    const uint8_t* const code = m->code.data();
    Value* const stackBase = locals + nLocals;
    Value* sp = stackBase;
    const uint8_t* pc = code;
    Object* exc = nullptr;

#define DISPATCH() goto* kLabels[*pc]
#define NEXT(n) \
    do {        \
        pc += (n); \
        DISPATCH(); \
    } while (0)
#define CASE(name) op_##name:
#define SAVE_PC() (frame->pc = int32_t(pc - code))
#define THROW(cls_, msg_)                          \
    do {                                           \
        SAVE_PC();                                 \
        exc = vm.newThrowable((cls_), (msg_));     \
        goto handle;                               \
    } while (0)
#define NULL_CHECK(o) \
    if (!(o)) THROW("java/lang/NullPointerException", "")
#define BRANCH_IF(cond) NEXT((cond) ? s2(pc + 1) : 3)

    for (;;) {
        try {
            DISPATCH();

            // ---- constants
            CASE(nop) NEXT(1);
            CASE(aconst_null) { (sp++)->ref = nullptr; NEXT(1); }
            CASE(iconst_m1) CASE(iconst_0) CASE(iconst_1) CASE(iconst_2) CASE(iconst_3) CASE(iconst_4) CASE(iconst_5) {
                (sp++)->i = int32_t(*pc) - 0x03;
                NEXT(1);
            }
            CASE(lconst_0) CASE(lconst_1) {
                sp->j = int64_t(*pc) - 0x09;
                sp += 2;
                NEXT(1);
            }
            CASE(bipush) { (sp++)->i = int8_t(pc[1]); NEXT(2); }
            CASE(sipush) { (sp++)->i = s2(pc + 1); NEXT(3); }
            CASE(ldc) CASE(ldc_w) {
                uint16_t idx = *pc == 0x12 ? pc[1] : u2(pc + 1);
                CPEntry& e = cp[idx];
                switch (e.tag) {
                case kCpInteger:
                case kCpFloat: sp->i = e.intValue; break;
                case kCpString:
                    if (!e.stringObj) {
                        SAVE_PC();
                        e.stringObj = vm.internStr(fromUtf8(cp[e.index1].utf8));
                    }
                    sp->ref = e.stringObj;
                    break;
                case kCpClass:
                    SAVE_PC();
                    sp->ref = vm.classObjOf(resolveClass(vm, cls, e));
                    break;
                default:
                    SAVE_PC();
                    vm.fatal("ldc tag " + std::to_string(e.tag));
                }
                sp++;
                NEXT(*pc == 0x12 ? 2 : 3);
            }
            CASE(ldc2_w) {
                sp->j = cp[u2(pc + 1)].longValue;
                sp += 2;
                NEXT(3);
            }

            // ---- loads and stores
            CASE(iload) CASE(aload) { *sp++ = locals[pc[1]]; NEXT(2); }
            CASE(lload) { *sp = locals[pc[1]]; sp += 2; NEXT(2); }
            CASE(iload_0) CASE(iload_1) CASE(iload_2) CASE(iload_3) { *sp++ = locals[*pc - 0x1A]; NEXT(1); }
            CASE(lload_0) CASE(lload_1) CASE(lload_2) CASE(lload_3) { *sp = locals[*pc - 0x1E]; sp += 2; NEXT(1); }
            CASE(aload_0) CASE(aload_1) CASE(aload_2) CASE(aload_3) { *sp++ = locals[*pc - 0x2A]; NEXT(1); }
            CASE(istore) CASE(astore) { locals[pc[1]] = *--sp; NEXT(2); }
            CASE(lstore) { sp -= 2; locals[pc[1]] = *sp; NEXT(2); }
            CASE(istore_0) CASE(istore_1) CASE(istore_2) CASE(istore_3) { locals[*pc - 0x3B] = *--sp; NEXT(1); }
            CASE(lstore_0) CASE(lstore_1) CASE(lstore_2) CASE(lstore_3) { sp -= 2; locals[*pc - 0x3F] = *sp; NEXT(1); }
            CASE(astore_0) CASE(astore_1) CASE(astore_2) CASE(astore_3) { locals[*pc - 0x4B] = *--sp; NEXT(1); }
            CASE(iinc) {
                locals[pc[1]].i = int32_t(uint32_t(locals[pc[1]].i) + uint32_t(int8_t(pc[2])));
                NEXT(3);
            }

            // ---- arrays
#define ARRAY_INDEX(aslot, islot)                                                                        \
    Array* a = static_cast<Array*>(sp[aslot].ref);                                                       \
    int32_t ix = sp[islot].i;                                                                            \
    NULL_CHECK(a);                                                                                       \
    if (uint32_t(ix) >= uint32_t(a->length)) {                                                           \
        SAVE_PC();                                                                                       \
        boot_log("[AIOOBE] in %s.%s%s pc=%d: index=%d, length=%d\n", cls->name.c_str(), m->name.c_str(), \
                 m->desc.c_str(), frame->pc, ix, a->length);                                             \
        vm.dumpStackTrace();                                                                             \
        THROW("java/lang/ArrayIndexOutOfBoundsException", std::to_string(ix));                           \
    }
            CASE(iaload) { ARRAY_INDEX(-2, -1); sp[-2].i = a->as<int32_t>()[ix]; sp -= 1; NEXT(1); }
            CASE(laload) { ARRAY_INDEX(-2, -1); sp[-2].j = a->as<int64_t>()[ix]; NEXT(1); }
            CASE(aaload) { ARRAY_INDEX(-2, -1); sp[-2].ref = a->refs()[ix]; sp -= 1; NEXT(1); }
            CASE(baload) { ARRAY_INDEX(-2, -1); sp[-2].i = a->as<int8_t>()[ix]; sp -= 1; NEXT(1); }
            CASE(caload) { ARRAY_INDEX(-2, -1); sp[-2].i = a->as<uint16_t>()[ix]; sp -= 1; NEXT(1); }
            CASE(saload) { ARRAY_INDEX(-2, -1); sp[-2].i = a->as<int16_t>()[ix]; sp -= 1; NEXT(1); }
            CASE(iastore) { ARRAY_INDEX(-3, -2); a->as<int32_t>()[ix] = sp[-1].i; sp -= 3; NEXT(1); }
            CASE(lastore) { ARRAY_INDEX(-4, -3); a->as<int64_t>()[ix] = sp[-2].j; sp -= 4; NEXT(1); }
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
#define IBIN(name, expr)                        \
    CASE(name) {                                \
        uint32_t b = uint32_t(sp[-1].i);        \
        uint32_t a = uint32_t(sp[-2].i);        \
        (void)a; (void)b;                       \
        sp[-2].i = int32_t(expr);               \
        sp -= 1;                                \
        NEXT(1);                                \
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
            CASE(idiv) CASE(irem) {
                int32_t b = sp[-1].i, a = sp[-2].i;
                if (b == 0) THROW("java/lang/ArithmeticException", "/ by zero");
                if (b == -1) sp[-2].i = *pc == 0x6C ? int32_t(0u - uint32_t(a)) : 0;
                else sp[-2].i = *pc == 0x6C ? a / b : a % b;
                sp -= 1;
                NEXT(1);
            }
            CASE(ineg) { sp[-1].i = int32_t(0u - uint32_t(sp[-1].i)); NEXT(1); }

            // ---- long arithmetic (64-bit wrap-around; a long is two slots)
#define LBIN(name, expr)                        \
    CASE(name) {                                \
        uint64_t b = uint64_t(sp[-2].j);        \
        uint64_t a = uint64_t(sp[-4].j);        \
        sp[-4].j = int64_t(expr);               \
        sp -= 2;                                \
        NEXT(1);                                \
    }
            LBIN(ladd, a + b)
            LBIN(lsub, a - b)
            LBIN(lmul, a * b)
            LBIN(land, a & b)
            LBIN(lor, a | b)
            LBIN(lxor, a ^ b)
#undef LBIN
            CASE(ldiv) CASE(lrem) {
                int64_t b = sp[-2].j, a = sp[-4].j;
                if (b == 0) THROW("java/lang/ArithmeticException", "/ by zero");
                if (b == -1) sp[-4].j = *pc == 0x6D ? int64_t(0ull - uint64_t(a)) : 0;
                else sp[-4].j = *pc == 0x6D ? a / b : a % b;
                sp -= 2;
                NEXT(1);
            }
            CASE(lneg) { sp[-2].j = int64_t(0ull - uint64_t(sp[-2].j)); NEXT(1); }
            CASE(lshl) { sp[-3].j = int64_t(uint64_t(sp[-3].j) << (sp[-1].i & 63)); sp -= 1; NEXT(1); }
            CASE(lshr) { sp[-3].j = sp[-3].j >> (sp[-1].i & 63); sp -= 1; NEXT(1); }
            CASE(lushr) { sp[-3].j = int64_t(uint64_t(sp[-3].j) >> (sp[-1].i & 63)); sp -= 1; NEXT(1); }

            // ---- conversions
            CASE(i2l) { sp[-1].j = sp[-1].i; sp += 1; NEXT(1); }
            CASE(l2i) { sp[-2].i = int32_t(sp[-2].j); sp -= 1; NEXT(1); }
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
            CASE(ireturn) CASE(areturn) {
                *result = sp[-1];
                goto leave;
            }
            CASE(lreturn) {
                *result = sp[-2];
                goto leave;
            }
            CASE(return) goto leave;

            // ---- fields
            CASE(getstatic) {
                CPEntry& e = cp[u2(pc + 1)];
                if (!e.resolved) {
                    SAVE_PC();
                    resolveField(vm, cls, e);
                }
                FieldInfo* f = e.resolvedField;
                if (f->owner->initState != 2) {
                    SAVE_PC();
                    vm.initClass(f->owner);
                }
                *sp = f->owner->statics[f->slot];
                sp += f->isWide() ? 2 : 1;
                NEXT(3);
            }
            CASE(putstatic) {
                CPEntry& e = cp[u2(pc + 1)];
                if (!e.resolved) {
                    SAVE_PC();
                    resolveField(vm, cls, e);
                }
                FieldInfo* f = e.resolvedField;
                if (f->owner->initState != 2) {
                    SAVE_PC();
                    vm.initClass(f->owner);
                }
                sp -= f->isWide() ? 2 : 1;
                f->owner->statics[f->slot] = *sp;
                NEXT(3);
            }
            CASE(getfield) {
                CPEntry& e = cp[u2(pc + 1)];
                if (!e.resolved) {
                    SAVE_PC();
                    resolveField(vm, cls, e);
                }
                FieldInfo* f = e.resolvedField;
                Object* o = sp[-1].ref;
                NULL_CHECK(o);
                sp[-1] = slotsOf(o)[f->slot];
                if (f->isWide()) sp += 1;
                NEXT(3);
            }
            CASE(putfield) {
                CPEntry& e = cp[u2(pc + 1)];
                if (!e.resolved) {
                    SAVE_PC();
                    resolveField(vm, cls, e);
                }
                FieldInfo* f = e.resolvedField;
                int w = f->isWide() ? 2 : 1;
                Object* o = sp[-1 - w].ref;
                NULL_CHECK(o);
                slotsOf(o)[f->slot] = sp[-w];
                sp -= 1 + w;
                NEXT(3);
            }

            // ---- calls
            CASE(invokevirtual) CASE(invokespecial) CASE(invokestatic) CASE(invokeinterface) {
                const uint8_t op = *pc;
                CPEntry& e = cp[u2(pc + 1)];
                SAVE_PC();
                if (!e.resolved) resolveMethodRef(vm, cls, e);
                Method* target;
                Value* argp;
                if (op == 0xB8) {  // invokestatic
                    if (!e.resolvedMethod) e.resolvedMethod = vm.mustMethod(e.resolvedClass, e.key);
                    target = e.resolvedMethod;
                    if (target->owner->initState != 2) vm.initClass(target->owner);
                    argp = sp - e.argSlots;
                } else {
                    argp = sp - e.argSlots - 1;
                    Object* recv = argp[0].ref;
                    NULL_CHECK(recv);
                    if (op == 0xB7) {  // invokespecial
                        if (!e.resolvedMethod) e.resolvedMethod = vm.mustMethod(e.resolvedClass, e.key);
                        target = e.resolvedMethod;
                    } else if (recv->cls == e.cacheClass) {
                        target = e.cacheMethod;
                    } else if (recv->kind == Kind::Array && e.key == "clone:()Ljava/lang/Object;") {
                        argp[0].ref = cloneArray(vm, static_cast<Array*>(recv));
                        sp = argp + 1;
                        NEXT(op == 0xB9 ? 5 : 3);
                    } else {
                        target = vm.findMethod(recv->cls, e.key);
                        if (!target) vm.fatal("método virtual não encontrado: " + recv->cls->name + "." + e.key);
                        e.cacheClass = recv->cls;
                        e.cacheMethod = target;
                    }
                }
                Value res;
                res.j = 0;
                callMethod(vm, ctx, target, argp, &res);
                if (ctx->pending) {
                    exc = ctx->pending;
                    ctx->pending = nullptr;
                    goto handle;
                }
                sp = argp;
                if (e.retSlots) {
                    *sp = res;
                    sp += e.retSlots;
                }
                NEXT(op == 0xB9 ? 5 : 3);
            }

            // ---- objects and arrays
            CASE(new) {
                CPEntry& e = cp[u2(pc + 1)];
                SAVE_PC();
                ClassInfo* c = resolveClass(vm, cls, e);
                vm.maybeGC();
                (sp++)->ref = vm.newObject(c);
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
                CPEntry& e = cp[u2(pc + 1)];
                int dims = pc[3];
                SAVE_PC();
                const std::string& desc = cp[e.index1].utf8;
                if (dims < 1) vm.fatal("multianewarray sem dimensões em " + methodName(m));
                vm.maybeGC();
                int32_t counts[256];
                for (int k = 0; k < dims; k++) {
                    counts[k] = sp[k - dims].i;
                    if (counts[k] < 0) THROW("java/lang/NegativeArraySizeException", "");
                }
                char leaf = size_t(dims) < desc.size() ? desc[size_t(dims)] : 'L';
                Array* a = mkMulti(vm, counts, dims, 0, leaf);
                sp -= dims;
                (sp++)->ref = a;
                NEXT(4);
            }
            CASE(checkcast) {
                Object* o = sp[-1].ref;
                if (o) {
                    CPEntry& e = cp[u2(pc + 1)];
                    SAVE_PC();
                    ClassInfo* c = resolveClass(vm, cls, e);
                    if (!isInstanceOf(vm, o, c, cp[e.index1].utf8)) THROW("java/lang/ClassCastException", o->cls->name);
                }
                NEXT(3);
            }
            CASE(instanceof) {
                Object* o = sp[-1].ref;
                if (o) {
                    CPEntry& e = cp[u2(pc + 1)];
                    SAVE_PC();
                    ClassInfo* c = resolveClass(vm, cls, e);
                    sp[-1].i = isInstanceOf(vm, o, c, cp[e.index1].utf8) ? 1 : 0;
                } else {
                    sp[-1].i = 0;
                }
                NEXT(3);
            }

            // ---- exceptions and monitors
            CASE(athrow) {
                Object* o = sp[-1].ref;
                NULL_CHECK(o);
                SAVE_PC();
                exc = o;
                goto handle;
            }
            CASE(monitorenter) {
                SAVE_PC();
                vm.monitorEnter(sp[-1].ref);
                sp -= 1;
                NEXT(1);
            }
            CASE(monitorexit) {
                SAVE_PC();
                vm.monitorExit(sp[-1].ref);
                sp -= 1;
                NEXT(1);
            }

            CASE(unsupported) {
                SAVE_PC();
                vm.fatal("opcode não suportado " + std::to_string(*pc) + " em " + methodName(m) + " pc=" +
                         std::to_string(frame->pc));
            }
        } catch (JavaThrow& t) {
            exc = t.obj;
        } catch (...) {
            ctx->frames.pop_back();
            ctx->sp = base;
            throw;
        }

    handle:
        // Match the throw against the handlers, at the pc of the instruction
        // that raised it (callees and natives saw the frame's saved pc).
        {
            const int32_t tpc = frame->pc;
            const ExcEntry* found = nullptr;
            try {
                for (const ExcEntry& h : m->excTable) {
                    if (tpc < h.startPc || tpc >= h.endPc) continue;
                    if (h.catchType == 0 || vm.isInstance(exc, resolveClass(vm, cls, cp[h.catchType]))) {
                        found = &h;
                        break;
                    }
                }
            } catch (...) {
                ctx->frames.pop_back();
                ctx->sp = base;
                throw;
            }
            if (!found) {
                ctx->frames.pop_back();
                ctx->sp = base;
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
    ctx->sp = base;
#undef DISPATCH
#undef NEXT
#undef CASE
#undef SAVE_PC
#undef THROW
#undef NULL_CHECK
#undef BRANCH_IF
}

}  // namespace

void VM::invoke(Method* m, Value* args, Value* result) {
    if (m->native) {
        m->native(*this, args, result);
        return;
    }
    if (m->code.empty()) fatal("método sem código: " + methodName(m));
    ThreadCtx* ctx = tctx;
    if (!ctx) fatal("invoke chamado sem ThreadCtx ativo no método: " + methodName(m));
    execute(*this, ctx, m, args, result);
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
