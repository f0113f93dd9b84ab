class Boom extends RuntimeException { int code; Boom(int c) { super("boom " + c); code = c; } }

public class Exceptions {
    static int thrower(int x) { if (x > 0) throw new Boom(x); return x; }
    static int add3(int a, int b, int c) { return a + b + c; }
    static int deep(int n) { return n == 0 ? thrower(n + 1) : deep(n - 1) + 1; }

    // The throw happens with arguments already on the caller's operand
    // stack; the handler must start from an empty stack every time.
    public static int caughtInLoop(int n) {
        int sum = 0;
        for (int i = 0; i < n; i++) {
            try {
                sum += add3(i, i * 2, thrower(i & 1));
            } catch (Boom b) {
                sum += b.code * 1000;
            }
        }
        return sum;
    }
    public static String crossFrames() {
        try { deep(20); return "no"; } catch (Boom b) { return b.getMessage(); }
    }
    public static String finallyOrder() {
        StringBuffer sb = new StringBuffer();
        try {
            try { sb.append('a'); thrower(2); } finally { sb.append('f'); }
        } catch (RuntimeException e) { sb.append('c'); }
        return sb.toString();
    }
    public static int uncaught(int x) { return thrower(x); }
    public static String builtins() {
        StringBuffer sb = new StringBuffer();
        try { int z = 0; sb.append(1 / z); } catch (ArithmeticException e) { sb.append(e.getMessage()).append(';'); }
        try { Object o = "s"; Integer[] no = null; sb.append(((Object[]) o).length); } catch (ClassCastException e) { sb.append(e.getMessage()).append(';'); }
        try { int[] a = new int[-3]; } catch (NegativeArraySizeException e) { sb.append(e.getMessage()).append(';'); }
        try { throw null; } catch (NullPointerException e) { sb.append("npe").append(';'); }
        return sb.toString();
    }
    static int depth;
    static void recurse() { depth++; recurse(); }
    public static String overflow() {
        try { recurse(); return "no"; } catch (Error e) { return "" + e.getMessage() + "@" + (depth > 1000 ? "deep" : "shallow"); }
    }
}
