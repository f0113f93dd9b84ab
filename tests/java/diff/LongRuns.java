// long operations on locals as the loader decodes them into runs: each
// operation with another local and with a constant (long constants, shift
// counts past 63 and negative), the result pushed, stored, or combined with
// the long beneath it and stored, in the short and long local forms.
public class LongRuns {
    static final long[] SEEDS = {0L, 1L, -1L, 0x7fffffffffffffffL, 0x8000000000000000L, 88172645463325252L,
        0xcbf29ce484222325L, -123456789012345L};

    // Locals 0-3 (short forms) and beyond (long forms).
    static long pushed(long x, long y) {
        long p = x, q = y;
        long s = 0;
        s = s * 31 + (x + y);
        s = s * 31 + (x - y);
        s = s * 31 + (x * y);
        s = s * 31 + (x & y);
        s = s * 31 + (x | y);
        s = s * 31 + (x ^ y);
        s = s * 31 + (p + q) + (p - q) + (p * q) + (p & q) + (p | q) + (p ^ q);
        s = s * 31 + (x << 13) + (x >> 7) + (x >>> 7);
        s = s * 31 + (p << 63) + (p >> 64) + (p >>> 65) + (p << -1) + (p >> 200) + (p >>> -3);
        s = s * 31 + (x + 1L) + (x - 0L) + (x * 0x100000001b3L) + (x & 1L) + (x | 0x55L) + (x ^ -1L);
        return s;
    }

    static long stored(long x, long y) {
        long a = x, b = y, c;
        long far1 = x, far2 = y, far3;
        c = a + b;
        far3 = far1 - far2;
        a = a * 0xff51afd7ed558ccdL;
        far1 = far1 & far2;
        b = b | 0xf0L;
        far2 = far2 ^ far1;
        c = c << 5;
        far3 = far3 >> 33;
        a = a >>> 33;
        far1 = far1 << 70;
        return a ^ b ^ c ^ far1 ^ far2 ^ far3;
    }

    // x ^= x << k and the like: the run reaches into the long beneath it.
    static long combined(long x, long y) {
        long far = y;
        x ^= x << 13;
        x ^= x >>> 7;
        x ^= x << 17;
        x += x << 3;
        x -= x >> 2;
        x *= x | 3L;
        x &= x + 0x123456789L;
        x |= x >>> 60;
        far ^= far << 13;
        far -= far * 7L;
        far += x;
        x = y + (x ^ far);
        return x ^ far;
    }

    static long xorshift(long state, int n) {
        long s = 0;
        for (int i = 0; i < n; i++) {
            state ^= state << 13;
            state ^= state >>> 7;
            state ^= state << 17;
            s += state % 1000003L;
        }
        return s;
    }

    public static void main(String[] args) {
        long check = 0;
        for (int i = 0; i < SEEDS.length; i++) {
            for (int j = 0; j < SEEDS.length; j++) {
                long x = SEEDS[i], y = SEEDS[j];
                System.out.println(i + " " + j + ": " + pushed(x, y) + " " + stored(x, y) + " " + combined(x, y));
                check = check * 17 + pushed(y, x) + stored(y, x) + combined(y, x);
            }
        }
        System.out.println("xorshift " + xorshift(88172645463325252L, 1000) + " check " + check);
    }
}
