// Integer arithmetic in tight loops on locals only: int and long add,
// multiply, divide, remainder, shifts and logic, a gcd table and Collatz
// chains.
//
//   Arith [SCALE_PERCENT]
public class Arith {
    static final int WORK = 10000000;

    static int mix(int n) {
        int a = 1, b = 7, s = 0;
        for (int i = 1; i <= n; i++) {
            a = a * 1103515245 + 12345;
            b ^= a >>> 7;
            s += (a >> 3) % 1013 + b / ((i & 255) + 1);
            s = (s << 1) | (s >>> 31);
            s -= i * 3;
        }
        return s ^ b;
    }

    static long xorshift(int n) {
        long x = 88172645463325252L, s = 0;
        for (int i = 0; i < n; i++) {
            x ^= x << 13;
            x ^= x >>> 7;
            x ^= x << 17;
            s += x % 1000003L;
        }
        return s;
    }

    static int gcdTable(int n) {
        int s = 0;
        for (int i = 1; i <= n; i++) {
            for (int j = 1; j <= 64; j++) {
                int a = i, b = j;
                while (b != 0) {
                    int t = a % b;
                    a = b;
                    b = t;
                }
                s += a;
            }
        }
        return s;
    }

    static int collatz(int n) {
        int longest = 0, at = 0;
        for (int i = 1; i <= n; i++) {
            long x = i;
            int steps = 0;
            while (x != 1) {
                x = (x & 1) == 0 ? x >> 1 : 3 * x + 1;
                steps++;
            }
            if (steps > longest) {
                longest = steps;
                at = i;
            }
        }
        return longest * 1000003 + at;
    }

    public static void main(String[] args) {
        int n = WORK;
        if (args.length > 0) n = (int) ((long) WORK * Integer.parseInt(args[0]) / 100);
        if (n < 1) n = 1;
        int a = mix(n);
        long b = xorshift(n / 2);
        int c = gcdTable(n / 256);
        int d = collatz(n / 40);
        System.out.println("Arith " + a + " " + b + " " + c + " " + d);
    }
}
