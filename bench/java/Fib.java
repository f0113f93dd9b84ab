// Recursion: the naive Fibonacci function as a static method and as an
// instance method, and Takeuchi's function.
//
//   Fib [SCALE_PERCENT]
public class Fib {
    static final int DEPTH = 32;

    static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

    int calls;

    int fibv(int n) {
        calls++;
        if (n < 2) return n;
        return fibv(n - 1) + fibv(n - 2);
    }

    static int tak(int x, int y, int z) {
        if (y >= x) return z;
        return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y));
    }

    public static void main(String[] args) {
        int depth = DEPTH;
        // each step down roughly divides the work by the golden ratio
        if (args.length > 0) {
            int pct = Integer.parseInt(args[0]);
            while (pct < 62 && depth > 10) {
                pct = pct * 1618 / 1000;
                depth--;
            }
            while (pct > 161) {
                pct = pct * 1000 / 1618;
                depth++;
            }
        }
        int a = fib(depth);
        Fib f = new Fib();
        int b = f.fibv(depth - 1);
        int c = tak(depth - 9, depth - 18, depth - 21 > 0 ? depth - 21 : 0);
        System.out.println("Fib " + a + " " + b + " " + f.calls + " " + c);
    }
}
