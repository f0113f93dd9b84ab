// System.arraycopy over every element size, within one array in both
// directions and between arrays.
public class ArrayCopies {
    static String ints(int[] a) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < a.length; i++) sb.append(a[i]).append(i + 1 < a.length ? "," : "");
        return sb.toString();
    }

    static int[] seq(int n) {
        int[] a = new int[n];
        for (int i = 0; i < n; i++) a[i] = i;
        return a;
    }

    public static void main(String[] args) {
        int[] a = seq(8);
        System.arraycopy(a, 0, a, 1, 3);
        System.out.println("int forward " + ints(a));
        a = seq(8);
        System.arraycopy(a, 3, a, 1, 5);
        System.out.println("int backward " + ints(a));
        a = seq(8);
        System.arraycopy(a, 2, a, 2, 4);
        System.out.println("int in place " + ints(a));
        a = seq(8);
        System.arraycopy(a, 0, a, 0, 0);
        System.arraycopy(a, 8, a, 0, 0);
        System.out.println("int empty " + ints(a));
        int[] b = new int[10];
        System.arraycopy(seq(8), 0, b, 2, 8);
        System.out.println("int to other " + ints(b));

        byte[] by = {1, 2, 3, 4, 5, 6, -7};
        System.arraycopy(by, 0, by, 2, 5);
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < by.length; i++) s.append(by[i]).append(' ');
        System.out.println("byte " + s.toString());

        boolean[] bo = {true, false, false, true};
        System.arraycopy(bo, 0, bo, 1, 3);
        System.out.println("boolean " + (bo[0] ? 1 : 0) + (bo[1] ? 1 : 0) + (bo[2] ? 1 : 0) + (bo[3] ? 1 : 0));

        char[] ch = "abcdefgh".toCharArray();
        System.arraycopy(ch, 4, ch, 0, 4);
        System.out.println("char " + new String(ch));
        System.arraycopy(ch, 0, ch, 3, 5);
        System.out.println("char again " + new String(ch));

        short[] sh = {-1, 2, -3, 4};
        System.arraycopy(sh, 1, sh, 0, 3);
        System.out.println("short " + sh[0] + " " + sh[1] + " " + sh[2] + " " + sh[3]);

        long[] lo = {1L << 40, -1L, 3L, 4L};
        System.arraycopy(lo, 0, lo, 1, 3);
        System.out.println("long " + lo[0] + " " + lo[1] + " " + lo[2] + " " + lo[3]);

        String[] str = {"w", "x", "y", "z"};
        Object[] obj = new Object[6];
        System.arraycopy(str, 0, obj, 1, 4);
        System.out.println("refs " + obj[0] + " " + obj[1] + " " + obj[4] + " " + obj[5]);
        System.arraycopy(str, 1, str, 0, 3);
        System.out.println("refs overlap " + str[0] + str[1] + str[2] + str[3]);

        int[][] grid = new int[3][];
        int[][] copy = new int[3][];
        grid[0] = seq(2);
        grid[1] = seq(3);
        System.arraycopy(grid, 0, copy, 0, 3);
        System.out.println("rows shared " + (copy[1] == grid[1] ? "yes" : "no") + " " + (copy[2] == null ? "null" : "set"));

        // A ring buffer that shifts its contents with arraycopy.
        int[] ring = new int[16];
        int len = 0;
        long check = 0;
        for (int i = 0; i < 200; i++) {
            if (len == ring.length) {
                System.arraycopy(ring, 4, ring, 0, len - 4);
                len -= 4;
            }
            ring[len++] = i * 3;
            check = check * 31 + ring[len / 2];
        }
        System.out.println("ring " + len + " " + check);
    }
}
