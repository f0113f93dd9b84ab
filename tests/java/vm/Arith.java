public class Arith {
    public static int div(int a, int b) { return a / b; }
    public static int rem(int a, int b) { return a % b; }
    public static long ldiv(long a, long b) { return a / b; }
    public static long lrem(long a, long b) { return a % b; }
    public static int shl(int a, int s) { return a << s; }
    public static int shr(int a, int s) { return a >> s; }
    public static int ushr(int a, int s) { return a >>> s; }
    public static long lshl(long a, int s) { return a << s; }
    public static long lshr(long a, int s) { return a >> s; }
    public static long lushr(long a, int s) { return a >>> s; }
    public static int mul(int a, int b) { return a * b; }
    public static long lmul(long a, long b) { return a * b; }
    public static int neg(int a) { return -a; }
    public static int cmp(long a, long b) { return a < b ? -1 : (a == b ? 0 : 1); }
    public static int conv(int v) { return (byte) v + (char) v + (short) v; }
    public static int l2i(long v) { return (int) v; }
    public static int iinc(int v) { v += 100; v -= 3; return v; }
}
