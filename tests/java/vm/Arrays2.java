public class Arrays2 {
    public static int[][] multi() { return new int[2][3]; }
    public static String[][][] multi3() { return new String[2][2][]; }
    public static int[] cloned(int[] a) { return (int[]) a.clone(); }
    public static long[] longs() { long[] l = new long[3]; l[0] = -1L; l[1] = Long0(); l[2] = l[0] * 2; return l; }
    static long Long0() { return 1L << 62; }
    public static int elements() {
        byte[] b = { (byte) 200, 1 };
        char[] c = { (char) 65535, 'A' };
        short[] s = { (short) 40000, 2 };
        boolean[] z = { true, false };
        return b[0] + c[0] + s[0] + (z[0] ? 1 : 0);
    }
    public static boolean isArray(Object o) { return o instanceof int[]; }
}
