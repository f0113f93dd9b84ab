// Loop conditions on two int locals and sums stored to a local, in every
// shape javac writes them (short and long local forms), for every compare.
public class Fused {
    // a, b in locals 0 and 1 (short forms); x, y beyond 3 (long forms).
    public static int compares(int a, int b) {
        int p = 0, q = 0;
        int x = a, y = b;
        int bits = 0;
        if (a == b) bits |= 1;
        if (a != b) bits |= 2;
        if (a < b) bits |= 4;
        if (a >= b) bits |= 8;
        if (a > b) bits |= 16;
        if (a <= b) bits |= 32;
        if (x == y) bits |= 64;
        if (x != y) bits |= 128;
        if (x < y) bits |= 256;
        if (x >= y) bits |= 512;
        if (x > y) bits |= 1024;
        if (x <= y) bits |= 2048;
        if (a < y) bits |= 4096;
        if (x < b) bits |= 8192;
        return bits + p + q;
    }

    public static int sums(int n) {
        int a = 3, b = 5;
        int s = 0, t = 0;
        for (int i = 0; i < n; i++) {
            s = s + i;      // long-form locals
            a = a + b;      // short forms
            t = i + s;
            b = a + i;
        }
        return s * 7 + t * 3 + a + b;
    }
}
