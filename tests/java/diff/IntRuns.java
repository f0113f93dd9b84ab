// int and long operations on locals and the stack as the loader decodes
// them into runs: each operation with a local and with a constant, on a
// local or on the value already pushed, the result pushed, stored,
// combined with the value beneath and stored, or tested; divides by
// locals that may be zero, by -1 and by constants of every size; moves,
// tests and long compares; constants before a local; strided loops
// (j += step) under each condition, wrapping past the int range; loops
// bounded by constants of each size under each condition; products with
// a constant plus or minus a constant, int and long, stored or pushed;
// sums with a constant compared with a local (i + 1 < n), wrapping.
public class IntRuns {
    static final int[] SEEDS = {0, 1, -1, 2, -2, 3, 7, -7, 1013, -1013, 65536, 0x7fffffff, 0x80000000, 0x55555555,
        1103515245};
    static final int[] DIVISORS = {2, -2, 3, -3, 7, 10, -10, 100, 1013, 1024, -1024, 65537, 1000003, 0x40000000,
        0x7fffffff, 0x80000000, -0x7fffffff};

    static int shaped(int x, int y) {
        int p = x, q = y, r, s = 0;
        int far1 = x, far2 = y, far3 = 0;
        // a local and a local or a constant, stored
        r = p * q; s = s * 31 + r;
        r = p & q; s = s * 31 + r;
        far3 = far1 | far2; s = s * 31 + far3;
        r = p ^ 0x5a5a; s = s * 31 + r;
        r = p << q; s = s * 31 + r;
        r = p >> 33; s = s * 31 + r;
        r = p >>> q; s = s * 31 + r;
        r = p - 1103515245; s = s * 31 + r;
        far3 = far1 * 12345; s = s * 31 + far3;
        // combined with the value beneath: r op= (a op b)
        r = x;
        r ^= p >>> 7;
        r += p * q;
        r -= q * 3;
        r |= p << 5;
        r &= q - 1;
        r *= far1 + 1;
        s = s * 31 + r;
        // on the value pushed: ((a op k) op j) op k
        s = s * 31 + ((p * 1103515245 + 12345) ^ far2);
        s = s * 31 + (((p >> 3) & 0xff) - q) * 3;
        s = s * 31 + ((p + q) << (q & 7));
        // constants before a local
        s = s * 31 + (3 * p + 1) + (5 + q) + (0xff & p) + (0x100 | q) + (-1 ^ p);
        // one arm of a ternary stored after the other
        r = (p & 1) == 0 ? p >> 1 : 3 * p + 1;
        s = s * 31 + r;
        far3 = q > p ? far1 * 5 : far2 ^ 0x77;
        s = s * 31 + far3;
        // tested against zero
        if ((p & 1) == 0) s += 11;
        if ((q >> 4) != 0) s += 13;
        if (p * q < 0) s += 17;
        if (p - q >= 0) s += 19;
        if ((p ^ q) > 0) s += 23;
        if ((far1 | 3) <= 0) s += 29;
        return s;
    }

    // Divides by locals and constants; a zero divisor is counted.
    static int divided(int x, int y) {
        int s = 0, t;
        try {
            t = x / y;
            s = s * 31 + t;
        } catch (ArithmeticException e) {
            s += 1000;
        }
        try {
            t = x % y;
            s = s * 31 + t;
        } catch (ArithmeticException e) {
            s += 2000;
        }
        try {
            s ^= (x + 1) % y;
        } catch (ArithmeticException e) {
            s += 3000;
        }
        try {
            s -= x / (y & 3);
        } catch (ArithmeticException e) {
            s += 4000;
        }
        for (int i = 0; i < DIVISORS.length; i++) {
            int d = DIVISORS[i];
            s = s * 31 + x / d + x % d;
        }
        s = s * 31 + x / 2 + x / -2 + x / 3 + x / -3 + x / 7 + x / 10 + x / -10 + x / 100 + x / 1013;
        s = s * 31 + x % 2 + x % -2 + x % 3 + x % -3 + x % 7 + x % 10 + x % -10 + x % 100 + x % 1013;
        s = s * 31 + x / 1024 + x % 1024 + x / -1024 + x % -1024 + x / 0x40000000 + x % 0x40000000;
        s = s * 31 + x / 0x7fffffff + x % 0x7fffffff + x / 0x80000000 + x % 0x80000000 + x / -1 + x % -1 + x / 1;
        t = x / 1000003;
        s = s * 31 + t;
        t = x % 65537;
        s = s * 31 + t;
        if (x % 3 == 0) s += 7;
        if (x / 7 > 2) s += 9;
        return s;
    }

    static long longs(long x, long y, int n) {
        long p = x, q = y, r, s = 0;
        r = p + q; s = s * 31 + r;
        r = p * 0x100000001b3L; s = s * 31 + r;
        r = p << n; s = s * 31 + r;
        r = p >>> n; s = s * 31 + r;
        r = p >> 3; s = s * 31 + r;
        s = s * 31 + ((p * 31 + q) ^ (q >>> 11));
        s = s * 31 + (3L * p + 1L) + (7L & q) + (-1L ^ p);
        r = x;
        r += p % 1000003L;
        r ^= p / 10L;
        s = s * 31 + r;
        try {
            r = p / q;
            s = s * 31 + r;
        } catch (ArithmeticException e) {
            s += 1000;
        }
        try {
            s += p % q;
        } catch (ArithmeticException e) {
            s += 2000;
        }
        s = s * 31 + p / -1L + p % -1L + p / 0x8000000000000000L + p % 0x7fffffffffffffffL;
        if ((p & 1L) == 0) s += 11;
        if ((q & 0xf0L) != 0L) s += 13;
        if (p - q < 1L) s += 17;
        if (p != 1L) s += 19;
        if (p > q) s += 23;
        if (q <= -5L) s += 29;
        return s;
    }

    // Moves and tests around a loop: Euclid and Collatz.
    static int gcd(int a, int b) {
        while (b != 0) {
            int t = a % b;
            a = b;
            b = t;
        }
        return a;
    }

    static int collatz(long x) {
        int steps = 0;
        while (x != 1) {
            x = (x & 1) == 0 ? x >> 1 : 3 * x + 1;
            steps++;
        }
        return steps;
    }

    static int strided(int from, int to, int step) {
        int s = 0, n = 0;
        for (int j = from; j < to; j += step) if ((s = s * 31 + j) != 0 && ++n > 40) break;
        for (int j = from; j <= to; j += step) if ((s = s * 31 + j) != 0 && ++n > 80) break;
        for (int j = from; j > to; j += step) if ((s = s * 31 + j) != 0 && ++n > 120) break;
        for (int j = from; j >= to; j += step) if ((s = s * 31 + j) != 0 && ++n > 160) break;
        for (int j = from; j != to; j += step) if ((s = s * 31 + j) != 0 && ++n > 200) break;
        int k = from;
        do {
            s = s * 31 + k;
            k = from + step;
        } while (k == to && ++n < 240);
        return s * 7 + n;
    }

    static int bounded(int from) {
        int s = 0, j;
        for (j = from; j < 64; j++) s = s * 31 + j;
        for (j = from; j <= 5; j += 2) s = s * 31 + j;
        for (j = from; j > -3; j--) s = s * 31 + j;
        for (j = from; j >= -200; j -= 50) s = s * 31 + j;
        for (j = from; j != 1000; j++) {
            s = s * 31 + j;
            if (j > 2000) break;
        }
        for (j = from; j == 7; j++) s ^= j;
        s = s * 31 + j;
        for (j = from; j < 100000; j = j * 3 + 1) s += j;
        return s * 7 + j;
    }

    static int sums(int x, int y) {
        int bits = 0;
        if (x + 1 < y) bits |= 1;
        if (x - 3 >= y) bits |= 2;
        if (1000 + x == y) bits |= 4;
        if (x + 0x7fffffff > y) bits |= 8;
        if (x - -5 != y) bits |= 16;
        if (x + 65536 <= y) bits |= 32;
        int j = x, n = 0, step = 3 - (y & 7);
        while (n < 50) {
            n++;
            j -= step;
            if (j < y) break;
        }
        return bits * 1000 + n;
    }

    static long affine(int x, long y) {
        int a = x * 1103515245 + 12345;
        int b = 7 * x - 3;
        int c = (x * -5 + 0x7fffffff) ^ a;
        int d = x * 3 - 0x80000000;
        int e = (x * 0x10001 - 0x7fffffff) >>> 3;
        long f = 3 * y + 1;
        long g = (y * -7L - 100) ^ f;
        long h = y * 5 - 0x80000000L;
        long k = y * 6364136223846793005L + 1442695040888963407L;
        long l = (y * 0x7fffffffL + 0x7fffffffL) >> 1;
        return (((a * 31L + b) * 31 + c) * 31 + d) * 31 + e + f * 3 + g * 5 + h * 7 + k * 11 + l * 13;
    }

    public static void main(String[] args) {
        int sumCheck = 0;
        for (int i = 0; i < SEEDS.length; i++)
            for (int j = 0; j < SEEDS.length; j++) sumCheck = sumCheck * 31 + sums(SEEDS[i], SEEDS[j]);
        System.out.println("sums " + sumCheck + " " + sums(5, 6) + " " + sums(-1, 1000 - 1) + " " + sums(100, 40));
        int[] froms = {-300, -5, 0, 3, 6, 7, 63, 64, 999, 1000, 1500};
        for (int i = 0; i < froms.length; i++) System.out.println("bounded " + froms[i] + ": " + bounded(froms[i]));
        for (int i = 0; i < SEEDS.length; i++)
            System.out.println("affine " + SEEDS[i] + ": " + affine(SEEDS[i], SEEDS[i] * 0x9e3779b97f4a7c15L) + " "
                + affine(SEEDS[i], SEEDS[(i + 3) % SEEDS.length]));
        int[][] strides = {{0, 10, 3}, {10, 0, -3}, {0x7ffffff0, 0x7fffffff, 5}, {0x80000005, 0x80000000, -2},
            {5, 5, 0}, {-7, 7, 7}, {3, 3, 1}, {0, 100, 7}};
        for (int i = 0; i < strides.length; i++)
            System.out.println("strided " + strides[i][0] + " " + strides[i][1] + " " + strides[i][2] + ": "
                + strided(strides[i][0], strides[i][1], strides[i][2]));
        int check = 0;
        long lcheck = 0;
        for (int i = 0; i < SEEDS.length; i++) {
            for (int j = 0; j < SEEDS.length; j++) {
                int x = SEEDS[i], y = SEEDS[j];
                System.out.println(i + " " + j + ": " + shaped(x, y) + " " + divided(x, y) + " "
                    + longs(x * 0x9e3779b97f4a7c15L, y, j * 9 - 40));
                check = check * 17 + gcd(x, y) + shaped(y, x) + divided(y, x);
                lcheck = lcheck * 17 + longs((long) y << 32 ^ x, x, i);
            }
        }
        int steps = 0;
        for (int i = 1; i < 3000; i++) steps += collatz(i);
        System.out.println("collatz " + steps + " check " + check + " " + lcheck);
    }
}
