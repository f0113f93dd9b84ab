// finally blocks in every shape an older compiler turns into subroutines:
// nested, inside loops with break and continue, around returns and
// throws, overriding a return, and a finally inside another's finally.
public class FinallyBlocks {
    static StringBuffer log = new StringBuffer();

    static int returnThroughFinally(int x) {
        try {
            if (x > 2) return x * 10;
            log.append('a');
        } finally {
            log.append('f').append(x);
        }
        return -x;
    }

    static int finallyOverridesReturn(int x) {
        int r = 0;
        try {
            r = x;
            return r;
        } finally {
            if (x % 2 == 0) return r + 1000;
        }
    }

    static int nested(int x) {
        int total = 0;
        try {
            try {
                total += 1;
                if (x == 1) throw new IllegalStateException("inner " + x);
                total += 10;
            } finally {
                total += 100;
                try {
                    if (x == 2) throw new RuntimeException("in finally " + x);
                } finally {
                    total += 1000;
                }
            }
        } catch (RuntimeException e) {
            log.append('[').append(e.getMessage()).append(']');
            total += 10000;
        } finally {
            total += 100000;
        }
        return total;
    }

    static int loops(int n) {
        int acc = 0;
        for (int i = 0; i < n; i++) {
            try {
                if (i % 3 == 0) continue;
                if (i == 7) break;
                acc += i;
            } finally {
                acc += 100;
                for (int j = 0; j < 2; j++) {
                    try {
                        if (j == 1) continue;
                        acc += 1000;
                    } finally {
                        acc += 10000;
                    }
                }
            }
        }
        return acc;
    }

    static long longsAndDoubles(long a, double d) {
        long r = a;
        try {
            try {
                r += (long) d;
                if (r > 100) return r * 2;
            } finally {
                d = d * 1.5;
                r += 7;
            }
        } finally {
            r = r + (long) d;
        }
        return r;
    }

    static Object lock = new Object();

    static int synchronizedReturn(int x) {
        synchronized (lock) {
            try {
                if (x < 0) throw new IllegalArgumentException("neg");
                return x + 1;
            } finally {
                log.append('s');
            }
        }
    }

    public static void main(String[] args) {
        for (int x = 0; x < 5; x++)
            System.out.println("ret " + x + " " + returnThroughFinally(x) + " " + finallyOverridesReturn(x) + " " + nested(x));
        System.out.println("loops " + loops(5) + " " + loops(12));
        System.out.println("longs " + longsAndDoubles(3, 4.5) + " " + longsAndDoubles(99, 10.25));
        System.out.println("sync " + synchronizedReturn(4));
        try {
            synchronizedReturn(-1);
        } catch (IllegalArgumentException e) {
            System.out.println("sync threw " + e.getMessage());
        }
        System.out.println("log " + log.toString());
    }
}
