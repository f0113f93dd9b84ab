// java/io: byte-array streams and the data streams that wrap them. Every
// input chain ends in a ByteArrayInputStream and every output chain in a
// ByteArrayOutputStream; data streams forward to the end of their chain.

#include <cstring>

#include "natives/natives.h"

namespace zr {

static const char* const kEOF = "java/io/EOFException";
static const char* const kAIOOBE = "java/lang/ArrayIndexOutOfBoundsException";

static Bais* inputOf(VM& vm, Object* o) {
    for (;;) {
        if (!o) vm.npe();
        if (o->kind == Kind::Bais) return static_cast<Bais*>(o);
        if (o->kind != Kind::Dis) vm.fatal("DataInputStream wrap de stream não suportado: " + o->cls->name);
        o = static_cast<Dis*>(o)->inner;
    }
}

static Baos* outputOf(VM& vm, Object* o) {
    for (;;) {
        if (!o) vm.npe();
        if (o->kind == Kind::Baos) return static_cast<Baos*>(o);
        if (o->kind != Kind::Dos) vm.fatal("getUnderlyingBaos: stream não suportado: " + o->cls->name);
        o = static_cast<Dos*>(o)->inner;
    }
}

static int64_t remaining(const Bais* in) { return in->pos < int64_t(in->buf.size()) ? int64_t(in->buf.size()) - in->pos : 0; }

static void checkRange(VM& vm, Array* b, int32_t off, int32_t len) {
    if (off < 0 || len < 0 || int64_t(off) + len > b->length) vm.throwNew(kAIOOBE, "");
}

// ---- input

static void ByteArrayInputStream_init(VM& vm, Value* args, Value*) {
    Bais* in = nonNull<Bais>(vm, args[0].ref);
    Array* a = nonNull<Array>(vm, args[1].ref);
    in->buf.assign(a->data(), a->data() + a->length);
    in->pos = 0;
}

static void InputStream_read(VM& vm, Value* args, Value* result) {
    Bais* in = inputOf(vm, args[0].ref);
    result->i = remaining(in) > 0 ? in->buf[size_t(in->pos++)] : -1;
}

static int32_t readInto(VM& vm, Bais* in, Array* b, int32_t off, int32_t len) {
    checkRange(vm, b, off, len);
    int64_t left = remaining(in);
    if (left == 0) return -1;
    int32_t n = int32_t(std::min<int64_t>(len, left));
    std::memcpy(b->data() + off, in->buf.data() + in->pos, size_t(n));
    in->pos += n;
    return n;
}

static void InputStream_read_array(VM& vm, Value* args, Value* result) {
    Bais* in = inputOf(vm, args[0].ref);
    Array* b = nonNull<Array>(vm, args[1].ref);
    result->i = readInto(vm, in, b, 0, b->length);
}

static void InputStream_read_range(VM& vm, Value* args, Value* result) {
    Bais* in = inputOf(vm, args[0].ref);
    result->i = readInto(vm, in, nonNull<Array>(vm, args[1].ref), args[2].i, args[3].i);
}

static void InputStream_skip(VM& vm, Value* args, Value* result) {
    Bais* in = inputOf(vm, args[0].ref);
    int64_t n = args[1].j;
    int64_t k = n <= 0 ? 0 : std::min(n, remaining(in));
    in->pos += k;
    result->j = k;
}

static void ByteArrayInputStream_available(VM& vm, Value* args, Value* result) {
    result->i = int32_t(remaining(nonNull<Bais>(vm, args[0].ref)));
}

static void Stream_close(VM&, Value*, Value*) {}

static void DataInputStream_init(VM& vm, Value* args, Value*) { nonNull<Dis>(vm, args[0].ref)->inner = args[1].ref; }

static const uint8_t* take(VM& vm, Bais* in, int64_t n) {
    if (remaining(in) < n) vm.throwNew(kEOF, "");
    const uint8_t* p = in->buf.data() + in->pos;
    in->pos += n;
    return p;
}

static void DataInputStream_readByte(VM& vm, Value* args, Value* result) {
    result->i = int8_t(*take(vm, inputOf(vm, args[0].ref), 1));
}

static void DataInputStream_readShort(VM& vm, Value* args, Value* result) {
    const uint8_t* p = take(vm, inputOf(vm, args[0].ref), 2);
    result->i = int16_t(uint16_t(p[0] << 8 | p[1]));
}

static void DataInputStream_readInt(VM& vm, Value* args, Value* result) {
    const uint8_t* p = take(vm, inputOf(vm, args[0].ref), 4);
    result->i = int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

static void DataInputStream_readFully(VM& vm, Value* args, Value*) {
    Bais* in = inputOf(vm, args[0].ref);
    Array* b = nonNull<Array>(vm, args[1].ref);
    std::memcpy(b->data(), take(vm, in, b->length), size_t(b->length));
}

static void DataInputStream_readUTF(VM& vm, Value* args, Value* result) {
    Bais* in = inputOf(vm, args[0].ref);
    const uint8_t* c = take(vm, in, 2);
    int64_t n = c[0] << 8 | c[1];
    const uint8_t* p = take(vm, in, n);  // the count stays consumed when this throws
    result->ref = vm.newStr(fromUtf8(p, size_t(n)));
}

static void DataInputStream_reset(VM& vm, Value* args, Value*) { inputOf(vm, args[0].ref)->pos = 0; }

// ---- output

static void append(Baos* out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out->buf.insert(out->buf.end(), b, b + n);
}

static void OutputStream_write(VM& vm, Value* args, Value*) { outputOf(vm, args[0].ref)->buf.push_back(uint8_t(args[1].i)); }

static void OutputStream_write_array(VM& vm, Value* args, Value*) {
    Baos* out = outputOf(vm, args[0].ref);
    Array* b = nonNull<Array>(vm, args[1].ref);
    append(out, b->data(), size_t(b->length));
}

static void OutputStream_write_range(VM& vm, Value* args, Value*) {
    Baos* out = outputOf(vm, args[0].ref);
    Array* b = nonNull<Array>(vm, args[1].ref);
    checkRange(vm, b, args[2].i, args[3].i);
    append(out, b->data() + args[2].i, size_t(args[3].i));
}

static void ByteArrayOutputStream_init(VM& vm, Value* args, Value*) { nonNull(vm, args[0].ref); }

static void ByteArrayOutputStream_toByteArray(VM& vm, Value* args, Value* result) {
    Baos* out = outputOf(vm, args[0].ref);
    Array* a = vm.newArray('B', int32_t(out->buf.size()));
    std::memcpy(a->data(), out->buf.data(), out->buf.size());
    result->ref = a;
}

static void ByteArrayOutputStream_reset(VM& vm, Value* args, Value*) { outputOf(vm, args[0].ref)->buf.clear(); }

static void ByteArrayOutputStream_size(VM& vm, Value* args, Value* result) {
    result->i = int32_t(outputOf(vm, args[0].ref)->buf.size());
}

static void DataOutputStream_init(VM& vm, Value* args, Value*) { nonNull<Dos>(vm, args[0].ref)->inner = args[1].ref; }

static void DataOutputStream_writeBoolean(VM& vm, Value* args, Value*) {
    outputOf(vm, args[0].ref)->buf.push_back(args[1].i != 0 ? 1 : 0);
}

static void DataOutputStream_writeShort(VM& vm, Value* args, Value*) {
    uint8_t b[2] = {uint8_t(args[1].i >> 8), uint8_t(args[1].i)};
    append(outputOf(vm, args[0].ref), b, 2);
}

static void DataOutputStream_writeInt(VM& vm, Value* args, Value*) {
    uint32_t v = uint32_t(args[1].i);
    uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    append(outputOf(vm, args[0].ref), b, 4);
}

static void DataOutputStream_writeUTF(VM& vm, Value* args, Value*) {
    Baos* out = outputOf(vm, args[0].ref);
    std::string u = toUtf8(nonNull<Str>(vm, args[1].ref)->s);
    if (u.size() > 65535) {
        // UTFDataFormatException is no built-in class. Raising a class that
        // cannot be loaded would end the whole run, so without a class file
        // for it the error goes out as its superclass, which the program's
        // IOException handlers catch all the same.
        const char* cls = vm.findClass("java/io/UTFDataFormatException") ? "java/io/UTFDataFormatException"
                                                                          : "java/io/IOException";
        vm.throwNew(cls, "");
    }
    uint8_t n[2] = {uint8_t(u.size() >> 8), uint8_t(u.size())};
    append(out, n, 2);
    append(out, u.data(), u.size());
}

static const NativeEntry kIoNatives[] = {
    {"java/io/InputStream.read:()I", InputStream_read},
    {"java/io/InputStream.read:([B)I", InputStream_read_array},
    {"java/io/InputStream.skip:(J)J", InputStream_skip},
    {"java/io/InputStream.close:()V", Stream_close},
    {"java/io/ByteArrayInputStream.<init>:([B)V", ByteArrayInputStream_init},
    {"java/io/ByteArrayInputStream.read:()I", InputStream_read},
    {"java/io/ByteArrayInputStream.read:([BII)I", InputStream_read_range},
    {"java/io/ByteArrayInputStream.available:()I", ByteArrayInputStream_available},
    {"java/io/ByteArrayInputStream.close:()V", Stream_close},
    {"java/io/DataInputStream.<init>:(Ljava/io/InputStream;)V", DataInputStream_init},
    {"java/io/DataInputStream.readByte:()B", DataInputStream_readByte},
    {"java/io/DataInputStream.readShort:()S", DataInputStream_readShort},
    {"java/io/DataInputStream.readInt:()I", DataInputStream_readInt},
    {"java/io/DataInputStream.readUTF:()Ljava/lang/String;", DataInputStream_readUTF},
    {"java/io/DataInputStream.readFully:([B)V", DataInputStream_readFully},
    {"java/io/DataInputStream.read:([B)I", InputStream_read_array},
    {"java/io/DataInputStream.read:([BII)I", InputStream_read_range},
    {"java/io/DataInputStream.reset:()V", DataInputStream_reset},
    {"java/io/DataInputStream.skip:(J)J", InputStream_skip},
    {"java/io/DataInputStream.close:()V", Stream_close},
    {"java/io/OutputStream.write:(I)V", OutputStream_write},
    {"java/io/OutputStream.write:([B)V", OutputStream_write_array},
    {"java/io/OutputStream.write:([BII)V", OutputStream_write_range},
    {"java/io/OutputStream.close:()V", Stream_close},
    {"java/io/OutputStream.flush:()V", Stream_close},
    {"java/io/ByteArrayOutputStream.<init>:()V", ByteArrayOutputStream_init},
    {"java/io/ByteArrayOutputStream.write:(I)V", OutputStream_write},
    {"java/io/ByteArrayOutputStream.write:([B)V", OutputStream_write_array},
    {"java/io/ByteArrayOutputStream.write:([BII)V", OutputStream_write_range},
    {"java/io/ByteArrayOutputStream.toByteArray:()[B", ByteArrayOutputStream_toByteArray},
    {"java/io/ByteArrayOutputStream.reset:()V", ByteArrayOutputStream_reset},
    {"java/io/ByteArrayOutputStream.size:()I", ByteArrayOutputStream_size},
    {"java/io/ByteArrayOutputStream.close:()V", Stream_close},
    {"java/io/ByteArrayOutputStream.flush:()V", Stream_close},
    {"java/io/DataOutputStream.<init>:(Ljava/io/OutputStream;)V", DataOutputStream_init},
    {"java/io/DataOutputStream.writeByte:(I)V", OutputStream_write},
    {"java/io/DataOutputStream.writeShort:(I)V", DataOutputStream_writeShort},
    {"java/io/DataOutputStream.writeChar:(I)V", DataOutputStream_writeShort},
    {"java/io/DataOutputStream.writeInt:(I)V", DataOutputStream_writeInt},
    {"java/io/DataOutputStream.writeBoolean:(Z)V", DataOutputStream_writeBoolean},
    {"java/io/DataOutputStream.writeUTF:(Ljava/lang/String;)V", DataOutputStream_writeUTF},
    {"java/io/DataOutputStream.close:()V", Stream_close},
    {"java/io/DataOutputStream.flush:()V", Stream_close},
    {"java/io/DataOutputStream.write:(I)V", OutputStream_write},
    {"java/io/DataOutputStream.write:([B)V", OutputStream_write_array},
    {"java/io/DataOutputStream.write:([BII)V", OutputStream_write_range},
};

void registerJavaIo(VM& vm) { registerTable(vm, kIoNatives); }

}  // namespace zr
