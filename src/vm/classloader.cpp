// The class registry: built-in library classes from a fixed table, game
// classes parsed from their class files on first use, member lookup, subtype
// tests and static initialisation.

#include <chrono>
#include <cstring>

#include "vm/host.h"
#include "vm/vm.h"

namespace zr {

namespace {

// One row per library class; init turns each row into a registered ClassInfo. interfaces is a
// comma-separated list of names of earlier rows, or empty for none. slots counts only the instance
// slots this row adds, each a reference, on top of those its superclass already has.
struct BuiltinRow {
    const char* name;
    const char* super;  // nullptr only for Object
    const char* interfaces;
    Kind kind;
    uint32_t slots;
    bool isInterface;
};

// Short names for superclasses that many rows share, so the table stays readable; each holds
// exactly the name string of the row it stands for.
constexpr const char* O = "java/lang/Object";
constexpr const char* RE = "java/lang/RuntimeException";
constexpr const char* RSE = "javax/microedition/rms/RecordStoreException";

// Order matters: a row's superclass and interfaces are earlier rows.
const BuiltinRow kBuiltin[] = {
    {"java/lang/Object", nullptr, "", Kind::Instance, 0, false},
    {"java/lang/Runnable", O, "", Kind::Instance, 0, true},
    {"java/lang/String", O, "", Kind::Str, 0, false},
    {"java/lang/StringBuffer", O, "", Kind::SB, 0, false},
    {"java/lang/Class", O, "", Kind::ClassObj, 0, false},
    {"java/lang/Thread", O, "java/lang/Runnable", Kind::ThreadObj, 0, false},
    {"java/lang/Runtime", O, "", Kind::Plain, 0, false},
    {"java/lang/System", O, "", Kind::Plain, 0, false},
    {"java/lang/Math", O, "", Kind::Plain, 0, false},
    {"java/lang/Integer", O, "", Kind::Plain, 0, false},
    {"java/lang/Float", O, "", Kind::Plain, 0, false},
    {"java/lang/Double", O, "", Kind::Plain, 0, false},
    {"java/lang/Throwable", O, "", Kind::Instance, 1, false},  // slot 0: the message
    {"java/lang/Exception", "java/lang/Throwable", "", Kind::Instance, 0, false},
    {"java/lang/Error", "java/lang/Throwable", "", Kind::Instance, 0, false},
    {"java/lang/OutOfMemoryError", "java/lang/Error", "", Kind::Instance, 0, false},
    {"java/lang/RuntimeException", "java/lang/Exception", "", Kind::Instance, 0, false},
    {"java/lang/IndexOutOfBoundsException", RE, "", Kind::Instance, 0, false},
    {"java/lang/ArrayIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException", "", Kind::Instance, 0, false},
    {"java/lang/StringIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException", "", Kind::Instance, 0, false},
    {"java/lang/NullPointerException", RE, "", Kind::Instance, 0, false},
    {"java/lang/ArithmeticException", RE, "", Kind::Instance, 0, false},
    {"java/lang/ClassCastException", RE, "", Kind::Instance, 0, false},
    {"java/lang/NegativeArraySizeException", RE, "", Kind::Instance, 0, false},
    {"java/lang/ArrayStoreException", RE, "", Kind::Instance, 0, false},
    {"java/lang/IllegalArgumentException", RE, "", Kind::Instance, 0, false},
    {"java/lang/NumberFormatException", "java/lang/IllegalArgumentException", "", Kind::Instance, 0, false},
    {"java/lang/IllegalStateException", RE, "", Kind::Instance, 0, false},
    {"java/lang/InterruptedException", "java/lang/Exception", "", Kind::Instance, 0, false},
    {"java/io/IOException", "java/lang/Exception", "", Kind::Instance, 0, false},
    {"java/io/EOFException", "java/io/IOException", "", Kind::Instance, 0, false},
    {RSE, "java/lang/Exception", "", Kind::Instance, 0, false},
    {"javax/microedition/rms/RecordStoreNotFoundException", RSE, "", Kind::Instance, 0, false},
    {"javax/microedition/rms/RecordStoreNotOpenException", RSE, "", Kind::Instance, 0, false},
    {"javax/microedition/rms/RecordStoreFullException", RSE, "", Kind::Instance, 0, false},
    {"javax/microedition/rms/InvalidRecordIDException", RSE, "", Kind::Instance, 0, false},
    {"javax/microedition/media/MediaException", "java/lang/Exception", "", Kind::Instance, 0, false},
    {"java/io/InputStream", O, "", Kind::Instance, 0, false},
    {"java/io/ByteArrayInputStream", "java/io/InputStream", "", Kind::Bais, 0, false},
    {"java/io/DataInputStream", "java/io/InputStream", "", Kind::Dis, 0, false},
    {"java/io/OutputStream", O, "", Kind::Instance, 0, false},
    {"java/io/ByteArrayOutputStream", "java/io/OutputStream", "", Kind::Baos, 0, false},
    {"java/io/DataOutputStream", "java/io/OutputStream", "", Kind::Dos, 0, false},
    {"java/io/PrintStream", "java/io/OutputStream", "", Kind::Instance, 0, false},
    {"java/util/Enumeration", O, "", Kind::Instance, 0, true},
    {"java/util/VectorEnumeration", O, "java/util/Enumeration", Kind::Enum, 0, false},
    {"java/util/Vector", O, "", Kind::Vec, 0, false},
    {"java/util/Hashtable", O, "", Kind::Hash, 0, false},
    {"javax/microedition/io/Connection", O, "", Kind::Instance, 0, true},
    {"javax/microedition/io/InputConnection", O, "javax/microedition/io/Connection", Kind::Instance, 0, true},
    {"javax/microedition/io/OutputConnection", O, "javax/microedition/io/Connection", Kind::Instance, 0, true},
    {"javax/microedition/io/Connector", O, "", Kind::Plain, 0, false},
    {"java/util/Random", O, "", Kind::Rand, 0, false},
    {"javax/microedition/lcdui/Displayable", O, "", Kind::Instance, 0, false},
    {"javax/microedition/lcdui/Canvas", "javax/microedition/lcdui/Displayable", "", Kind::Instance, 0, false},
    {"javax/microedition/lcdui/Display", O, "", Kind::DisplayObj, 0, false},
    {"javax/microedition/lcdui/Graphics", O, "", Kind::GraphicsObj, 0, false},
    {"javax/microedition/lcdui/Image", O, "", Kind::ImageObj, 0, false},
    {"javax/microedition/midlet/MIDlet", O, "", Kind::Instance, 0, false},
    {"javax/microedition/rms/RecordStore", O, "", Kind::RecordStoreObj, 0, false},
    {"javax/microedition/media/Manager", O, "", Kind::Plain, 0, false},
    {"javax/microedition/media/Control", O, "", Kind::Instance, 0, true},
    {"javax/microedition/media/Controllable", O, "", Kind::Instance, 0, true},
    {"javax/microedition/media/PlayerListener", O, "", Kind::Instance, 0, true},
    {"javax/microedition/media/Player", O, "javax/microedition/media/Controllable", Kind::Instance, 0, true},
    {"javax/microedition/media/control/VolumeControl", O, "javax/microedition/media/Control", Kind::Instance, 0, true},
    {"javax/microedition/media/control/MIDIControl", O, "javax/microedition/media/Control", Kind::Instance, 0, true},
    {"javax/microedition/media/PlayerImpl", O, "javax/microedition/media/Player", Kind::PlayerObj, 0, false},
    {"javax/microedition/media/VolumeControlImpl", O, "javax/microedition/media/control/VolumeControl", Kind::VolumeControlObj, 0, false},
    {"[", O, "", Kind::Array, 0, false},
};
// Adding or removing a row fails compilation here until this count is updated to match.
static_assert(sizeof(kBuiltin) / sizeof(kBuiltin[0]) == 70);

// Big-endian reader that refuses to read past the end of the buffer.
class Rd {
public:
    // The reader keeps a pointer into the caller's buffer and a reference to the class name, so
    // both must outlive it; cls_ serves only to name the class in the end-of-file error.
    Rd(const std::vector<uint8_t>& b, const std::string& cls) : p_(b.data()), n_(b.size()), cls_(cls) {}
    uint8_t u1() { need(1); return p_[i_++]; }
    // Bytes are combined most significant first: the bytes 0x12 0x34 give 0x1234.
    uint16_t u2() { need(2); uint16_t v = uint16_t(p_[i_] << 8 | p_[i_ + 1]); i_ += 2; return v; }
    uint32_t u4() {
        need(4);
        uint32_t v = uint32_t(p_[i_]) << 24 | uint32_t(p_[i_ + 1]) << 16 | uint32_t(p_[i_ + 2]) << 8 | p_[i_ + 3];
        i_ += 4;
        return v;
    }
    // hi is read in its own statement, so the high word is surely consumed before the low word;
    // reading both in one expression would leave that order unspecified.
    uint64_t u8() { uint64_t hi = u4(); return hi << 32 | u4(); }
    // Returns a pointer into the buffer, valid only while that vector lives unchanged, and moves
    // the position past the n bytes.
    const uint8_t* bytes(size_t n) { need(n); const uint8_t* q = p_ + i_; i_ += n; return q; }
    void skip(size_t n) { need(n); i_ += n; }

private:
    // Compares n against the bytes left rather than i_ + n against n_, so a huge n cannot wrap
    // around; i_ never passes n_, so n_ - i_ cannot underflow. Asking for 4 bytes with 3 left
    // throws ClassFormatError.
    void need(size_t n) {
        if (n > n_ - i_) throw ClassFormatError("fim inesperado do arquivo de classe " + cls_);
    }
    const uint8_t* p_;
    size_t n_;
    size_t i_ = 0;
    const std::string& cls_;
};

}  // namespace

// Walks a method descriptor from just after '(' and counts argument slots into argSlots: long and
// double take two, every other type one. Returns the slots of the return value: 0 for V, 2 for J
// or D, 1 otherwise. Example: "(IJ[Ljava/lang/String;)D" sets argSlots to 1 + 2 + 1 = 4 and
// returns 2.
uint32_t slotsOfDesc(const std::string& desc, uint32_t& argSlots) {
    argSlots = 0;
    size_t i = 1, n = desc.size();
    while (i < n && desc[i] != ')') {
        char c = desc[i];
        if (c == 'J' || c == 'D') {
            argSlots += 2;
            i++;
        } else if (c == 'L') {
            argSlots += 1;
            while (i < n && desc[i] != ';') i++;
            // Steps past the ';' so the next argument starts on its own type letter.
            i++;
        } else if (c == '[') {
            argSlots += 1;
            while (i < n && desc[i] == '[') i++;
            // An array of objects also skips its element class name up to ';'; an array of a
            // primitive stops on the element letter, which the i++ below consumes. Either way the
            // whole array type counts one slot.
            if (i < n && desc[i] == 'L')
                while (i < n && desc[i] != ';') i++;
            i++;
        } else {
            argSlots += 1;
            i++;
        }
    }
    // In a well-formed descriptor i stands on ')' here, so the return letter follows it; a
    // descriptor with no ')' or nothing after it counts as returning void.
    char r = (i + 1 < n) ? desc[i + 1] : 'V';
    if (r == 'V') return 0;
    if (r == 'J' || r == 'D') return 2;
    return 1;
}

// Builds the builtin registry in table order, gives System its one static field, reads the
// manifest into appProperties and then hands the VM to each native library. It must run before any
// class is loaded, because findClass and readClass rely on arrayClass and objectClass, which are
// set here.
void VM::init(const std::string& dir, std::initializer_list<NativeLibrary> libraries) {
    dataDir = dir;

    for (const BuiltinRow& row : kBuiltin) {
        ClassInfo* c = new ClassInfo();
        c->name = row.name;
        c->builtin = true;
        // Builtin classes are marked initialised at once, so initClass returns immediately for
        // them and never looks for a <clinit>.
        c->initState = kClassInitialised;
        c->kind = row.kind;
        c->isInterface = row.isInterface;
        // 0x0200 is the class-file interface flag, the same bit readClass tests on loaded classes.
        if (row.isInterface) c->accessFlags = 0x0200;
        c->instanceSlots = row.slots;
        // Every slot a row adds is a reference. The superclass's mask goes in front below, so
        // inherited slots keep their indexes: Throwable's message stays in slot 0 for every
        // exception class under it.
        c->refMask.assign(row.slots, 1);
        if (row.super) {
            // at() throws if the superclass is not yet registered, which the order of the table
            // rules out.
            ClassInfo* s = classes.at(row.super);
            c->super = s;
            c->instanceSlots += s->instanceSlots;
            c->refMask.insert(c->refMask.begin(), s->refMask.begin(), s->refMask.end());
        }
        // Splits the comma-separated interface list; for an empty string the loop body never runs.
        // After the last name p lands on the terminating NUL, which ends the loop.
        for (const char* p = row.interfaces; *p;) {
            const char* e = std::strchr(p, ',');
            std::string iname = e ? std::string(p, e) : std::string(p);
            c->interfaces.push_back(classes.at(iname));
            p = e ? e + 1 : p + iname.size();
        }
        classes[c->name] = c;
    }
    objectClass = classes.at("java/lang/Object");
    stringClass = classes.at("java/lang/String");
    arrayClass = classes.at("[");

    // System's static field is built by hand in the same shape readClass gives parsed fields:
    // static slot 0, marked as a reference, and found through fieldMap under the key name:desc.
    ClassInfo* sys = classes.at("java/lang/System");
    // Reserving before push_back means the single element is not moved, so the pointer stored in
    // fieldMap stays valid as long as nothing more is added.
    sys->fields.reserve(1);
    FieldInfo out;
    out.name = "out";
    out.desc = "Ljava/io/PrintStream;";
    // 0x0019 combines the public, static and final flags.
    out.accessFlags = 0x0019;
    out.slot = 0;
    out.isStatic = true;
    out.owner = sys;
    out.isRef = true;
    sys->fields.push_back(out);
    sys->fieldMap["out:Ljava/io/PrintStream;"] = &sys->fields.back();
    sys->statics.assign(1, Value{});
    sys->staticRefMask.assign(1, 1);
    // The stream object can be created only here, after the loop above has registered PrintStream.
    sys->statics[0].ref = newInstance(classes.at("java/io/PrintStream"));

    // The path is relative to dataDir, or bare when dataDir is empty; an empty result leaves
    // appProperties untouched.
    std::vector<uint8_t> mf = host::readAsset(dataDir.empty() ? "META-INF/MANIFEST.MF" : dataDir + "/META-INF/MANIFEST.MF");
    if (!mf.empty()) {
        std::string text(mf.begin(), mf.end());
        size_t start = 0;
        // Splits on '\n', drops a trailing '\r' so CRLF files work, and stores each "Key: Value"
        // line. A line without ": " is ignored, and a repeated key keeps its last value. Example:
        // "A: b c\r" stores key "A" with value "b c". A file ending in '\n' yields a final empty
        // line, which is ignored.
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            size_t sep = line.find(": ");
            if (sep != std::string::npos) appProperties[line.substr(0, sep)] = line.substr(sep + 2);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }

    // Libraries run last, after the builtin classes and appProperties are in place, and each
    // receives the whole VM.
    for (NativeLibrary library : libraries) library(*this);
}

// Looks in the registry first, so each class is parsed at most once. Any name starting with '['
// shares the single array class. Otherwise it reads name.class from dataDir and parses it. It
// returns nullptr only when that read comes back empty; a malformed class file ends in fatal
// through defineClass.
ClassInfo* VM::findClass(const std::string& name) {
    auto it = classes.find(name);
    if (it != classes.end()) return it->second;
    if (!name.empty() && name[0] == '[') return arrayClass;
    std::vector<uint8_t> bytes = host::readAsset(dataDir.empty() ? name + ".class" : dataDir + "/" + name + ".class");
    if (bytes.empty()) return nullptr;
    return defineClass(name, bytes);
}

// For callers that cannot go on without the class: a missing class ends in fatal instead of a
// nullptr return.
ClassInfo* VM::mustClass(const std::string& name) {
    ClassInfo* c = findClass(name);
    if (!c) fatal("classe não encontrada: " + name);
    return c;
}

namespace {

// Instruction lengths of class-file code; 0 for the switches and `wide`,
// which are measured apart. Undefined opcodes count one byte: reaching one
// ends in the unsupported-opcode error anyway. The codes of this VM's quick
// forms are undefined in a class file.
uint8_t opLength(uint8_t op) {
    // Entry k comes from the k-th OP row of opcodes.def, so those rows must be in code order. By
    // the support column, the LEN_ macros keep the listed length or give 1.
    static const uint8_t kLen[256] = {
#define LEN_S(len) len
#define LEN_U(len) len
#define LEN_Q(len) 1
#define OP(code, name, len, support) LEN_##support(len),
#include "vm/opcodes.def"
#undef OP
#undef LEN_S
#undef LEN_U
#undef LEN_Q
    };
    return kLen[op];
}

bool isQuickCode(uint8_t op) {
    // Filled the same way as kLen, from the same rows, so both tables stay in step: true only for
    // rows whose support column is Q.
    static const bool kQuick[256] = {
#define Q_S false
#define Q_U false
#define Q_Q true
#define OP(code, name, len, support) Q_##support,
#include "vm/opcodes.def"
#undef OP
#undef Q_S
#undef Q_U
#undef Q_Q
    };
    return kQuick[op];
}

// Opcodes whose two operand bytes are a signed offset from the instruction's own pc.
bool isBranch16(uint8_t op) { return (op >= 0x99 && op <= 0xA8) || op == 0xC6 || op == 0xC7; }

// Big-endian signed 32-bit value, used for switch and wide-branch offsets.
int32_t s4(const uint8_t* p) { return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]); }

// Rejects code the interpreter could not walk without leaving it: branch and
// handler targets that are not instruction starts, switch tables running past
// the end, local indexes beyond maxLocals and constant-pool indexes of the
// wrong kind. Code that a compiler produced always passes. Returns, per pc,
// kInstructionStart, plus kJoinPoint where control may arrive other than
// from the instruction before (a branch or handler target, a jsr's return).
std::vector<uint8_t> checkCode(const ClassInfo& c, Method& m, const std::string& cls) {
    // A reference, not a copy: the quick-code rewriting below changes the method's own code.
    std::vector<uint8_t>& code = m.code;
    const size_t n = code.size();
    auto bad = [&](const char* why) {
        throw ClassFormatError(std::string("código inválido (") + why + ") em " + cls + "." + m.name + m.desc);
    };
    // An index of 0, or one past the pool, is refused before the tag is read, so cp[idx] is always
    // in range; any other tag than those listed is refused as the wrong kind.
    auto cpIs = [&](uint32_t idx, std::initializer_list<uint8_t> tags) {
        if (idx == 0 || idx >= c.cp.size()) bad("índice de constante");
        for (uint8_t t : tags)
            if (c.cp[idx].tag == t) return;
        bad("tipo de constante");
    };
    // The arguments, plus this for an instance method, occupy the first locals, so a smaller
    // maxLocals is refused. Example: a static (JI)V method has argSlots 3 and needs maxLocals of
    // at least 3.
    if (uint32_t(m.maxLocals) < m.argSlots + (m.isStatic ? 0 : 1)) bad("maxLocals");
    // One entry per pc plus one past the end; 0 marks a byte inside an instruction. Targets are
    // only collected during the walk and checked after it, because a forward branch points at a pc
    // not yet marked.
    std::vector<uint8_t> start(n + 1, 0);
    std::vector<int64_t> targets;
    std::vector<size_t> returnPoints;
    bool hasJsr = false;
    size_t pc = 0;
    while (pc < n) {
        start[pc] = kInstructionStart;
        uint8_t op = code[pc];
        size_t len = opLength(op);
        if (op == 0xAA || op == 0xAB) {
            // Switch operands start at the next multiple of four after the opcode byte. Example: a
            // switch at pc 5 gives t = 9 & ~3 = 8, with padding at 6 and 7; the default offset is
            // then at 8.
            size_t t = (pc + 4) & ~size_t(3);
            // Makes sure the header words read next (default, then low and high, or the pair
            // count) exist before any of them is read.
            if (t + 12 > n) bad("switch");
            targets.push_back(int64_t(pc) + s4(&code[t]));
            if (op == 0xAA) {
                int64_t lo = s4(&code[t + 4]), hi = s4(&code[t + 8]);
                // hi - lo + 1 entries must fit in the whole words left after the header, so the
                // jump table cannot run past the code; lo and hi are 64-bit here, so hi - lo
                // cannot overflow. Example: lo 1 and hi 3 need 12 bytes after t + 12.
                if (hi < lo || (hi - lo + 1) > int64_t((n - t - 12) / 4)) bad("tableswitch");
                for (int64_t k = 0; k <= hi - lo; k++) targets.push_back(int64_t(pc) + s4(&code[t + 12 + 4 * k]));
                // len is taken from the real table size, padding included, so pc lands exactly on
                // the next instruction.
                len = t + 12 + 4 * size_t(hi - lo + 1) - pc;
            } else {
                int64_t np = s4(&code[t + 4]);
                // Each pair is eight bytes, a match value followed by an offset; only the offsets
                // become targets.
                if (np < 0 || np > int64_t((n - t - 8) / 8)) bad("lookupswitch");
                for (int64_t k = 0; k < np; k++) targets.push_back(int64_t(pc) + s4(&code[t + 8 + 8 * k + 4]));
                len = t + 8 + 8 * size_t(np) - pc;
            }
        } else if (op == 0xC4) {  // wide: a load, a store, iinc or ret with a 16-bit index
            if (pc + 1 >= n) bad("wide");
            const uint8_t form = code[pc + 1];
            // The long and double forms use two locals, so for them the index plus one must also
            // be below maxLocals.
            const bool isTwoSlot = form == 0x16 || form == 0x18 || form == 0x37 || form == 0x39;
            if (!((form >= 0x15 && form <= 0x19) || (form >= 0x36 && form <= 0x3A) || form == 0x84 || form == 0xA9))
                bad("wide");
            // iinc also carries a 16-bit constant, hence 6 bytes; the other forms are the opcode,
            // the form and a 16-bit index.
            len = form == 0x84 ? 6 : 4;
            // Checked only when all the bytes are present; a truncated instruction is reported by
            // the check below instead.
            if (pc + len <= n && uint32_t(code[pc + 2] << 8 | code[pc + 3]) + (isTwoSlot ? 1 : 0) >= m.maxLocals)
                bad("variável local");
        }
        if (pc + len > n) bad("instrução cortada");
        if (isQuickCode(op)) {
            // Keep the quick forms for the interpreter's own rewriting.
            m.undefinedOps.emplace_back(uint32_t(pc), op);
            // The byte becomes 0xFF, which the interpreter meets as an undefined opcode; the
            // original code and its pc remain in undefinedOps. Such an instruction gets no further
            // checks.
            code[pc] = 0xFF;
            pc += len;
            continue;
        }
        const uint8_t* q = &code[pc];
        // The two operand bytes, big-endian, for any instruction of three bytes or more: an
        // unsigned index for pool and local access, and for branches reinterpreted below as a
        // signed offset. Example: bytes FF FE give offset -2.
        uint32_t idx16 = len >= 3 ? uint32_t(q[1] << 8 | q[2]) : 0;
        if (isBranch16(op)) targets.push_back(int64_t(pc) + int16_t(idx16));
        else if (op == 0xC8 || op == 0xC9) targets.push_back(int64_t(pc) + s4(q + 1));  // goto_w, jsr_w
        // The instruction after a jsr is where a ret from the subroutine comes back, so it is
        // recorded as a join point as well.
        if (op == 0xA8 || op == 0xC9) {
            hasJsr = true;
            returnPoints.push_back(pc + len);
        }
        switch (op) {
        // An ldc of an unloadable constant is the interpreter's error when it
        // is reached; only the index itself must be inside the pool.
        case 0x12: if (q[1] == 0 || q[1] >= c.cp.size()) bad("índice de constante"); break;
        // ldc_w and ldc2_w carry a 16-bit index and are checked only against the pool's bounds.
        case 0x13: case 0x14: if (idx16 == 0 || idx16 >= c.cp.size()) bad("índice de constante"); break;
        case 0xB2: case 0xB3: case 0xB4: case 0xB5:
        case 0xB6: case 0xB7: case 0xB8: case 0xB9:
            // Field access and invoke instructions must name a member reference; each of these
            // eight opcodes accepts any of the three reference kinds.
            cpIs(idx16, {kCpFieldref, kCpMethodref, kCpInterfaceMethodref});
            break;
        // new, anewarray, checkcast, instanceof and multianewarray must name a Class entry.
        case 0xBB: case 0xBD: case 0xC0: case 0xC1: case 0xC5: cpIs(idx16, {kCpClass}); break;
        case 0x15: case 0x17: case 0x19: case 0x36: case 0x38: case 0x3A: case 0x84: case 0xA9:
            if (q[1] >= m.maxLocals) bad("variável local");  // one-slot locals, iinc, ret
            break;
        case 0x16: case 0x18: case 0x37: case 0x39:  // long and double locals take two
            if (uint32_t(q[1]) + 1 >= m.maxLocals) bad("variável local");
            break;
        default:
            // The implicit-index forms come in groups of four per type: (op - 0x1A) % 4 is the
            // local, plus one more for the two-slot types. Example: 0x29 gives 15 % 4 = 3, plus 1
            // = 4, so maxLocals must be at least 5.
            if (op >= 0x1A && op <= 0x2D) {  // xload_n; lload_n and dload_n take two
                uint32_t k = (op - 0x1A) % 4 + ((op >= 0x1E && op <= 0x21) || (op >= 0x26 && op <= 0x29) ? 1 : 0);
                if (k >= m.maxLocals) bad("variável local");
            } else if (op >= 0x3B && op <= 0x4E) {  // xstore_n; lstore_n and dstore_n take two
                uint32_t k = (op - 0x3B) % 4 + ((op >= 0x3F && op <= 0x42) || (op >= 0x47 && op <= 0x4A) ? 1 : 0);
                if (k >= m.maxLocals) bad("variável local");
            }
        }
        pc += len;
    }
    for (int64_t t : targets) {
        // A target must lie inside the code and on an instruction start; it is then marked as a
        // join point. Example: a branch at pc 10 with offset -4 must land on an instruction that
        // starts at pc 6.
        if (t < 0 || t >= int64_t(n) || !start[size_t(t)]) bad("destino de salto");
        start[size_t(t)] |= kJoinPoint;
    }
    for (const ExcEntry& e : m.excTable) {
        // endPc may equal n because the covered range excludes its end; a handler must begin on an
        // instruction start.
        if (e.startPc >= n || e.endPc > n || e.startPc > e.endPc || e.handlerPc >= n || !start[e.handlerPc])
            bad("tabela de exceções");
        // catchType 0 catches everything and needs no pool entry.
        if (e.catchType) cpIs(e.catchType, {kCpClass});
        start[e.handlerPc] |= kJoinPoint;
    }
    // A jsr as the last instruction returns to n, which lies past the code and gets no mark.
    for (size_t r : returnPoints)
        if (r < n) start[r] |= kJoinPoint;
    // Only methods containing a jsr keep the map, since only their rets need it.
    if (hasJsr) m.starts = start;  // where its rets may return
    return start;
}

// A superclass or interface chain that leads back to the class itself would
// make every subtype test loop forever.
bool reaches(ClassInfo* from, ClassInfo* target, int depth = 0) {
    if (!from) return false;
    if (from == target) return true;
    // A chain deeper than 4096 links counts as reaching the target, so an over-long chain is
    // refused like a circular one instead of exhausting the stack.
    if (depth > 4096) return true;
    if (reaches(from->super, target, depth + 1)) return true;
    for (ClassInfo* i : from->interfaces)
        if (reaches(i, target, depth + 1)) return true;
    return false;
}

}  // namespace

// A class file the reader refuses ends the game like every other loading
// failure: through the fatal path, naming the class and what is wrong.
ClassInfo* VM::defineClass(const std::string& name, const std::vector<uint8_t>& bytes) {
    try {
        return parseClass(name, bytes);
    } catch (ClassFormatError& e) {
        // When the error carries a non-empty className, that class is reported in place of the
        // requested name.
        fatal("classe inválida: " + (e.className.empty() ? name : e.className) + " (" + e.what() + ")");
    }
}

// Verifies (then fuses) every method of the classes loaded since the
// outermost load began; classes loaded meanwhile join the queue. A class
// that fails is unregistered with all those still waiting: none of their
// code may run.
void VM::verifyPending() {
    // While this is set, parseClass neither starts a second pass nor abandons the queue for
    // classes that verification itself loads; those are appended to pendingVerify and handled by
    // this same loop.
    verifying = true;
    // Its destructor adds the elapsed steady_clock ticks to verifyNanos on every exit, normal or
    // by exception.
    struct Clock {
        VM& vm;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        ~Clock() { vm.verifyNanos += uint64_t((std::chrono::steady_clock::now() - start).count()); }
    } clock{*this};
    try {
        while (!pendingVerify.empty()) {
            // The front entry stays queued until all its methods pass, so if one fails it is among
            // the classes abandoned.
            ClassInfo* c = pendingVerify.front().first;
            for (PendingMethod& p : pendingVerify.front().second) {
                verifyMethod(*this, *c, *p.method, p.starts, p.stackMap);
                // Fusing a method follows its verification and uses the same starts map that
                // checkCode produced.
                fuseInstructions(*p.method, p.starts);
            }
            pendingVerify.pop_front();
        }
    } catch (...) {
        // verifying is cleared before abandoning, then the same exception goes on to the caller.
        verifying = false;
        abandonPending();
        throw;
    }
    verifying = false;
}

// Unregisters every class still queued; each record is kept in rejectedClasses rather than freed,
// because classes loaded meanwhile may still point at it.
void VM::abandonPending() {
    for (auto& [c, methods] : pendingVerify) {
        classes.erase(c->name);
        rejectedClasses.emplace_back(c);
    }
    pendingVerify.clear();
}

// Depth counts nested loads: reading a class can load its superclass and interfaces, which
// re-enter here. Only the outermost load runs verifyPending, after the whole nest has been read,
// so all classes it pulled in are verified together. If reading throws, done stays false and the
// outermost Depth abandons the queue as it unwinds.
ClassInfo* VM::parseClass(const std::string& name, const std::vector<uint8_t>& bytes) {
    struct Depth {
        VM& vm;
        bool done = false;
        explicit Depth(VM& v) : vm(v) { vm.loadDepth++; }
        ~Depth() {
            if (--vm.loadDepth == 0 && !vm.verifying && !done) vm.abandonPending();
        }
    } depth(*this);
    ClassInfo* c = readClass(name, bytes);
    depth.done = true;
    // loadDepth is still 1 at this point for the outermost load, because depth is destroyed only
    // on return.
    if (loadDepth == 1 && !verifying) verifyPending();
    return c;
}

ClassInfo* VM::readClass(const std::string& name, const std::vector<uint8_t>& bytes) {
    Rd r(bytes, name);
    // A wrong magic number goes straight to fatal rather than through ClassFormatError.
    if (r.u4() != 0xCAFEBABE) fatal("classe inválida: " + name);
    // The minor and major version are read past and not checked.
    r.u2();
    r.u2();

    ClassInfo* c = new ClassInfo();
    c->name = name;
    // Registered before its superclass is loaded, so a chain that leads back to this name finds
    // this partly built record instead of parsing the file again; the reaches checks below then
    // refuse the cycle.
    classes[name] = c;
    try {
        uint16_t count = r.u2();
        // Index 0 is never used, as in class-file numbering, so the loop starts at 1.
        c->cp.resize(count);
        for (uint32_t i = 1; i < count; i++) {
            CPEntry& e = c->cp[i];
            e.tag = r.u1();
            switch (e.tag) {
            case kCpUtf8: {
                uint16_t len = r.u2();
                const uint8_t* p = r.bytes(len);
                e.utf8.assign(reinterpret_cast<const char*>(p), len);
                break;
            }
            case kCpInteger:
            case kCpFloat: e.intValue = int32_t(r.u4()); break;
            case kCpLong:
            case kCpDouble:
                e.longValue = int64_t(r.u8());
                // A long or double takes two pool indexes; the second is skipped and left as
                // constructed.
                i++;
                break;
            case kCpClass:
            case kCpString: e.index1 = r.u2(); break;
            case kCpFieldref:
            case kCpMethodref:
            case kCpInterfaceMethodref:
            case kCpNameAndType:
                e.index1 = r.u2();
                e.index2 = r.u2();
                break;
            default: fatal("tag cp desconhecida " + std::to_string(e.tag) + " em " + name);
            }
        }
        // References between entries are checked once here, so resolution
        // can follow them without further tests.
        auto isTag = [&](uint16_t idx, uint8_t tag) { return idx > 0 && idx < count && c->cp[idx].tag == tag; };
        for (uint32_t i = 1; i < count; i++) {
            const CPEntry& e = c->cp[i];
            bool ok = true;
            switch (e.tag) {
            case kCpClass:
            case kCpString: ok = isTag(e.index1, kCpUtf8); break;
            case kCpFieldref:
            case kCpMethodref:
            case kCpInterfaceMethodref: ok = isTag(e.index1, kCpClass) && isTag(e.index2, kCpNameAndType); break;
            case kCpNameAndType: ok = isTag(e.index1, kCpUtf8) && isTag(e.index2, kCpUtf8); break;
            default: break;
            }
            if (!ok) throw ClassFormatError("constante " + std::to_string(i) + " inválida em " + name);
        }
        // Both helpers return references into c->cp, which is no longer resized, so the references
        // stay valid while the rest of the class is read.
        auto utf8At = [&](uint16_t idx) -> const std::string& {
            if (!isTag(idx, kCpUtf8)) throw ClassFormatError("índice de nome inválido em " + name);
            return c->cp[idx].utf8;
        };
        auto classNameAt = [&](uint16_t idx) -> const std::string& {
            if (!isTag(idx, kCpClass)) throw ClassFormatError("índice de classe inválido em " + name);
            // The inner index needs no check: the pass above already made sure every Class entry
            // names a Utf8 entry.
            return c->cp[c->cp[idx].index1].utf8;
        };

        c->accessFlags = r.u2();
        c->isInterface = (c->accessFlags & 0x0200) != 0;
        // The this-class index is read past; the class keeps the name it was requested under.
        r.u2();  // this class
        uint16_t superIdx = r.u2();
        if (superIdx) {
            // mustClass may load and fully read the superclass here, recursively, before this
            // class goes on.
            ClassInfo* s = mustClass(classNameAt(superIdx));
            if (reaches(s, c)) throw ClassFormatError("herança circular em " + name);
            c->super = s;
        } else if (name != "java/lang/Object") {
            c->super = objectClass;
        }
        uint16_t nIf = r.u2();
        for (uint32_t i = 0; i < nIf; i++) {
            const std::string& iname = classNameAt(r.u2());
            ClassInfo* ic = findClass(iname);
            if (!ic) fatal("classe não encontrada: " + iname);
            if (reaches(ic, c)) throw ClassFormatError("herança circular em " + name);
            c->interfaces.push_back(ic);
        }
        // Instance fields go after the superclass's slots, and the kind is inherited, so a game
        // class extending a builtin such as Thread keeps the builtin's object kind.
        if (c->super) {
            c->instanceSlots = c->super->instanceSlots;
            c->refMask = c->super->refMask;
            c->kind = c->super->kind;
        }

        uint16_t nFields = r.u2();
        c->fields.reserve(nFields);
        for (uint32_t i = 0; i < nFields; i++) {
            FieldInfo f;
            f.accessFlags = r.u2();
            f.name = utf8At(r.u2());
            f.desc = utf8At(r.u2());
            f.owner = c;
            f.isStatic = (f.accessFlags & 0x0008) != 0;
            // Object and array descriptors are references; refMask and staticRefMask record which
            // slots hold one.
            f.isRef = !f.desc.empty() && (f.desc[0] == 'L' || f.desc[0] == '[');
            uint16_t nAttr = r.u2();
            for (uint32_t a = 0; a < nAttr; a++) {
                const std::string& an = utf8At(r.u2());
                uint32_t len = r.u4();
                // ConstantValue is read only when it has its two index bytes; any extra bytes, and
                // every other attribute, are skipped by their length.
                if (an == "ConstantValue" && len >= 2) {
                    f.constIndex = r.u2();
                    r.skip(len - 2);
                } else {
                    r.skip(len);
                }
            }
            // 0 means the field has no ConstantValue. Only the upper bound is checked here;
            // initClass ignores an entry whose tag it does not handle.
            if (f.constIndex >= count) throw ClassFormatError("ConstantValue inválido em " + name);
            if (f.isStatic) {
                f.slot = uint32_t(c->statics.size());
                c->statics.push_back(Value{});
                c->staticRefMask.push_back(f.isRef ? 1 : 0);
            } else {
                // Instance slots continue from the superclass's count. Example: if the superclass
                // has 3 slots, the first instance field here gets slot 3.
                f.slot = c->instanceSlots++;
                c->refMask.push_back(f.isRef ? 1 : 0);
            }
            c->fields.push_back(std::move(f));
        }
        // Pointers into fields are taken only once the vector is complete, so no later push_back
        // can move them. A repeated name:desc keeps the last field.
        for (FieldInfo& f : c->fields) c->fieldMap[f.name + ":" + f.desc] = &f;
        // Statics start zeroed across all 64 bits; initClass later writes the constant values.
        for (Value& v : c->statics) v.j = 0;

        uint16_t nMethods = r.u2();
        std::vector<PendingMethod> pending;
        for (uint32_t i = 0; i < nMethods; i++) {
            auto m = std::make_unique<Method>();
            m->accessFlags = r.u2();
            m->name = utf8At(r.u2());
            m->desc = utf8At(r.u2());
            m->owner = c;
            m->isStatic = (m->accessFlags & 0x0008) != 0;
            m->isSynchronized = (m->accessFlags & 0x0020) != 0;
            m->retSlots = slotsOfDesc(m->desc, m->argSlots);
            std::vector<uint8_t> stackMap;
            uint16_t nAttr = r.u2();
            for (uint32_t a = 0; a < nAttr; a++) {
                const std::string& an = utf8At(r.u2());
                uint32_t len = r.u4();
                // Only the Code attribute is decoded; a method without one keeps empty code and is
                // neither checked nor queued.
                if (an != "Code") {
                    r.skip(len);
                    continue;
                }
                m->maxStack = r.u2();
                m->maxLocals = r.u2();
                uint32_t codeLen = r.u4();
                const uint8_t* code = r.bytes(codeLen);
                m->code.assign(code, code + codeLen);
                uint16_t nExc = r.u2();
                m->excTable.resize(nExc);
                for (ExcEntry& e : m->excTable) {
                    e.startPc = r.u2();
                    e.endPc = r.u2();
                    e.handlerPc = r.u2();
                    e.catchType = r.u2();
                }
                uint16_t nSub = r.u2();
                for (uint32_t s = 0; s < nSub; s++) {
                    const std::string& sn = utf8At(r.u2());
                    const uint32_t sl = r.u4();
                    const uint8_t* body = r.bytes(sl);
                    // Only StackMap sub-attributes are kept, for verifyMethod; every body is
                    // consumed anyway so the reader stays aligned.
                    if (sn == "StackMap") stackMap.assign(body, body + sl);
                }
            }
            if (!m->code.empty()) {
                // checkCode runs before the padding is appended, so the padding is never walked as
                // instructions.
                pending.push_back(PendingMethod{m.get(), checkCode(*c, *m, name), std::move(stackMap)});
                // Running off the end of the code meets an undefined opcode
                // instead of whatever lies beyond it.
                m->code.insert(m->code.end(), 8, uint8_t(0xFF));
            }
            // A later method with the same name and descriptor replaces the earlier one in
            // methodMap, while both stay in methods.
            std::string key = m->name + ":" + m->desc;
            Method* raw = m.get();
            c->methods.push_back(std::move(m));
            c->methodMap[key] = raw;
        }

        // A native registered under "class.name:desc" is attached to the matching method; its
        // parsed code, if any, stays in place.
        for (auto& m : c->methods) {
            auto it = natives.find(name + "." + m->name + ":" + m->desc);
            if (it != natives.end()) m->native = it->second;
        }
        // Queued for verifyPending; until then the class is registered but its code is unverified.
        pendingVerify.emplace_back(c, std::move(pending));
    } catch (...) {
        // Classes loaded meanwhile may point at the broken record, so it is
        // unregistered but kept.
        classes.erase(name);
        rejectedClasses.emplace_back(c);
        throw;
    }
    return c;
}

// Searches the superclass chain first, then the interfaces of each class in that chain,
// depth-first; key is "name:desc", e.g. "run:()V". For a builtin class, a native registered under
// "class.key" but not yet in methodMap is wrapped in a new Method on first request and cached
// there, so later lookups find it directly.
Method* VM::findMethod(ClassInfo* cls, const std::string& key) {
    for (ClassInfo* c = cls; c; c = c->super) {
        auto it = c->methodMap.find(key);
        if (it != c->methodMap.end()) return it->second;
        if (c->builtin) {
            auto nt = natives.find(c->name + "." + key);
            if (nt != natives.end()) {
                auto m = std::make_unique<Method>();
                size_t colon = key.find(':');
                m->name = key.substr(0, colon);
                // A key without ':' gets an empty descriptor, which slotsOfDesc counts as no
                // arguments and a void return.
                m->desc = colon == std::string::npos ? std::string() : key.substr(colon + 1);
                m->owner = c;
                m->retSlots = slotsOfDesc(m->desc, m->argSlots);
                m->native = nt->second;
                Method* raw = m.get();
                c->methods.push_back(std::move(m));
                c->methodMap[key] = raw;
                return raw;
            }
        }
    }
    for (ClassInfo* c = cls; c; c = c->super)
        for (ClassInfo* i : c->interfaces)
            if (Method* m = findMethod(i, key)) return m;
    return nullptr;
}

Method* VM::mustMethod(ClassInfo* cls, const std::string& key) {
    Method* m = findMethod(cls, key);
    if (!m) fatal("método não encontrado: " + cls->name + "." + key);
    return m;
}

// A key with ':' must match name and descriptor; a bare name matches the first field of that name
// in declaration order. Each class's own fields, then its interfaces, are searched before moving
// on to its superclass.
FieldInfo* VM::findField(ClassInfo* cls, const std::string& key) {
    bool bare = key.find(':') == std::string::npos;
    for (ClassInfo* c = cls; c; c = c->super) {
        auto it = c->fieldMap.find(key);
        if (it != c->fieldMap.end()) return it->second;
        if (bare)
            for (FieldInfo& f : c->fields)
                if (f.name == key) return &f;
        for (ClassInfo* i : c->interfaces)
            if (FieldInfo* f = findField(i, key)) return f;
    }
    return nullptr;
}

// True when b is a itself, one of its superclasses or any interface reached from it; a null a
// gives false. The recursion ends because readClass refuses circular chains.
bool VM::isSubclass(ClassInfo* a, ClassInfo* b) {
    if (!a) return false;
    if (a == b) return true;
    for (ClassInfo* i : a->interfaces)
        if (isSubclass(i, b)) return true;
    return isSubclass(a->super, b);
}

bool VM::isInstance(Object* obj, ClassInfo* cls) {
    if (!obj) return false;
    // Every non-null object is an Object, so that case skips the walk.
    if (cls == objectClass) return true;
    for (ClassInfo* c = obj->cls; c; c = c->super) {
        if (c == cls) return true;
        for (ClassInfo* i : c->interfaces)
            if (isSubclass(i, cls)) return true;
    }
    return false;
}

// A thread that meets a class another thread is initialising waits, the
// lock given up, until that whole initialisation (superclasses included)
// has finished or failed. A failed one leaves the class uninitialised, so
// its initialiser runs again at the next use, on whichever thread.
void VM::initClass(ClassInfo* cls) {
    // 0 stands for the absence of a current thread context.
    const uint32_t me = tctx ? tctx->id : 0;
    while (cls->initState == kClassInitialising && cls->initThread != me) awaitChange();
    if (cls->initState == kClassInitialised || cls->initState == kClassInitialising) return;  // done, or a recursive request
    cls->initThread = me;
    // The class is marked before its superclass and <clinit> run, so a recursive request from the
    // same thread returns at once instead of waiting on itself.
    cls->initState = kClassInitialising;
    try {
        if (cls->super) initClass(cls->super);
        for (FieldInfo& f : cls->fields) {
            // Only static fields with a ConstantValue are set here; an instance field's
            // ConstantValue is ignored.
            if (!f.isStatic || !f.constIndex) continue;
            const CPEntry& k = cls->cp[f.constIndex];
            switch (k.tag) {
            case kCpInteger:
            case kCpFloat: cls->statics[f.slot].i = k.intValue; break;
            case kCpLong:
            case kCpDouble: cls->statics[f.slot].j = k.longValue; break;
            case kCpString:
                // The string constant is converted from the pool's UTF-8 and interned.
                cls->statics[f.slot].ref = internStr(fromUtf8(cls->cp[k.index1].utf8));
                break;
            default: break;
            }
        }
        auto it = cls->methodMap.find("<clinit>:()V");
        if (it != cls->methodMap.end()) {
            // The result is discarded; invoke only needs somewhere to write it.
            Value unused{};
            invoke(it->second, nullptr, &unused);
        }
    } catch (...) {
        cls->initState = kClassUninitialised;
        cls->initThread = 0;
        announceChange();
        throw;
    }
    cls->initState = kClassInitialised;
    announceChange();
}

}  // namespace zr
