// java/lang/Float, Double and the float/double half of Math: bit
// conversions, Java's decimal text of a float or double, and its parser.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "natives/natives.h"

namespace zr {

namespace {

// ---- Java's decimal text of a float or double
//
// Programs print what the JDK prints, which is not always the shortest
// text that reads back: its digit generator stops on a symmetric interval
// around the value, integers up to 2^62 are printed exactly (rounded to
// the digits that the value's precision carries), and the last digit is
// rounded by the remainder. This follows that generator step by step:
// exact arithmetic on B/S with M half an ulp, in 32-bit, 64-bit or big
// integers depending on the sizes involved, as the JDK does (the paths
// differ in one comparison).

// Non-negative big integer, 32-bit limbs, least significant first.
struct Big {
    std::vector<uint32_t> w;

    static Big pow52(int p5, int p2, uint64_t factor = 1) {
        Big b;
        b.w = {uint32_t(factor), uint32_t(factor >> 32)};
        for (int i = 0; i < p5; i++) b.mulSmall(5);
        b.shiftLeft(p2);
        b.trim();
        return b;
    }
    void trim() {
        while (!w.empty() && w.back() == 0) w.pop_back();
    }
    void mulSmall(uint32_t k) {
        uint64_t carry = 0;
        for (uint32_t& x : w) {
            uint64_t v = uint64_t(x) * k + carry;
            x = uint32_t(v);
            carry = v >> 32;
        }
        if (carry) w.push_back(uint32_t(carry));
    }
    void shiftLeft(int n) {
        if (n <= 0) return;
        w.insert(w.begin(), size_t(n / 32), 0u);
        const int r = n % 32;
        if (!r) return;
        uint32_t carry = 0;
        for (uint32_t& x : w) {
            uint32_t next = x >> (32 - r);
            x = x << r | carry;
            carry = next;
        }
        if (carry) w.push_back(carry);
    }
    static int cmp(const Big& a, const Big& b) {
        if (a.w.size() != b.w.size()) return a.w.size() < b.w.size() ? -1 : 1;
        for (size_t i = a.w.size(); i-- > 0;)
            if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
        return 0;
    }
    void sub(const Big& b) {  // *this >= b
        int64_t borrow = 0;
        for (size_t i = 0; i < w.size(); i++) {
            int64_t v = int64_t(w[i]) - (i < b.w.size() ? b.w[i] : 0) - borrow;
            borrow = v < 0;
            w[i] = uint32_t(v + (borrow << 32));
        }
        trim();
    }
    static Big add(const Big& a, const Big& b) {
        Big r;
        uint64_t carry = 0;
        for (size_t i = 0; i < std::max(a.w.size(), b.w.size()); i++) {
            uint64_t v = carry + (i < a.w.size() ? a.w[i] : 0) + (i < b.w.size() ? b.w[i] : 0);
            r.w.push_back(uint32_t(v));
            carry = v >> 32;
        }
        if (carry) r.w.push_back(uint32_t(carry));
        return r;
    }
    // q = this / s (a single digit here), then this = 10 * (this % s).
    int quoRemTimes10(const Big& s) {
        int q = 0;
        while (cmp(*this, s) >= 0) {
            sub(s);
            q++;
        }
        mulSmall(10);
        trim();
        return q;
    }
};

struct Digits {
    char d[32];
    int n = 0;
    int first = 0;
    int decExponent = 0;  // value = 0.d1d2… × 10^decExponent

    void roundUp() {
        int i = first + n - 1;
        char q = d[i];
        if (q == '9') {
            while (q == '9' && i > first) {
                d[i] = '0';
                q = d[--i];
            }
            if (q == '9') {  // carry out of the first digit: 1000…, one more decade
                decExponent += 1;
                d[first] = '1';
                return;
            }
        }
        d[i] = char(q + 1);
    }
};

int bitLength(uint64_t v) { return v ? 64 - __builtin_clzll(v) : 0; }

uint64_t pow5(int i) {
    uint64_t r = 1;
    while (i-- > 0) r *= 5;
    return r;
}

// Bits of 5^i for the table's range, 3 per power beyond it.
int bitsOfPow5(int i) { return i < 27 ? bitLength(pow5(i)) : i * 3; }

// Digits of an integer value (trailing zeros dropped), the lowest
// `insignificant` decimal places rounded away first.
void longDigits(Digits& out, int64_t value, int insignificant) {
    int decExponent = 0;
    if (insignificant) {
        const int64_t p10 = int64_t(pow5(insignificant)) << insignificant;
        const int64_t residue = value % p10;
        value /= p10;
        decExponent += insignificant;
        if (residue >= (p10 >> 1)) value++;
    }
    int at = int(sizeof out.d) - 1;
    int c = int(value % 10);
    value /= 10;
    while (c == 0) {
        decExponent++;
        c = int(value % 10);
        value /= 10;
    }
    while (value != 0) {
        out.d[at--] = char('0' + c);
        decExponent++;
        c = int(value % 10);
        value /= 10;
    }
    out.d[at] = char('0' + c);
    out.decExponent = decExponent + 1;
    out.first = at;
    out.n = int(sizeof out.d) - at;
}

int estimateDecExp(uint64_t fractBits, int binExp) {
    uint64_t bits = 0x3FF0000000000000ULL | (fractBits & 0x000FFFFFFFFFFFFFULL);
    double d2;
    std::memcpy(&d2, &bits, 8);
    const double d = (d2 - 1.5) * 0.289529654 + 0.176091259 + double(binExp) * 0.301029995663981;
    return int(std::floor(d));
}

// fractBits: the significand with its leading one at bit 52; the value is
// fractBits × 2^(binExp − 52); nSignificantBits: its precision.
void dtoa(Digits& out, int binExp, uint64_t fractBits, int nSignificantBits) {
    const int tailZeros = __builtin_ctzll(fractBits);
    const int nFractBits = 53 - tailZeros;
    const int nTinyBits = std::max(0, nFractBits - binExp - 1);
    if (binExp <= 62 && binExp >= -21 && nTinyBits == 0) {
        // An integer that fits a long: its exact digits, less those beyond
        // what the significand can tell apart.
        static const int kInsignificant[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6,
                                             6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 11, 11, 11};
        const int p2 = binExp - nSignificantBits - 1;
        const int insignificant = binExp > nSignificantBits && p2 > 1 && p2 < 40 ? kInsignificant[p2] : 0;
        fractBits = binExp >= 52 ? fractBits << (binExp - 52) : fractBits >> (52 - binExp);
        longDigits(out, int64_t(fractBits), insignificant);
        return;
    }
    int decExp = estimateDecExp(fractBits, binExp);
    const int B5 = std::max(0, -decExp);
    int B2 = B5 + nTinyBits + binExp;
    const int S5 = std::max(0, decExp);
    int S2 = S5 + nTinyBits;
    const int M5 = B5;
    int M2 = B2 - nSignificantBits;
    fractBits >>= tailZeros;
    B2 -= nFractBits - 1;
    const int common2 = std::min(B2, S2);
    B2 -= common2;
    S2 -= common2;
    M2 -= common2;
    if (nFractBits == 1) M2 -= 1;  // a power of two: the gap below is half as wide
    if (M2 < 0) {
        B2 -= M2;
        S2 -= M2;
        M2 = 0;
    }
    const int bBits = nFractBits + B2 + bitsOfPow5(B5);
    const int tenSBits = S2 + 1 + bitsOfPow5(S5 + 1);
    int n = 0;
    bool low, high;
    int lowDigitDifference = 0;
    // At least two digits when the text is in E-form.
    auto needsTwo = [&] { return decExp < -3 || decExp >= 8; };
    if (bBits < 64 && tenSBits < 64) {
        // 32- or 64-bit arithmetic that wraps like Java's int or long.
        const bool narrow = bBits < 32 && tenSBits < 32;
        auto wrap = [&](uint64_t v) -> int64_t { return narrow ? int64_t(int32_t(uint32_t(v))) : int64_t(v); };
        int64_t b = wrap((fractBits * pow5(B5)) << B2);
        const int64_t s = wrap(pow5(S5) << S2);
        int64_t m = wrap(pow5(M5) << M2);
        const int64_t tens = wrap(uint64_t(s) * 10);
        int q = int(b / s);
        b = wrap(uint64_t(b % s) * 10);
        m = wrap(uint64_t(m) * 10);
        low = b < m;
        high = wrap(uint64_t(b) + uint64_t(m)) > tens;
        if (q == 0 && !high) decExp--;
        else out.d[n++] = char('0' + q);
        if (needsTwo()) high = low = false;
        while (!low && !high) {
            q = int(b / s);
            b = wrap(uint64_t(b % s) * 10);
            m = wrap(uint64_t(m) * 10);
            if (m > 0) {
                low = b < m;
                high = wrap(uint64_t(b) + uint64_t(m)) > tens;
            } else {  // m overflowed: certainly past both bounds
                low = high = true;
            }
            out.d[n++] = char('0' + q);
        }
        const int64_t diff = wrap(uint64_t(wrap(uint64_t(b) << 1)) - uint64_t(tens));
        lowDigitDifference = diff < 0 ? -1 : diff > 0 ? 1 : 0;
    } else {
        Big bv = Big::pow52(B5, B2, fractBits);
        const Big sv = Big::pow52(S5, S2);
        Big mv = Big::pow52(M5 + 1, M2 + 1);
        const Big tenS = Big::pow52(S5 + 1, S2 + 1);
        int q = bv.quoRemTimes10(sv);
        low = Big::cmp(bv, mv) < 0;
        high = Big::cmp(Big::add(bv, mv), tenS) >= 0;
        if (q == 0 && !high) decExp--;
        else out.d[n++] = char('0' + q);
        if (needsTwo()) high = low = false;
        while (!low && !high) {
            q = bv.quoRemTimes10(sv);
            mv.mulSmall(10);
            low = Big::cmp(bv, mv) < 0;
            high = Big::cmp(Big::add(bv, mv), tenS) >= 0;
            out.d[n++] = char('0' + q);
        }
        if (high && low) {
            bv.shiftLeft(1);
            lowDigitDifference = Big::cmp(bv, tenS);
        }
    }
    out.decExponent = decExp + 1;
    out.first = 0;
    out.n = n;
    if (high) {
        if (!low) out.roundUp();
        else if (lowDigitDifference > 0 || (lowDigitDifference == 0 && (out.d[n - 1] & 1))) out.roundUp();
    }
}

std::string layout(bool negative, const Digits& g) {
    std::string r = negative ? "-" : "";
    const char* d = g.d + g.first;
    const int n = g.n, e = g.decExponent;
    if (e > 0 && e < 8) {
        const int whole = std::min(n, e);
        r.append(d, size_t(whole));
        if (whole < e) r.append(size_t(e - whole), '0').append(".0");
        else r += "." + (whole < n ? std::string(d + whole, size_t(n - whole)) : "0");
    } else if (e <= 0 && e > -3) {
        r += "0." + std::string(size_t(-e), '0') + std::string(d, size_t(n));
    } else {
        r += d[0];
        r += "." + (n > 1 ? std::string(d + 1, size_t(n - 1)) : "0");
        r += "E" + std::to_string(e - 1);
    }
    return r;
}

// Splits a float or double into what dtoa takes: the significand with its
// leading one at bit 52, the binary exponent and the precision (less for a
// subnormal, counted as the JDK counts it).
template <class F>
std::string javaText(F x) {
    constexpr int kWidth = 8 * sizeof(F);
    constexpr int kFract = std::numeric_limits<F>::digits - 1;  // stored significand bits
    constexpr int kExpMax = (1 << (kWidth - 1 - kFract)) - 1;
    std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t> raw;
    std::memcpy(&raw, &x, sizeof raw);
    const uint64_t bits = raw;
    const bool negative = bits >> (kWidth - 1);
    uint64_t fract = bits & ((uint64_t(1) << kFract) - 1);
    int binExp = int(bits >> kFract) & kExpMax;
    if (binExp == kExpMax) return fract ? "NaN" : negative ? "-Infinity" : "Infinity";
    int nSignificantBits = kFract + 1;
    if (binExp == 0) {
        if (fract == 0) return negative ? "-0.0" : "0.0";
        const int lz = __builtin_clzll(fract) - (64 - kWidth);  // within the type's width
        const int shift = lz - (kWidth - 1 - kFract);
        fract <<= shift;
        binExp = 1 - shift;
        nSignificantBits = kWidth - lz;
    } else {
        fract |= uint64_t(1) << kFract;
    }
    Digits g;
    dtoa(g, binExp - kExpMax / 2, fract << (52 - kFract), nSignificantBits);
    return layout(negative, g);
}

bool isDigit(char16_t c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Java's floating-point literal syntax as the parse methods accept it:
// surrounding characters up to the space are ignored; an optional sign;
// NaN, Infinity, a decimal or a hexadecimal (0x…p…) number; an optional
// f, F, d or D at the end. Returns the text to hand to strtod, or an empty
// string when the text is not a number.
std::string numberSyntax(const std::u16string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= u' ') b++;
    while (e > b && s[e - 1] <= u' ') e--;
    std::string out;
    size_t i = b;
    if (i < e && (s[i] == u'+' || s[i] == u'-')) out += char(s[i++]);
    const std::u16string rest = s.substr(i, e - i);
    if (rest == u"NaN") return "NAN";
    if (rest == u"Infinity") return out + "INF";
    const bool hex = e - i > 2 && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X');
    if (hex) {
        out += "0x";
        i += 2;
    }
    size_t mantissaDigits = 0;
    while (i < e && isDigit(s[i], hex)) out += char(s[i++]), mantissaDigits++;
    if (i < e && s[i] == u'.') {
        out += '.';
        i++;
        while (i < e && isDigit(s[i], hex)) out += char(s[i++]), mantissaDigits++;
    }
    if (mantissaDigits == 0) return "";
    const char16_t expMark = hex ? u'p' : u'e';
    if (i < e && (s[i] == expMark || s[i] == expMark - 32)) {
        out += char(expMark);
        i++;
        if (i < e && (s[i] == u'+' || s[i] == u'-')) out += char(s[i++]);
        size_t expDigits = 0;
        while (i < e && isDigit(s[i], false)) out += char(s[i++]), expDigits++;
        if (expDigits == 0) return "";
    } else if (hex) {
        return "";  // a hexadecimal number needs its binary exponent
    }
    if (i < e && (s[i] == u'f' || s[i] == u'F' || s[i] == u'd' || s[i] == u'D')) i++;
    return i == e ? out : "";
}

// The number in a Java string, rounded once to F; NumberFormatException
// for anything else, NullPointerException for null.
template <class F>
F parseNumber(VM& vm, Object* o) {
    Str* s = asStr(nonNull(vm, o));
    const std::string text = numberSyntax(s->s);
    if (text.empty()) vm.throwNew("java/lang/NumberFormatException", toUtf8(s->s));
    if constexpr (sizeof(F) == 4) return std::strtof(text.c_str(), nullptr);
    else return std::strtod(text.c_str(), nullptr);
}

// Math.min and max of floats: NaN wins, and -0.0 is below 0.0.
template <class F>
F javaMin(F a, F b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<F>::quiet_NaN();
    if (a == b) return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

template <class F>
F javaMax(F a, F b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<F>::quiet_NaN();
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

constexpr int32_t kCanonicalFloatNaN = 0x7fc00000;
constexpr int64_t kCanonicalDoubleNaN = 0x7ff8000000000000LL;

void Float_floatToIntBits(VM&, Value* args, Value* result) {
    result->i = std::isnan(args[0].f) ? kCanonicalFloatNaN : args[0].i;
}
void Float_intBitsToFloat(VM&, Value* args, Value* result) { result->i = args[0].i; }
void Float_isNaN(VM&, Value* args, Value* result) { result->i = std::isnan(args[0].f); }
void Float_isInfinite(VM&, Value* args, Value* result) { result->i = std::isinf(args[0].f); }
void Float_parseFloat(VM& vm, Value* args, Value* result) { result->f = parseNumber<float>(vm, args[0].ref); }
void Float_toString(VM& vm, Value* args, Value* result) { result->ref = vm.newStrUtf8(javaText(args[0].f)); }

void Double_doubleToLongBits(VM&, Value* args, Value* result) {
    result->j = std::isnan(args[0].d) ? kCanonicalDoubleNaN : args[0].j;
}
void Double_longBitsToDouble(VM&, Value* args, Value* result) { result->j = args[0].j; }
void Double_isNaN(VM&, Value* args, Value* result) { result->i = std::isnan(args[0].d); }
void Double_isInfinite(VM&, Value* args, Value* result) { result->i = std::isinf(args[0].d); }
void Double_parseDouble(VM& vm, Value* args, Value* result) { result->d = parseNumber<double>(vm, args[0].ref); }
void Double_toString(VM& vm, Value* args, Value* result) { result->ref = vm.newStrUtf8(javaText(args[0].d)); }

void Math_abs_float(VM&, Value* args, Value* result) { result->f = std::fabs(args[0].f); }
void Math_abs_double(VM&, Value* args, Value* result) { result->d = std::fabs(args[0].d); }
void Math_min_float(VM&, Value* args, Value* result) { result->f = javaMin(args[0].f, args[1].f); }
void Math_min_double(VM&, Value* args, Value* result) { result->d = javaMin(args[0].d, args[2].d); }
void Math_max_float(VM&, Value* args, Value* result) { result->f = javaMax(args[0].f, args[1].f); }
void Math_max_double(VM&, Value* args, Value* result) { result->d = javaMax(args[0].d, args[2].d); }
// Correctly rounded in IEEE arithmetic, so the same everywhere.
void Math_sqrt(VM&, Value* args, Value* result) { result->d = std::sqrt(args[0].d); }
void Math_floor(VM&, Value* args, Value* result) { result->d = std::floor(args[0].d); }
void Math_ceil(VM&, Value* args, Value* result) { result->d = std::ceil(args[0].d); }

const NativeEntry kFloatNatives[] = {
    {"java/lang/Float.floatToIntBits:(F)I", Float_floatToIntBits},
    {"java/lang/Float.intBitsToFloat:(I)F", Float_intBitsToFloat},
    {"java/lang/Float.isNaN:(F)Z", Float_isNaN},
    {"java/lang/Float.isInfinite:(F)Z", Float_isInfinite},
    {"java/lang/Float.parseFloat:(Ljava/lang/String;)F", Float_parseFloat},
    {"java/lang/Float.toString:(F)Ljava/lang/String;", Float_toString},
    {"java/lang/Double.doubleToLongBits:(D)J", Double_doubleToLongBits},
    {"java/lang/Double.longBitsToDouble:(J)D", Double_longBitsToDouble},
    {"java/lang/Double.isNaN:(D)Z", Double_isNaN},
    {"java/lang/Double.isInfinite:(D)Z", Double_isInfinite},
    {"java/lang/Double.parseDouble:(Ljava/lang/String;)D", Double_parseDouble},
    {"java/lang/Double.toString:(D)Ljava/lang/String;", Double_toString},
    {"java/lang/Math.abs:(F)F", Math_abs_float},
    {"java/lang/Math.abs:(D)D", Math_abs_double},
    {"java/lang/Math.min:(FF)F", Math_min_float},
    {"java/lang/Math.min:(DD)D", Math_min_double},
    {"java/lang/Math.max:(FF)F", Math_max_float},
    {"java/lang/Math.max:(DD)D", Math_max_double},
    {"java/lang/Math.sqrt:(D)D", Math_sqrt},
    {"java/lang/Math.floor:(D)D", Math_floor},
    {"java/lang/Math.ceil:(D)D", Math_ceil},
};

}  // namespace

std::string javaFloatText(float x) { return javaText<float>(x); }
std::string javaDoubleText(double x) { return javaText<double>(x); }

void registerJavaLangFloat(VM& vm) { registerTable(vm, kFloatNatives); }

}  // namespace zr
