// The bytecode verifier: proves at class load, before any of a class's code
// runs, that every instruction gets operands of the types it needs, so the
// interpreter can trust its operands without checking them.
//
// Two passes share one description of what each instruction takes and
// leaves (`step`):
//  - a class that carries StackMap attributes (preverified, as phone builds
//    are) is checked in one linear pass: the declared frames are trusted at
//    branch targets and handlers, and every path into them is checked
//    against them;
//  - other code is inferred: a data-flow pass merges the states that reach
//    each instruction until nothing changes. Subroutines (jsr/ret) are
//    followed per call site, so a finally block sees the locals of the path
//    that entered it and returns them to that path.
//
// Values: a slot holds one of the Tag kinds below; a long or double takes
// two (the second is its Long2/Double2 half) on the stack and in locals.
// References carry a class name; whether one class may stand for another
// is asked of the class registry, which may load classes (never initialise
// them). A class that cannot be found does not make code fail here: the
// interpreter stops with "classe não encontrada" if that code ever runs.
//
// What remains unsupported (invokedynamic, undefined opcodes) ends a path
// like athrow: the interpreter refuses it when it is reached.

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

#include "vm/vm.h"

namespace zr {

namespace {

enum class Tag : uint8_t { Top, Int, Float, Long, Long2, Double, Double2, Null, Ref, UninitThis, Uninit, RetAddr };

struct Type {
    Tag tag = Tag::Top;
    uint32_t data = 0;  // Ref: name index; Uninit: pc of its `new`; RetAddr: the pc it returns to
    bool operator==(const Type&) const = default;
};

constexpr Type kTop{Tag::Top}, kInt{Tag::Int}, kFloat{Tag::Float}, kLong{Tag::Long}, kLong2{Tag::Long2},
    kDouble{Tag::Double}, kDouble2{Tag::Double2}, kNull{Tag::Null};

bool isWide(Type t) { return t.tag == Tag::Long || t.tag == Tag::Double; }
bool isSecondHalf(Type t) { return t.tag == Tag::Long2 || t.tag == Tag::Double2; }
bool isReference(Type t) { return t.tag == Tag::Null || t.tag == Tag::Ref; }
bool isObjectLike(Type t) { return isReference(t) || t.tag == Tag::Uninit || t.tag == Tag::UninitThis; }

struct Frame {
    std::vector<Type> locals;
    std::vector<Type> stack;
    bool thisUninit = false;  // in a constructor, before the superclass's constructor ran
    bool operator==(const Frame&) const = default;
};

// A handler starts with the locals of the instruction that threw (before
// and after it) and the exception alone on the stack.
Frame handlerFrame(const Frame& f, Type exception) {
    Frame h;
    h.locals = f.locals;
    h.thisUninit = f.thisUninit;
    h.stack.push_back(exception);
    return h;
}

struct VerifyFailure {
    uint32_t pc;
    std::string reason;
};

[[noreturn]] void fail(uint32_t pc, std::string reason) { throw VerifyFailure{pc, std::move(reason)}; }

inline uint16_t u2(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline int32_t s4(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}

// One instruction's effect on the state, and where control goes after it.
struct Flow {
    bool fallsThrough = true;
    std::vector<uint32_t> targets;  // branch targets, given the state after the instruction
    bool isJsr = false;             // targets[0] is a subroutine, entered with the return address pushed
    bool isRet = false;
    uint32_t retTo = 0;
};

class Verifier {
public:
    Verifier(VM& vm, ClassInfo& c, Method& m, size_t n) : vm_(vm), c_(c), m_(m), code_(m.code.data()), n_(n) {
        names_.push_back("");  // 0: a class that could not be found
        objectName_ = nameIndex("java/lang/Object");
    }

    void run(const std::vector<uint8_t>& starts, const std::vector<uint8_t>& stackMap);

private:
    VM& vm_;
    ClassInfo& c_;
    Method& m_;
    const uint8_t* code_;
    const size_t n_;
    uint32_t pc_ = 0;  // instruction being checked, for messages
    std::deque<std::string> names_;  // a deque: references to names stay valid as names are added
    std::unordered_map<std::string, uint32_t> nameIds_;
    uint32_t objectName_ = 0;
    size_t storedSlots_ = 0;

    // Frames kept for join points cost memory in proportion to the locals
    // times the join points; a hostile class could ask for gigabytes.
    void keep(const Frame& f) {
        storedSlots_ += f.locals.size() + f.stack.size();
        if (storedSlots_ > (size_t(1) << 23)) fail(pc_, "código complexo demais para verificar");
    }

    // ---- names and types
    uint32_t nameIndex(const std::string& n) {
        auto [it, added] = nameIds_.emplace(n, uint32_t(names_.size()));
        if (added) names_.push_back(n);
        return it->second;
    }
    Type ref(const std::string& n) { return Type{Tag::Ref, nameIndex(n)}; }
    const std::string& nameOf(Type t) const { return names_[t.data]; }

    std::string describe(Type t) const {
        switch (t.tag) {
        case Tag::Top: return "indefinido";
        case Tag::Int: return "int";
        case Tag::Float: return "float";
        case Tag::Long: case Tag::Long2: return "long";
        case Tag::Double: case Tag::Double2: return "double";
        case Tag::Null: return "null";
        case Tag::Ref: return t.data ? nameOf(t) : "referência";
        case Tag::UninitThis: case Tag::Uninit: return "objeto não inicializado";
        case Tag::RetAddr: return "endereço de retorno";
        }
        return "?";
    }

    // The type of one field descriptor at d[i], advancing i; int for the
    // small integer types.
    Type typeOfDescriptor(const std::string& d, size_t& i) {
        if (i >= d.size()) fail(pc_, "descritor inválido " + d);
        switch (d[i]) {
        case 'Z': case 'B': case 'C': case 'S': case 'I': i++; return kInt;
        case 'F': i++; return kFloat;
        case 'J': i++; return kLong;
        case 'D': i++; return kDouble;
        case 'L': {
            size_t e = d.find(';', i);
            if (e == std::string::npos || e == i + 1 || d[i + 1] == '[') fail(pc_, "descritor inválido " + d);
            Type t = ref(d.substr(i + 1, e - i - 1));
            i = e + 1;
            return t;
        }
        case '[': {
            size_t b = i;
            while (i < d.size() && d[i] == '[') i++;
            if (i - b > 255) fail(pc_, "array com dimensões demais em " + d);
            typeOfDescriptor(d, i);
            return ref(d.substr(b, i - b));
        }
        default: fail(pc_, "descritor inválido " + d);
        }
    }

    // ---- the class hierarchy, as far as it can be known
    ClassInfo* classNamed(uint32_t name) {
        if (name == 0) return nullptr;
        return vm_.findClass(names_[name]);
    }

    // Whether a value of class `from` may stand where `to` is expected. A
    // value of a class that cannot be found (or of unknown class, 0) only
    // goes where any object would: nothing proves what it really is. A
    // missing target accepts anything, since no member of it can be reached
    // (resolving it stops the game first).
    bool refAssignable(uint32_t from, uint32_t to) {
        if (from == to || to == objectName_ || to == 0) return true;
        const std::string& t = names_[to];
        const std::string& f = names_[from];
        if (t[0] == '[') {
            if (from == 0 || f[0] != '[') return false;
            const char fc = f[1], tc = t[1];
            if (tc != 'L' && tc != '[') return fc == tc;
            if (fc != 'L' && fc != '[') return false;
            return refAssignable(componentName(from), componentName(to));
        }
        ClassInfo* target = classNamed(to);
        if (!target || target->isInterface) return true;  // interfaces are checked when called
        if (from == 0 || f[0] == '[') return false;       // an array is only an Object
        ClassInfo* source = classNamed(from);
        return source && vm_.isSubclass(source, target);
    }

    // Name index of an array name's component type (a reference type).
    uint32_t componentName(uint32_t array) {
        const std::string& a = names_[array];
        if (a[1] == '[') return nameIndex(a.substr(1));
        return nameIndex(a.substr(2, a.size() - 3));
    }

    bool assignable(Type from, Type to) {
        if (to.tag == Tag::Top || from == to) return true;
        if (to.tag != Tag::Ref) return false;
        if (from.tag == Tag::Null) return true;
        return from.tag == Tag::Ref && refAssignable(from.data, to.data);
    }

    // The nearest common superclass, for merging inferred states.
    uint32_t commonSuper(uint32_t a, uint32_t b) {
        if (a == b || a == 0 || b == 0) return a == b ? a : 0;
        const std::string& x = names_[a];
        const std::string& y = names_[b];
        if (x[0] == '[' || y[0] == '[') {
            if (x[0] == '[' && y[0] == '[' && (x[1] == 'L' || x[1] == '[') && (y[1] == 'L' || y[1] == '[')) {
                const uint32_t c = commonSuper(componentName(a), componentName(b));
                const std::string& cn = names_[c];
                return c == 0 ? 0 : nameIndex(cn[0] == '[' ? "[" + cn : "[L" + cn + ";");
            }
            return objectName_;
        }
        ClassInfo* ca = classNamed(a);
        ClassInfo* cb = classNamed(b);
        if (!ca || !cb) return 0;
        if (ca->isInterface || cb->isInterface) return objectName_;
        for (ClassInfo* s = ca; s; s = s->super)
            if (vm_.isSubclass(cb, s)) return nameIndex(s->name);
        return objectName_;
    }

    // ---- frame operations
    void push(Frame& f, Type t) {
        const size_t need = isWide(t) ? 2 : 1;
        if (f.stack.size() + need > m_.maxStack) fail(pc_, "pilha acima de max_stack");
        f.stack.push_back(t);
        if (t.tag == Tag::Long) f.stack.push_back(kLong2);
        if (t.tag == Tag::Double) f.stack.push_back(kDouble2);
    }

    Type pop(Frame& f) {
        if (f.stack.empty()) fail(pc_, "pilha vazia");
        Type t = f.stack.back();
        f.stack.pop_back();
        return t;
    }

    // Pops a value of type `want` (for a reference: one assignable to it).
    Type pop(Frame& f, Type want) {
        if (isWide(want)) {
            const Type second = pop(f);
            const Type first = pop(f);
            if (first.tag != want.tag || !isSecondHalf(second)) wrongStack(want, first);
            return first;
        }
        const Type t = pop(f);
        if (!assignable(t, want)) wrongStack(want, t);
        return t;
    }

    Type popReference(Frame& f) {
        const Type t = pop(f);
        if (!isReference(t)) wrongStack(Type{Tag::Ref, 0}, t);
        return t;
    }

    [[noreturn]] void wrongStack(Type want, Type got) {
        fail(pc_, "tipo errado na pilha: esperado " + describe(want) + ", encontrado " + describe(got));
    }

    // A raw-slot operation (pop, dup…) may not cut a long or double in two:
    // no slot at the given depths below the top may be a second half.
    void needUncut(const Frame& f, std::initializer_list<size_t> depths) {
        for (size_t d : depths) {
            if (f.stack.size() < d) fail(pc_, "pilha vazia");
            if (isSecondHalf(f.stack[f.stack.size() - d])) fail(pc_, "long ou double partido na pilha");
        }
    }

    Type load(const Frame& f, uint32_t index, Type want) {
        if (index + (isWide(want) ? 1 : 0) >= f.locals.size()) fail(pc_, "variável local fora de max_locals");
        const Type t = f.locals[index];
        bool ok;
        if (isWide(want)) ok = t.tag == want.tag && isSecondHalf(f.locals[index + 1]);
        else if (want.tag == Tag::Ref) ok = isObjectLike(t);
        else ok = t.tag == want.tag;
        if (!ok)
            fail(pc_, "tipo errado na variável local " + std::to_string(index) + ": esperado " + describe(want) +
                          ", encontrado " + describe(t));
        return t;
    }

    void store(Frame& f, uint32_t index, Type t) {
        const size_t width = isWide(t) ? 2 : 1;
        if (index + width > f.locals.size()) fail(pc_, "variável local fora de max_locals");
        if (index > 0 && isWide(f.locals[index - 1])) f.locals[index - 1] = kTop;  // its second half is gone
        f.locals[index] = t;
        if (width == 2) f.locals[index + 1] = t.tag == Tag::Long ? kLong2 : kDouble2;
    }

    // Every copy of an uninitialised object becomes the initialised one.
    static void initialise(Frame& f, Type uninit, Type done) {
        for (Type& t : f.locals)
            if (t == uninit) t = done;
        for (Type& t : f.stack)
            if (t == uninit) t = done;
    }

    // ---- constant pool
    const CPEntry& cpEntry(uint32_t index, std::initializer_list<uint8_t> tags) {
        if (index == 0 || index >= c_.cp.size()) fail(pc_, "índice de constante inválido");
        const CPEntry& e = c_.cp[index];
        for (uint8_t t : tags)
            if (e.tag == t) return e;
        fail(pc_, "constante de tipo errado");
    }
    const std::string& utf8(uint32_t index) { return cpEntry(index, {kCpUtf8}).utf8; }
    const std::string& className(uint32_t index) { return utf8(cpEntry(index, {kCpClass}).index1); }
    // A class constant as a type: array names are already descriptors, and
    // must be whole ones.
    Type classType(uint32_t index) {
        const std::string& n = className(index);
        if (n.empty()) fail(pc_, "nome de classe vazio");
        if (n[0] != '[') return ref(n);
        size_t i = 0;
        const Type t = typeOfDescriptor(n, i);
        if (i != n.size()) fail(pc_, "descritor inválido " + n);
        return t;
    }

    struct MemberRef {
        std::string owner, name, desc;
    };
    MemberRef member(uint32_t index, std::initializer_list<uint8_t> tags) {
        const CPEntry& e = cpEntry(index, tags);
        const CPEntry& nt = cpEntry(e.index2, {kCpNameAndType});
        return MemberRef{className(e.index1), utf8(nt.index1), utf8(nt.index2)};
    }

    // The value a return instruction of this method must give.
    Type returnType() {
        size_t close = m_.desc.find(')');
        if (close == std::string::npos || close + 1 >= m_.desc.size()) fail(pc_, "descritor inválido " + m_.desc);
        if (m_.desc[close + 1] == 'V') return kTop;
        size_t i = close + 1;
        return typeOfDescriptor(m_.desc, i);
    }

    bool isConstructor() const { return m_.name == "<init>"; }

public:
    Frame initialFrame() {
        Frame f;
        f.locals.assign(m_.maxLocals, kTop);
        uint32_t at = 0;
        if (!m_.isStatic) {
            const bool uninit = isConstructor() && c_.name != "java/lang/Object";
            f.locals[at++] = uninit ? Type{Tag::UninitThis, 0} : ref(c_.name);
            f.thisUninit = uninit;
        }
        size_t i = 1;
        while (i < m_.desc.size() && m_.desc[i] != ')') {
            Type t = typeOfDescriptor(m_.desc, i);
            store(f, at, t);
            at += isWide(t) ? 2 : 1;
        }
        return f;
    }

    Flow step(Frame& f, uint32_t pc);

private:
    void invoke(Frame& f, uint8_t op, uint32_t pc);
    void local(Frame& f, uint8_t op, uint32_t ix, Flow& flow);
    Type arrayElement(Frame& f, const char* accepted);
    void runInference(const std::vector<uint8_t>& starts);
    // Hands each handler covering pc the frame it starts with (these locals,
    // the exception alone on the stack); false when none covers pc.
    template <class Fn>
    bool toHandlers(const Frame& f, uint32_t pc, Fn&& fn) {
        bool any = false;
        for (const ExcEntry& h : m_.excTable) {
            if (pc < h.startPc || pc >= h.endPc) continue;
            fn(h.handlerPc, handlerFrame(f, h.catchType ? classType(h.catchType) : ref("java/lang/Throwable")));
            any = true;
        }
        return any;
    }
    void runStackMap(const std::vector<uint8_t>& starts, const std::vector<uint8_t>& attr);
    void checkHandlers(const Frame& f, uint32_t pc, const std::vector<Frame>* frames);
};

// Pops an index and an array whose element letter is one of `accepted`
// (null passes: it fails at run time); returns the array's type.
Type Verifier::arrayElement(Frame& f, const char* accepted) {
    pop(f, kInt);
    const Type a = popReference(f);
    if (a.tag == Tag::Null) return a;
    const std::string& n = nameOf(a);
    if (a.data == 0 || n.size() < 2 || n[0] != '[' || !std::strchr(accepted, n[1]))
        fail(pc_, "tipo errado na pilha: esperado array de " + std::string(accepted) + ", encontrado " + describe(a));
    return a;
}

void Verifier::invoke(Frame& f, uint8_t op, uint32_t pc) {
    const bool isInterface = op == 0xB9;
    const MemberRef r = member(u2(code_ + pc + 1), isInterface ? std::initializer_list<uint8_t>{kCpInterfaceMethodref}
                                                               : std::initializer_list<uint8_t>{kCpMethodref, kCpInterfaceMethodref});
    if (r.desc.empty() || r.desc[0] != '(') fail(pc_, "descritor inválido " + r.desc);
    if (r.name[0] == '<' && !(op == 0xB7 && r.name == "<init>")) fail(pc_, "chamada inválida de " + r.name);
    if (isInterface && code_[pc + 3] == 0) fail(pc_, "invokeinterface sem argumentos");
    std::vector<Type> args;
    size_t i = 1;
    while (i < r.desc.size() && r.desc[i] != ')') args.push_back(typeOfDescriptor(r.desc, i));
    if (i + 1 >= r.desc.size()) fail(pc_, "descritor inválido " + r.desc);
    for (size_t k = args.size(); k-- > 0;) pop(f, args[k]);
    if (op != 0xB8) {
        const Type recv = pop(f);
        if (r.name == "<init>") {
            Type done = ref(r.owner);
            if (recv.tag == Tag::UninitThis) {
                if (r.owner != c_.name && !(c_.super && r.owner == c_.super->name))
                    fail(pc_, "construtor de outra classe chamado sobre this");
                done = ref(c_.name);
                f.thisUninit = false;
            } else if (recv.tag == Tag::Uninit) {
                if (className(u2(code_ + recv.data + 1)) != r.owner) fail(pc_, "construtor de outra classe");
            } else {
                fail(pc_, "construtor chamado sobre " + describe(recv));
            }
            initialise(f, recv, done);
        } else if (!isReference(recv)) {
            wrongStack(ref(r.owner), recv);
        } else if (!isInterface && !assignable(recv, ref(r.owner))) {
            wrongStack(ref(r.owner), recv);
        }
    }
    if (r.desc[i + 1] != 'V') {
        i++;
        push(f, typeOfDescriptor(r.desc, i));
    }
}

// A load, store, iinc or ret of local `ix` (op: the form with an index
// operand: iload…aload, istore…astore, iinc, ret).
void Verifier::local(Frame& f, uint8_t op, uint32_t ix, Flow& flow) {
    static const Type kKinds[] = {kInt, kLong, kFloat, kDouble, Type{Tag::Ref, 0}};
    if (op >= 0x15 && op <= 0x19) {
        const Type want = kKinds[op - 0x15];
        const Type t = load(f, ix, want);
        push(f, isWide(want) ? want : t);
    } else if (op >= 0x36 && op <= 0x39) {
        store(f, ix, pop(f, kKinds[op - 0x36]));
    } else if (op == 0x3A) {  // astore: a reference or a return address
        const Type t = pop(f);
        if (!isObjectLike(t) && t.tag != Tag::RetAddr) wrongStack(Type{Tag::Ref, 0}, t);
        store(f, ix, t);
    } else if (op == 0x84) {  // iinc
        load(f, ix, kInt);
    } else {  // ret
        const Type t = ix < f.locals.size() ? f.locals[ix] : kTop;
        if (t.tag != Tag::RetAddr) fail(pc_, "ret sem endereço de retorno na variável local " + std::to_string(ix));
        flow.fallsThrough = false;
        flow.isRet = true;
        flow.retTo = t.data;
    }
}

Flow Verifier::step(Frame& f, uint32_t pc) {
    pc_ = pc;
    Flow flow;
    const uint8_t* p = code_ + pc;
    const uint8_t op = *p;
    auto branch = [&](int32_t offset) { flow.targets.push_back(uint32_t(int32_t(pc) + offset)); };
    auto binary = [&](Type t) {
        pop(f, t);
        pop(f, t);
        push(f, t);
    };
    auto convert = [&](Type from, Type to) {
        pop(f, from);
        push(f, to);
    };
    switch (op) {
    case 0x00: break;                                        // nop
    case 0x01: push(f, kNull); break;                        // aconst_null
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08: case 0x10: case 0x11:
        push(f, kInt);
        break;
    case 0x09: case 0x0A: push(f, kLong); break;
    case 0x0B: case 0x0C: case 0x0D: push(f, kFloat); break;
    case 0x0E: case 0x0F: push(f, kDouble); break;
    case 0x12: case 0x13: {  // ldc, ldc_w
        const CPEntry& e = cpEntry(op == 0x12 ? p[1] : u2(p + 1), {kCpInteger, kCpFloat, kCpString, kCpClass});
        push(f, e.tag == kCpInteger ? kInt : e.tag == kCpFloat ? kFloat
                : e.tag == kCpString ? ref("java/lang/String") : ref("java/lang/Class"));
        break;
    }
    case 0x14: push(f, cpEntry(u2(p + 1), {kCpLong, kCpDouble}).tag == kCpLong ? kLong : kDouble); break;
    // locals: the one-byte-index forms, the _n forms, and wide below
    case 0x15: case 0x16: case 0x17: case 0x18: case 0x19: case 0x36: case 0x37: case 0x38: case 0x39: case 0x3A:
    case 0x84: case 0xA9:
        local(f, op, p[1], flow);
        break;
    case 0x1A: case 0x1B: case 0x1C: case 0x1D: case 0x1E: case 0x1F: case 0x20: case 0x21: case 0x22: case 0x23:
    case 0x24: case 0x25: case 0x26: case 0x27: case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x2C: case 0x2D:
        local(f, uint8_t(0x15 + (op - 0x1A) / 4), (op - 0x1A) % 4, flow);
        break;
    case 0x3B: case 0x3C: case 0x3D: case 0x3E: case 0x3F: case 0x40: case 0x41: case 0x42: case 0x43: case 0x44:
    case 0x45: case 0x46: case 0x47: case 0x48: case 0x49: case 0x4A: case 0x4B: case 0x4C: case 0x4D: case 0x4E:
        local(f, uint8_t(0x36 + (op - 0x3B) / 4), (op - 0x3B) % 4, flow);
        break;
    case 0x2E: arrayElement(f, "I"); push(f, kInt); break;
    case 0x2F: arrayElement(f, "J"); push(f, kLong); break;
    case 0x30: arrayElement(f, "F"); push(f, kFloat); break;
    case 0x31: arrayElement(f, "D"); push(f, kDouble); break;
    case 0x32: {  // aaload
        const Type a = arrayElement(f, "L[");
        push(f, a.tag == Tag::Null ? kNull : Type{Tag::Ref, a.data ? componentName(a.data) : 0});
        break;
    }
    case 0x33: arrayElement(f, "BZ"); push(f, kInt); break;
    case 0x34: arrayElement(f, "C"); push(f, kInt); break;
    case 0x35: arrayElement(f, "S"); push(f, kInt); break;
    case 0x4F: pop(f, kInt); arrayElement(f, "I"); break;
    case 0x50: pop(f, kLong); arrayElement(f, "J"); break;
    case 0x51: pop(f, kFloat); arrayElement(f, "F"); break;
    case 0x52: pop(f, kDouble); arrayElement(f, "D"); break;
    case 0x53: popReference(f); arrayElement(f, "L["); break;  // the element class is checked at run time
    case 0x54: pop(f, kInt); arrayElement(f, "BZ"); break;
    case 0x55: pop(f, kInt); arrayElement(f, "C"); break;
    case 0x56: pop(f, kInt); arrayElement(f, "S"); break;
    // stack shuffles move raw slots; none may split a long or double
    case 0x57: needUncut(f, {1}); f.stack.pop_back(); break;
    case 0x58: needUncut(f, {2}); f.stack.resize(f.stack.size() - 2); break;
    case 0x59: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5E: case 0x5F: {
        static const struct {
            uint8_t take, copy;  // slots involved, slots copied from the top
            uint8_t cut1, cut2;  // depths that must start a value (0: none)
        } kShape[] = {{1, 1, 1, 0}, {2, 1, 1, 2}, {3, 1, 1, 3}, {2, 2, 2, 0}, {3, 2, 2, 3}, {4, 2, 2, 4}, {2, 0, 1, 2}};
        const auto& s = kShape[op - 0x59];
        needUncut(f, {s.cut1, s.cut2 ? s.cut2 : s.cut1});
        std::vector<Type> top(f.stack.end() - s.take, f.stack.end());
        f.stack.resize(f.stack.size() - s.take);
        if (op == 0x5F) {  // swap
            f.stack.push_back(top[1]);
            f.stack.push_back(top[0]);
            break;
        }
        if (f.stack.size() + s.take + s.copy > m_.maxStack) fail(pc_, "pilha acima de max_stack");
        f.stack.insert(f.stack.end(), top.end() - s.copy, top.end());
        f.stack.insert(f.stack.end(), top.begin(), top.end());
        break;
    }
    // arithmetic
    case 0x60: case 0x64: case 0x68: case 0x6C: case 0x70: case 0x7E: case 0x80: case 0x82:
    case 0x78: case 0x7A: case 0x7C:
        binary(kInt);
        break;
    case 0x61: case 0x65: case 0x69: case 0x6D: case 0x71: case 0x7F: case 0x81: case 0x83: binary(kLong); break;
    case 0x62: case 0x66: case 0x6A: case 0x6E: case 0x72: binary(kFloat); break;
    case 0x63: case 0x67: case 0x6B: case 0x6F: case 0x73: binary(kDouble); break;
    case 0x74: convert(kInt, kInt); break;
    case 0x75: convert(kLong, kLong); break;
    case 0x76: convert(kFloat, kFloat); break;
    case 0x77: convert(kDouble, kDouble); break;
    case 0x79: case 0x7B: case 0x7D:  // long shifts take an int count
        pop(f, kInt);
        convert(kLong, kLong);
        break;
    case 0x85: convert(kInt, kLong); break;
    case 0x86: convert(kInt, kFloat); break;
    case 0x87: convert(kInt, kDouble); break;
    case 0x88: convert(kLong, kInt); break;
    case 0x89: convert(kLong, kFloat); break;
    case 0x8A: convert(kLong, kDouble); break;
    case 0x8B: convert(kFloat, kInt); break;
    case 0x8C: convert(kFloat, kLong); break;
    case 0x8D: convert(kFloat, kDouble); break;
    case 0x8E: convert(kDouble, kInt); break;
    case 0x8F: convert(kDouble, kLong); break;
    case 0x90: convert(kDouble, kFloat); break;
    case 0x91: case 0x92: case 0x93: convert(kInt, kInt); break;
    case 0x94: pop(f, kLong); convert(kLong, kInt); break;
    case 0x95: case 0x96: pop(f, kFloat); convert(kFloat, kInt); break;
    case 0x97: case 0x98: pop(f, kDouble); convert(kDouble, kInt); break;
    // branches
    case 0x99: case 0x9A: case 0x9B: case 0x9C: case 0x9D: case 0x9E:
        pop(f, kInt);
        branch(int16_t(u2(p + 1)));
        break;
    case 0x9F: case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4:
        pop(f, kInt);
        pop(f, kInt);
        branch(int16_t(u2(p + 1)));
        break;
    case 0xA5: case 0xA6:
        popReference(f);
        popReference(f);
        branch(int16_t(u2(p + 1)));
        break;
    case 0xC6: case 0xC7:
        popReference(f);
        branch(int16_t(u2(p + 1)));
        break;
    case 0xA7: flow.fallsThrough = false; branch(int16_t(u2(p + 1))); break;
    case 0xC8: flow.fallsThrough = false; branch(s4(p + 1)); break;
    case 0xA8: case 0xC9: {  // jsr, jsr_w
        const uint32_t len = op == 0xA8 ? 3 : 5;
        push(f, Type{Tag::RetAddr, pc + len});
        flow.fallsThrough = false;
        flow.isJsr = true;
        branch(op == 0xA8 ? int16_t(u2(p + 1)) : s4(p + 1));
        break;
    }
    case 0xAA: case 0xAB: {  // tableswitch, lookupswitch (bounds checked at load)
        pop(f, kInt);
        const uint8_t* t = code_ + ((pc + 4) & ~3u);
        branch(s4(t));
        if (op == 0xAA) {
            const int64_t lo = s4(t + 4), hi = s4(t + 8);
            for (int64_t k = 0; k <= hi - lo; k++) branch(s4(t + 12 + 4 * k));
        } else {
            const int32_t pairs = s4(t + 4);
            for (int32_t k = 0; k < pairs; k++) branch(s4(t + 12 + 8 * k));
        }
        flow.fallsThrough = false;
        break;
    }
    // returns
    case 0xAC: case 0xAD: case 0xAE: case 0xAF: case 0xB0: case 0xB1: {
        const Type want = returnType();
        static const Tag kReturns[] = {Tag::Int, Tag::Long, Tag::Float, Tag::Double, Tag::Ref, Tag::Top};
        const Tag tag = kReturns[op - 0xAC];
        if ((tag == Tag::Ref ? want.tag != Tag::Ref : want.tag != tag)) fail(pc_, "retorno de tipo errado");
        if (tag != Tag::Top) pop(f, want);
        if (f.thisUninit) fail(pc_, "construtor retorna sem chamar o da superclasse");
        flow.fallsThrough = false;
        break;
    }
    // fields
    case 0xB2: case 0xB3: case 0xB4: case 0xB5: {
        const MemberRef r = member(u2(p + 1), {kCpFieldref});
        size_t i = 0;
        const Type t = typeOfDescriptor(r.desc, i);
        if (i != r.desc.size()) fail(pc_, "descritor inválido " + r.desc);
        if (op == 0xB3 || op == 0xB5) pop(f, t);
        if (op == 0xB4 || op == 0xB5) {
            const Type o = pop(f);
            // A constructor may set its own class's fields before calling super().
            const bool ownField = o.tag == Tag::UninitThis && op == 0xB5 && r.owner == c_.name;
            if (!ownField && !assignable(o, ref(r.owner))) wrongStack(ref(r.owner), o);
        }
        if (op == 0xB2 || op == 0xB4) push(f, t);
        break;
    }
    case 0xB6: case 0xB7: case 0xB8: case 0xB9: invoke(f, op, pc); break;
    // objects
    case 0xBB: {  // new
        if (nameOf(classType(u2(p + 1)))[0] == '[') fail(pc_, "new de um array");
        push(f, Type{Tag::Uninit, pc});
        break;
    }
    case 0xBC: {  // newarray
        static const char* const kArrays[] = {"[Z", "[C", "[F", "[D", "[B", "[S", "[I", "[J"};
        if (p[1] < 4 || p[1] > 11) fail(pc_, "tipo de array inválido");
        convert(kInt, ref(kArrays[p[1] - 4]));
        break;
    }
    case 0xBD: {  // anewarray
        const std::string& n = nameOf(classType(u2(p + 1)));
        if (n[0] == '[' && n.size() > 255 && n[255] == '[') fail(pc_, "array com dimensões demais em " + n);
        convert(kInt, ref(n[0] == '[' ? "[" + n : "[L" + n + ";"));
        break;
    }
    case 0xBE: {  // arraylength
        const Type a = popReference(f);
        if (a.tag == Tag::Ref && a.data && nameOf(a)[0] != '[') wrongStack(ref("[I"), a);
        push(f, kInt);
        break;
    }
    case 0xBF: pop(f, ref("java/lang/Throwable")); flow.fallsThrough = false; break;
    case 0xC0: popReference(f); push(f, classType(u2(p + 1))); break;  // checkcast
    case 0xC1: popReference(f); classType(u2(p + 1)); push(f, kInt); break;
    case 0xC2: case 0xC3: popReference(f); break;
    case 0xC4: local(f, p[1], u2(p + 2), flow); break;  // wide (forms checked at load)
    case 0xC5: {  // multianewarray
        const std::string& n = nameOf(classType(u2(p + 1)));
        if (p[3] == 0 || n.size() <= p[3] || std::count(n.begin(), n.end(), '[') < p[3]) fail(pc_, "dimensões inválidas");
        for (int k = 0; k < p[3]; k++) pop(f, kInt);
        push(f, ref(n));
        break;
    }
    default:  // unsupported: the interpreter stops there
        flow.fallsThrough = false;
    }
    return flow;
}


}  // namespace

// ---- inference

namespace {

struct InferState {
    uint32_t ctx;  // subroutine call chain (index into contexts)
    Frame frame;
};

}  // namespace

void Verifier::runInference(const std::vector<uint8_t>& starts) {
    // Call chains of subroutines: each is the list of return addresses of
    // the jsr instructions that led here, innermost last.
    std::vector<std::vector<uint32_t>> contexts(1);
    std::map<std::vector<uint32_t>, uint32_t> contextIds{{{}, 0}};
    std::vector<std::vector<InferState>> states(n_);
    std::vector<std::pair<uint32_t, uint32_t>> work;  // (pc, state index)
    size_t budget = 200000 + 64 * n_;

    auto merge = [&](uint32_t target, uint32_t ctx, const Frame& in) {
        if (target >= n_) fail(pc_, "execução passa do fim do código");
        auto& list = states[target];
        for (uint32_t k = 0; k < list.size(); k++) {
            if (list[k].ctx != ctx) continue;
            Frame& have = list[k].frame;
            if (have.stack.size() != in.stack.size()) fail(target, "pilhas de alturas diferentes na junção");
            bool changed = false;
            for (size_t i = 0; i < have.stack.size(); i++) {
                Type& a = have.stack[i];
                const Type b = in.stack[i];
                if (a == b) continue;
                if (isReference(a) && isReference(b)) {
                    const Type m = a.tag == Tag::Null ? b : b.tag == Tag::Null ? a : Type{Tag::Ref, commonSuper(a.data, b.data)};
                    if (!(m == a)) a = m, changed = true;
                } else {
                    fail(target, "tipos incompatíveis na pilha na junção: " + describe(a) + " e " + describe(b));
                }
            }
            for (size_t i = 0; i < have.locals.size(); i++) {
                Type& a = have.locals[i];
                const Type b = in.locals[i];
                if (a == b || a.tag == Tag::Top) continue;
                Type m = kTop;
                if (isReference(a) && isReference(b))
                    m = a.tag == Tag::Null ? b : b.tag == Tag::Null ? a : Type{Tag::Ref, commonSuper(a.data, b.data)};
                if (!(m == a)) a = m, changed = true;
            }
            if (in.thisUninit && !have.thisUninit) have.thisUninit = true, changed = true;
            if (changed) work.emplace_back(target, k);
            return;
        }
        keep(in);
        list.push_back(InferState{ctx, in});
        work.emplace_back(target, uint32_t(list.size() - 1));
    };

    // States are kept only at join points: straight-line code between two
    // of them runs on one working frame.
    merge(0, 0, initialFrame());
    while (!work.empty()) {
        auto [pc, k] = work.back();
        work.pop_back();
        const uint32_t ctx = states[pc][k].ctx;
        Frame f = states[pc][k].frame;
        for (;;) {
            if (budget-- == 0) fail(pc_, "código complexo demais para verificar");
            const bool covered = toHandlers(f, pc, [&](uint32_t h, const Frame& in) { merge(h, ctx, in); });
            const std::vector<Type> before = covered ? f.locals : std::vector<Type>();
            const Flow flow = step(f, pc);
            if (covered && f.locals != before) toHandlers(f, pc, [&](uint32_t h, const Frame& in) { merge(h, ctx, in); });
            if (flow.isJsr) {
                std::vector<uint32_t> chain = contexts[ctx];
                const uint32_t back = f.stack.back().data;
                if (std::find(chain.begin(), chain.end(), back) != chain.end()) fail(pc, "jsr recursivo");
                chain.push_back(back);
                auto [it, added] = contextIds.emplace(chain, uint32_t(contexts.size()));
                if (added) contexts.push_back(chain);
                merge(flow.targets[0], it->second, f);
                break;
            }
            if (flow.isRet) {
                // Back to the jsr that pushed this address, leaving every
                // subroutine entered since.
                std::vector<uint32_t> chain = contexts[ctx];
                auto at = std::find(chain.begin(), chain.end(), flow.retTo);
                if (at == chain.end()) fail(pc, "ret para um endereço fora da sub-rotina");
                chain.erase(at, chain.end());
                merge(flow.retTo, contextIds.at(chain), f);
                break;
            }
            for (uint32_t t : flow.targets) merge(t, ctx, f);
            if (!flow.fallsThrough) break;
            uint32_t next = pc + 1;
            while (next < n_ && !starts[next]) next++;
            if (next >= n_ || (starts[next] & kJoinPoint)) {
                merge(next, ctx, f);
                break;
            }
            pc = next;
        }
    }
}

// ---- the StackMap check

void Verifier::runStackMap(const std::vector<uint8_t>& starts, const std::vector<uint8_t>& attr) {
    // Frames declared by the attribute, by pc.
    std::vector<Frame> frames(n_);
    std::vector<uint8_t> declared(n_, 0);
    size_t at = 0;
    auto bad = [&](const char* why) -> void { fail(pc_, std::string("StackMap inválido (") + why + ")"); };
    auto u2at = [&]() -> uint32_t {
        if (at + 2 > attr.size()) bad("cortado");
        at += 2;
        return u2(&attr[at - 2]);
    };
    auto readTypes = [&](std::vector<Type>& out, size_t limit) {
        const uint32_t count = u2at();
        for (uint32_t k = 0; k < count; k++) {
            if (at >= attr.size()) bad("cortado");
            const uint8_t tag = attr[at++];
            Type t;
            switch (tag) {
            case 0: t = kTop; break;
            case 1: t = kInt; break;
            case 2: t = kFloat; break;
            case 3: t = kDouble; break;
            case 4: t = kLong; break;
            case 5: t = kNull; break;
            case 6: t = Type{Tag::UninitThis, 0}; break;
            case 7: t = classType(u2at()); break;
            case 8: {
                const uint32_t where = u2at();
                if (where >= n_ || !starts[where] || code_[where] != 0xBB) bad("objeto não inicializado sem new");
                t = Type{Tag::Uninit, where};
                break;
            }
            default: bad("tipo desconhecido");
            }
            out.push_back(t);
            if (isWide(t)) out.push_back(t.tag == Tag::Long ? kLong2 : kDouble2);
            if (out.size() > limit) bad("mais valores que o método comporta");
        }
    };
    const uint32_t count = u2at();
    int64_t last = -1;
    for (uint32_t k = 0; k < count; k++) {
        const uint32_t pc = u2at();
        if (pc >= n_ || !starts[pc] || int64_t(pc) <= last) bad("posição");
        last = pc;
        Frame& f = frames[pc];
        readTypes(f.locals, m_.maxLocals);
        f.locals.resize(m_.maxLocals, kTop);
        readTypes(f.stack, m_.maxStack);
        keep(f);
        for (const Type& t : f.locals)
            f.thisUninit = f.thisUninit || t.tag == Tag::UninitThis;
        declared[pc] = 1;
    }
    if (at != attr.size()) bad("sobra no fim");

    auto conforms = [&](const Frame& f, uint32_t target) {
        if (target >= n_ || !declared[target]) fail(pc_, "destino " + std::to_string(target) + " sem quadro do StackMap");
        const Frame& want = frames[target];
        if (f.thisUninit && !want.thisUninit) fail(pc_, "this não inicializado em " + std::to_string(target));
        if (f.stack.size() != want.stack.size()) fail(pc_, "pilha não confere com o StackMap em " + std::to_string(target));
        for (size_t i = 0; i < f.stack.size(); i++)
            if (!assignable(f.stack[i], want.stack[i]))
                fail(pc_, "pilha não confere com o StackMap em " + std::to_string(target) + ": " + describe(f.stack[i]) +
                              " onde se espera " + describe(want.stack[i]));
        for (size_t i = 0; i < f.locals.size(); i++)
            if (!assignable(f.locals[i], want.locals[i]))
                fail(pc_, "variável local " + std::to_string(i) + " não confere com o StackMap em " + std::to_string(target) +
                              ": " + describe(f.locals[i]) + " onde se espera " + describe(want.locals[i]));
    };
    auto handlers = [&](const Frame& f, uint32_t pc) {
        return toHandlers(f, pc, [&](uint32_t h, const Frame& in) { conforms(in, h); });
    };

    Frame f = initialFrame();
    bool reachable = true;
    for (uint32_t pc = 0; pc < n_; pc++) {
        if (!starts[pc]) continue;
        pc_ = pc;
        if (declared[pc]) {
            if (reachable) conforms(f, pc);
            f = frames[pc];
        } else if (!reachable) {
            fail(pc, "instrução depois de um desvio sem quadro do StackMap");
        }
        const bool covered = handlers(f, pc);
        const std::vector<Type> before = covered ? f.locals : std::vector<Type>();
        const Flow flow = step(f, pc);
        if (flow.isJsr || flow.isRet) fail(pc, "jsr/ret em código com StackMap");
        if (covered && f.locals != before) handlers(f, pc);
        for (uint32_t t : flow.targets) conforms(f, t);
        reachable = flow.fallsThrough;
    }
    if (reachable) fail(pc_, "execução passa do fim do código");
}

void Verifier::run(const std::vector<uint8_t>& starts, const std::vector<uint8_t>& stackMap) {
    try {
        // Preverified code whose subroutines were kept inline cannot be
        // checked against its frames: it is inferred instead.
        bool hasJsr = !m_.starts.empty();
        if (!stackMap.empty() && !hasJsr) runStackMap(starts, stackMap);
        else runInference(starts);
    } catch (VerifyFailure& e) {
        ClassFormatError err("verificação falhou em " + c_.name + "." + m_.name + m_.desc + " pc=" + std::to_string(e.pc) +
                             ": " + e.reason);
        err.className = c_.name;
        throw err;
    }
}

void verifyMethod(VM& vm, ClassInfo& c, Method& m, const std::vector<uint8_t>& starts, const std::vector<uint8_t>& stackMap) {
    Verifier(vm, c, m, starts.size() - 1).run(starts, stackMap);
}

}  // namespace zr
