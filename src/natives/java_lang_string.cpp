// java/lang/String and java/lang/StringBuffer on UTF-16 code units.

#include <cstring>

#include "natives/natives.h"

namespace zr {

// Class name used by the string and buffer index checks below.
static const char* const kSIOOBE = "java/lang/StringIndexOutOfBoundsException";

// Returns a reference into the receiver's UTF-16 contents, reached through nonNull; the
// constructors below write the new text through this reference.
static std::u16string& text(VM& vm, Value* args) { return nonNull<Str>(vm, args[0].ref)->s; }
static const std::u16string& strArg(VM& vm, Object* o) { return nonNull<Str>(vm, o)->s; }

// Widens each ASCII character of std::to_string into one code unit, so -42 becomes u"-42".
static std::u16string decimal(int64_t v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// ---- String

static void String_init(VM& vm, Value* args, Value*) { nonNull(vm, args[0].ref); }

static void String_init_bytes(VM& vm, Value* args, Value*) {
    std::u16string& s = text(vm, args);
    Array* a = nonNull<Array>(vm, args[1].ref);
    // The whole byte array is decoded as UTF-8 into the receiver; array length is its element
    // count.
    s = fromUtf8(a->data(), size_t(a->length));
}

static void String_init_bytes_1(VM& vm, Value* args, Value*) {
    std::u16string& s = text(vm, args);
    Array* a = nonNull<Array>(vm, args[1].ref);
    int32_t off = args[2].i, len = args[3].i;
    // The sum is taken in 64 bits so a large off plus len can't wrap around and pass the check,
    // e.g. off 1 and len INT32_MAX.
    if (off < 0 || len < 0 || int64_t(off) + len > a->length) vm.throwNew(kSIOOBE, "");
    s = fromUtf8(a->data() + off, size_t(len));
}

static void String_init_chars(VM& vm, Value* args, Value*) {
    std::u16string& s = text(vm, args);
    Array* a = nonNull<Array>(vm, args[1].ref);
    // Copies length code units straight from the char array's storage.
    s.assign(a->as<char16_t>(), size_t(a->length));
}

static void String_init_chars_1(VM& vm, Value* args, Value*) {
    std::u16string& s = text(vm, args);
    Array* a = nonNull<Array>(vm, args[1].ref);
    int32_t off = args[2].i, len = args[3].i;
    // Same 64-bit range check as the byte form, counted in chars instead of bytes.
    if (off < 0 || len < 0 || int64_t(off) + len > a->length) vm.throwNew(kSIOOBE, "");
    s.assign(a->as<char16_t>() + off, size_t(len));
}

static void String_init_string(VM& vm, Value* args, Value*) {
    std::u16string& s = text(vm, args);
    s = strArg(vm, args[1].ref);
}

// Counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts as 2.
static void String_length(VM& vm, Value* args, Value* result) { result->i = int32_t(text(vm, args).size()); }

static void String_charAt(VM& vm, Value* args, Value* result) {
    const std::u16string& s = text(vm, args);
    int32_t i = args[1].i;
    // Both a negative index and one at or past the end are rejected; the message is the index.
    if (i < 0 || size_t(i) >= s.size()) vm.throwNew(kSIOOBE, std::to_string(i));
    result->i = s[size_t(i)];
}

static void String_compareTo(VM& vm, Value* args, Value* result) {
    const std::u16string& a = text(vm, args);
    const std::u16string& b = strArg(vm, args[1].ref);
    // Only the common prefix is compared unit by unit; the first differing unit decides -1 or 1.
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        if (a[i] != b[i]) {
            result->i = a[i] < b[i] ? -1 : 1;
            return;
        }
    }
    // When one string is a prefix of the other, the length difference decides, e.g. "ab" vs "abcd"
    // gives -2.
    result->i = int32_t(a.size()) - int32_t(b.size());
}

static void String_concat(VM& vm, Value* args, Value* result) {
    // Works on a copy, so the receiver keeps its text and a new Str is returned.
    std::u16string s = text(vm, args);
    s += strArg(vm, args[1].ref);
    result->ref = vm.newStr(s);
}

static bool startsAt(const std::u16string& s, const std::u16string& p, size_t at) {
    // The size test runs first so s.size() - p.size() can't wrap as unsigned. For s "abc", p "bc",
    // at 1: 1 <= 1 and the compare matches.
    return p.size() <= s.size() && at <= s.size() - p.size() && s.compare(at, p.size(), p) == 0;
}

static void String_endsWith(VM& vm, Value* args, Value* result) {
    const std::u16string& s = text(vm, args);
    const std::u16string& p = strArg(vm, args[1].ref);
    // The pattern is tested at the offset where it would end flush with s, e.g. "lo" in "hello" at
    // 3; an empty pattern always matches.
    result->i = p.size() <= s.size() && startsAt(s, p, s.size() - p.size()) ? 1 : 0;
}

static void String_startsWith(VM& vm, Value* args, Value* result) {
    result->i = startsAt(text(vm, args), strArg(vm, args[1].ref), 0) ? 1 : 0;
}

static void String_equals(VM& vm, Value* args, Value* result) {
    Str* self = nonNull<Str>(vm, args[0].ref);
    Object* other = args[1].ref;
    // The same reference short-circuits to 1 without comparing text.
    if (other == self) {
        result->i = 1;
        return;
    }
    Str* o = asStr(other);
    // An argument that asStr does not yield as a Str, such as null, gives 0.
    result->i = o && o->s == self->s ? 1 : 0;
}

static void String_getBytes(VM& vm, Value* args, Value* result) {
    // Encodes to UTF-8, so a non-ASCII character yields more than one byte.
    std::string u = toUtf8(text(vm, args));
    Array* a = vm.newArray('B', int32_t(u.size()));
    std::memcpy(a->data(), u.data(), u.size());
    result->ref = a;
}

static void String_hashCode(VM& vm, Value* args, Value* result) {
    uint32_t h = 0;
    // Unsigned arithmetic makes overflow wrap modulo 2^32 instead of being undefined; for "ab" the
    // result is 97 * 31 + 98 = 3105.
    for (char16_t u : text(vm, args)) h = 31 * h + u;
    result->i = int32_t(h);
}

static void String_indexOf_char(VM& vm, Value* args, Value* result) {
    // The int argument is cut to 16 bits before the search; not found gives -1.
    size_t p = text(vm, args).find(char16_t(args[1].i));
    result->i = p == std::u16string::npos ? -1 : int32_t(p);
}

static void String_indexOf_string(VM& vm, Value* args, Value* result) {
    size_t p = text(vm, args).find(strArg(vm, args[1].ref));
    result->i = p == std::u16string::npos ? -1 : int32_t(p);
}

static void String_lastIndexOf(VM& vm, Value* args, Value* result) {
    // Searches from the end for the last occurrence of the code unit.
    size_t p = text(vm, args).rfind(char16_t(args[1].i));
    result->i = p == std::u16string::npos ? -1 : int32_t(p);
}

static void String_replace(VM& vm, Value* args, Value* result) {
    // Every occurrence is replaced in a copy; the receiver is left unchanged.
    std::u16string s = text(vm, args);
    char16_t from = char16_t(args[1].i), to = char16_t(args[2].i);
    for (char16_t& u : s)
        if (u == from) u = to;
    result->ref = vm.newStr(s);
}

static void String_substring(VM& vm, Value* args, Value* result) {
    const std::u16string& s = text(vm, args);
    int32_t b = args[1].i;
    // A begin equal to the length is allowed and yields an empty string.
    if (b < 0 || size_t(b) > s.size()) vm.throwNew(kSIOOBE, std::to_string(b));
    result->ref = vm.newStr(s.substr(size_t(b)));
}

static void String_substring_1(VM& vm, Value* args, Value* result) {
    const std::u16string& s = text(vm, args);
    int32_t b = args[1].i, e = args[2].i;
    // End must be at least begin and at most the length; the length taken is e - b, so "hello"
    // with 1 and 3 gives "el".
    if (b < 0 || e < b || size_t(e) > s.size()) vm.throwNew(kSIOOBE, "");
    result->ref = vm.newStr(s.substr(size_t(b), size_t(e - b)));
}

static void String_toCharArray(VM& vm, Value* args, Value* result) {
    const std::u16string& s = text(vm, args);
    Array* a = vm.newArray('C', int32_t(s.size()));
    // Each code unit is two bytes, hence the doubled byte count.
    std::memcpy(a->data(), s.data(), 2 * s.size());
    result->ref = a;
}

static void String_toLowerCase(VM& vm, Value* args, Value* result) {
    std::u16string s = text(vm, args);
    for (char16_t& u : s)
        if (u >= 'A' && u <= 'Z') u += 32;
    result->ref = vm.newStr(s);
}

static void String_toUpperCase(VM& vm, Value* args, Value* result) {
    std::u16string s = text(vm, args);
    for (char16_t& u : s)
        if (u >= 'a' && u <= 'z') u -= 32;
    result->ref = vm.newStr(s);
}

static void String_trim(VM& vm, Value* args, Value* result) {
    const std::u16string& s = text(vm, args);
    // Code units at or below 32 (space and control characters) are stripped from both ends; the
    // second loop stops at b, so an all-blank string trims to empty.
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= 32) b++;
    while (e > b && s[e - 1] <= 32) e--;
    result->ref = vm.newStr(s.substr(b, e - b));
}

static void String_valueOf_chars(VM& vm, Value* args, Value* result) {
    Array* a = nonNull<Array>(vm, args[0].ref);
    // The whole char array becomes the new string's text.
    result->ref = vm.newStr(std::u16string(a->as<char16_t>(), size_t(a->length)));
}

static void String_valueOf_int(VM& vm, Value* args, Value* result) { result->ref = vm.newStr(decimal(args[0].i)); }
static void String_valueOf_long(VM& vm, Value* args, Value* result) { result->ref = vm.newStr(decimal(args[0].j)); }
static void String_valueOf_char(VM& vm, Value* args, Value* result) {
    result->ref = vm.newStr(std::u16string(1, char16_t(args[0].i)));
}
static void String_valueOf_boolean(VM& vm, Value* args, Value* result) {
    // Any nonzero int counts as true.
    result->ref = vm.newStrUtf8(args[0].i ? "true" : "false");
}

// The argument sits in the caller's operand stack, which the collector
// scans, while its toString runs.
static void String_valueOf_object(VM& vm, Value* args, Value* result) {
    Object* o = args[0].ref;
    if (!o) {
        result->ref = vm.newStrUtf8("null");
    } else if (asStr(o)) {
        // A string argument is returned as the same reference, with no copy.
        result->ref = o;
    } else {
        // Any other object's own toString writes straight into result.
        vm.invokeVirtual(o, "toString:()Ljava/lang/String;", nullptr, 0, result);
    }
}

static void String_valueOf_float(VM& vm, Value* args, Value* result) { result->ref = vm.newStrUtf8(javaFloatText(args[0].f)); }
static void String_valueOf_double(VM& vm, Value* args, Value* result) { result->ref = vm.newStrUtf8(javaDoubleText(args[0].d)); }

// ---- StringBuffer

static std::u16string& buffer(VM& vm, Value* args) { return nonNull<SB>(vm, args[0].ref)->s; }

// Appending doubles the capacity at least, so building a long text by small
// appends stays linear.
static void grow(std::u16string& s, size_t extra) {
    // Reserves only when the current capacity is too small; with capacity 16 and size 15,
    // appending 4 reserves max(32, 19) = 32.
    if (s.size() + extra > s.capacity()) s.reserve(std::max(s.capacity() * 2, s.size() + extra));
}

// Shared tail of every append: grows the receiver's buffer, adds the text and returns the receiver
// so calls can be chained.
static void appendText(VM& vm, Value* args, Value* result, const std::u16string& t) {
    std::u16string& s = buffer(vm, args);
    grow(s, t.size());
    s += t;
    result->ref = args[0].ref;
}

static void StringBuffer_init(VM& vm, Value* args, Value*) { nonNull(vm, args[0].ref); }

static void StringBuffer_init_string(VM& vm, Value* args, Value*) {
    std::u16string& s = buffer(vm, args);
    // A null or non-string argument leaves the buffer empty.
    if (Str* init = asStr(args[1].ref)) s = init->s;
}

static void StringBuffer_append_string(VM& vm, Value* args, Value* result) {
    Str* t = asStr(args[1].ref);
    // A null string appends the four letters "null".
    appendText(vm, args, result, t ? t->s : std::u16string(u"null"));
}

static void StringBuffer_append_object(VM& vm, Value* args, Value* result) {
    // Runs nonNull on the receiver before the argument's toString can run.
    buffer(vm, args);
    Object* o = args[1].ref;
    if (!o) return appendText(vm, args, result, u"null");
    if (Str* t = asStr(o)) return appendText(vm, args, result, t->s);
    // The buffer and the argument sit in the caller's operand stack, which
    // the collector scans, while toString runs.
    Value res;
    res.ref = nullptr;
    vm.invokeVirtual(o, "toString:()Ljava/lang/String;", nullptr, 0, &res);
    Str* t = asStr(res.ref);
    // If toString gives something that is not a Str, such as null, an empty text is appended.
    appendText(vm, args, result, t ? t->s : std::u16string());
}

static void StringBuffer_append_chars(VM& vm, Value* args, Value* result) {
    // Receiver is checked before the array argument.
    buffer(vm, args);
    Array* a = nonNull<Array>(vm, args[1].ref);
    appendText(vm, args, result, std::u16string(a->as<char16_t>(), size_t(a->length)));
}

static void StringBuffer_append_char(VM& vm, Value* args, Value* result) {
    appendText(vm, args, result, std::u16string(1, char16_t(args[1].i)));
}

static void StringBuffer_append_int(VM& vm, Value* args, Value* result) {
    appendText(vm, args, result, decimal(args[1].i));
}

static void StringBuffer_append_long(VM& vm, Value* args, Value* result) {
    appendText(vm, args, result, decimal(args[1].j));
}

static void StringBuffer_append_boolean(VM& vm, Value* args, Value* result) {
    appendText(vm, args, result, args[1].i ? u"true" : u"false");
}

static void StringBuffer_append_float(VM& vm, Value* args, Value* result) {
    // The float's text comes as UTF-8 and is widened to UTF-16 before appending.
    appendText(vm, args, result, fromUtf8(javaFloatText(args[1].f)));
}

static void StringBuffer_append_double(VM& vm, Value* args, Value* result) {
    appendText(vm, args, result, fromUtf8(javaDoubleText(args[1].d)));
}

static void StringBuffer_charAt(VM& vm, Value* args, Value* result) {
    const std::u16string& s = buffer(vm, args);
    int32_t i = args[1].i;
    // Index must lie inside the current contents.
    if (i < 0 || size_t(i) >= s.size()) vm.throwNew(kSIOOBE, "");
    result->i = s[size_t(i)];
}

static void StringBuffer_setCharAt(VM& vm, Value* args, Value*) {
    std::u16string& s = buffer(vm, args);
    int32_t i = args[1].i;
    if (i < 0 || size_t(i) >= s.size()) vm.throwNew(kSIOOBE, "");
    // The int argument is cut to 16 bits when stored.
    s[size_t(i)] = char16_t(args[2].i);
}

static void StringBuffer_delete(VM& vm, Value* args, Value* result) {
    std::u16string& s = buffer(vm, args);
    int32_t b = args[1].i, e = args[2].i;
    // Begin may equal the length, which deletes nothing.
    if (b < 0 || e < b || size_t(b) > s.size()) vm.throwNew(kSIOOBE, "");
    // An end past the length is clamped, so "hello" with delete(2, 100) leaves "he".
    size_t end = std::min(size_t(e), s.size());
    s.erase(size_t(b), end - size_t(b));
    result->ref = args[0].ref;
}

static void StringBuffer_getChars(VM& vm, Value* args, Value*) {
    const std::u16string& s = buffer(vm, args);
    int32_t sb = args[1].i, se = args[2].i, db = args[4].i;
    // The source range is checked against the buffer with the string index exception.
    if (sb < 0 || se < sb || size_t(se) > s.size()) vm.throwNew(kSIOOBE, "");
    Array* dst = nonNull<Array>(vm, args[3].ref);
    // The destination is checked separately, with the array index exception and a 64-bit sum so db
    // plus count can't wrap.
    if (db < 0 || int64_t(db) + (se - sb) > dst->length) vm.throwNew("java/lang/ArrayIndexOutOfBoundsException", "");
    // Copies se - sb code units, two bytes each, to dst starting at db.
    std::memcpy(dst->as<char16_t>() + db, s.data() + sb, 2 * size_t(se - sb));
}

static void StringBuffer_length(VM& vm, Value* args, Value* result) { result->i = int32_t(buffer(vm, args).size()); }

// Copies the current contents into a new Str, so later appends don't change the returned string.
static void StringBuffer_toString(VM& vm, Value* args, Value* result) { result->ref = vm.newStr(buffer(vm, args)); }

static const NativeEntry kStringNatives[] = {
    {"java/lang/String.<init>:()V", String_init},
    {"java/lang/String.<init>:([B)V", String_init_bytes},
    {"java/lang/String.<init>:([BII)V", String_init_bytes_1},
    {"java/lang/String.<init>:([C)V", String_init_chars},
    {"java/lang/String.<init>:([CII)V", String_init_chars_1},
    {"java/lang/String.<init>:(Ljava/lang/String;)V", String_init_string},
    {"java/lang/String.charAt:(I)C", String_charAt},
    {"java/lang/String.compareTo:(Ljava/lang/String;)I", String_compareTo},
    {"java/lang/String.concat:(Ljava/lang/String;)Ljava/lang/String;", String_concat},
    {"java/lang/String.endsWith:(Ljava/lang/String;)Z", String_endsWith},
    {"java/lang/String.equals:(Ljava/lang/Object;)Z", String_equals},
    {"java/lang/String.getBytes:()[B", String_getBytes},
    {"java/lang/String.hashCode:()I", String_hashCode},
    {"java/lang/String.indexOf:(I)I", String_indexOf_char},
    {"java/lang/String.indexOf:(Ljava/lang/String;)I", String_indexOf_string},
    {"java/lang/String.lastIndexOf:(I)I", String_lastIndexOf},
    {"java/lang/String.length:()I", String_length},
    {"java/lang/String.replace:(CC)Ljava/lang/String;", String_replace},
    {"java/lang/String.startsWith:(Ljava/lang/String;)Z", String_startsWith},
    {"java/lang/String.substring:(I)Ljava/lang/String;", String_substring},
    {"java/lang/String.substring:(II)Ljava/lang/String;", String_substring_1},
    {"java/lang/String.toCharArray:()[C", String_toCharArray},
    {"java/lang/String.toLowerCase:()Ljava/lang/String;", String_toLowerCase},
    {"java/lang/String.toUpperCase:()Ljava/lang/String;", String_toUpperCase},
    {"java/lang/String.trim:()Ljava/lang/String;", String_trim},
    {"java/lang/String.valueOf:([C)Ljava/lang/String;", String_valueOf_chars},
    {"java/lang/String.valueOf:(I)Ljava/lang/String;", String_valueOf_int},
    {"java/lang/String.valueOf:(F)Ljava/lang/String;", String_valueOf_float},
    {"java/lang/String.valueOf:(J)Ljava/lang/String;", String_valueOf_long},
    {"java/lang/String.valueOf:(C)Ljava/lang/String;", String_valueOf_char},
    {"java/lang/String.valueOf:(Z)Ljava/lang/String;", String_valueOf_boolean},
    {"java/lang/String.valueOf:(Ljava/lang/Object;)Ljava/lang/String;", String_valueOf_object},
    {"java/lang/String.valueOf:(D)Ljava/lang/String;", String_valueOf_double},
    {"java/lang/StringBuffer.<init>:()V", StringBuffer_init},
    {"java/lang/StringBuffer.<init>:(Ljava/lang/String;)V", StringBuffer_init_string},
    {"java/lang/StringBuffer.append:([C)Ljava/lang/StringBuffer;", StringBuffer_append_chars},
    {"java/lang/StringBuffer.append:(C)Ljava/lang/StringBuffer;", StringBuffer_append_char},
    {"java/lang/StringBuffer.append:(I)Ljava/lang/StringBuffer;", StringBuffer_append_int},
    {"java/lang/StringBuffer.append:(J)Ljava/lang/StringBuffer;", StringBuffer_append_long},
    {"java/lang/StringBuffer.append:(F)Ljava/lang/StringBuffer;", StringBuffer_append_float},
    {"java/lang/StringBuffer.append:(Z)Ljava/lang/StringBuffer;", StringBuffer_append_boolean},
    {"java/lang/StringBuffer.append:(D)Ljava/lang/StringBuffer;", StringBuffer_append_double},
    {"java/lang/StringBuffer.append:(Ljava/lang/Object;)Ljava/lang/StringBuffer;", StringBuffer_append_object},
    {"java/lang/StringBuffer.append:(Ljava/lang/String;)Ljava/lang/StringBuffer;", StringBuffer_append_string},
    {"java/lang/StringBuffer.charAt:(I)C", StringBuffer_charAt},
    {"java/lang/StringBuffer.delete:(II)Ljava/lang/StringBuffer;", StringBuffer_delete},
    {"java/lang/StringBuffer.getChars:(II[CI)V", StringBuffer_getChars},
    {"java/lang/StringBuffer.length:()I", StringBuffer_length},
    {"java/lang/StringBuffer.setCharAt:(IC)V", StringBuffer_setCharAt},
    {"java/lang/StringBuffer.toString:()Ljava/lang/String;", StringBuffer_toString},
};

void registerJavaLangString(VM& vm) { registerTable(vm, kStringNatives); }

}  // namespace zr
