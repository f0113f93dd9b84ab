// Loops that fill an array with a constant (a[j] = 0 with j++ or j += step,
// under each loop condition, on int, byte, char, short and boolean arrays),
// as the loader decodes them into one step; where they stop: the index
// left behind, a fill that runs off the array part-way, a null array.
// Elements tested against zero (if (flags[i]), a[i] < 0) on each kind of
// array, with continue, with else, out of range and null.
public class FillsAndTests {
    static int fillInts(int[] a, int from, int to, int step) {
        int j = from;
        try {
            for (j = from; j < to; j += step) a[j] = -5;
        } catch (ArrayIndexOutOfBoundsException e) {
            return -1000 - j;
        } catch (NullPointerException e) {
            return -2000 - j;
        }
        return j;
    }

    static int fillBytes(byte[] a, int from, int to) {
        int j = from;
        try {
            for (j = from; j <= to; j++) a[j] = -128;
        } catch (ArrayIndexOutOfBoundsException e) {
            return -1000 - j;
        }
        return j;
    }

    static int fillCharsDown(char[] a, int from, int to) {
        int j = from;
        try {
            for (j = from; j >= to; j--) a[j] = 30000;
        } catch (ArrayIndexOutOfBoundsException e) {
            return -1000 - j;
        }
        return j;
    }

    static int fillShorts(short[] a, int from, int to, int step) {
        int j = from;
        try {
            for (j = from; j != to; j += step) a[j] = -300;
        } catch (ArrayIndexOutOfBoundsException e) {
            return -1000 - j;
        }
        return j;
    }

    static int fillBooleans(boolean[] a, int step) {
        int n = a.length, j;
        for (j = 0; j < n; j++) a[j] = false;
        for (j = step; j < n; j += step) a[j] = true;
        return j;
    }

    // The branch back goes to the statement before the store, not to it.
    static int fillCounted(int[] a, int n) {
        int count = 0, j;
        for (j = 0; j < n; j++) {
            count += 3;
            a[j] = 9;
        }
        return count * 1000 + j;
    }

    static int ints(int[] a) {
        int h = 0;
        for (int k = 0; k < a.length; k++) h = h * 31 + a[k];
        return h;
    }

    static int tests(int[] a, byte[] b, char[] c, short[] s, boolean[] f) {
        int bits = 0, h = 0;
        for (int i = 0; i < f.length; i++) {
            if (f[i]) continue;
            h = h * 31 + i;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] == 0) bits++;
            else bits += 2;
            if (a[i] < 0) bits += 4;
            if (a[i] >= 0) bits += 8;
            if (a[i] > 0) bits += 16;
            if (a[i] <= 0) bits += 32;
            h = h * 31 + bits;
        }
        for (int i = 0; i < b.length; i++) {
            if (b[i] < 0) h = h * 31 + 1;
            if (b[i] != 0) h = h * 31 + 2;
        }
        for (int i = 0; i < c.length; i++) {
            if (c[i] > 0) h = h * 31 + 3;
            if (c[i] == 0) continue;
            h = h * 7 + c[i];
        }
        for (int i = 0; i < s.length; i++) {
            if (s[i] >= 0) h = h * 31 + 5;
            else h = h * 31 - 5;
        }
        return h;
    }

    static String tested(int[] a, int i) {
        try {
            if (a[i] != 0) return "set";
            return "clear";
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds";
        } catch (NullPointerException e) {
            return "null";
        }
    }

    public static void main(String[] args) {
        int[] a = new int[50];
        int[][] intCases = {{0, 50, 1}, {3, 50, 7}, {10, 60, 5}, {-1, 10, 1}, {0, 0, 1}, {49, 50, 3}, {0, 50, 60}};
        for (int k = 0; k < intCases.length; k++) {
            for (int x = 0; x < a.length; x++) a[x] = x;
            int r = fillInts(a, intCases[k][0], intCases[k][1], intCases[k][2]);
            System.out.println("ints " + intCases[k][0] + " " + intCases[k][1] + " " + intCases[k][2] + ": " + r + " "
                + ints(a));
        }
        System.out.println("ints null: " + fillInts(null, 4, 10, 1));
        byte[] b = new byte[30];
        System.out.println("bytes: " + fillBytes(b, 2, 29) + " " + b[1] + " " + b[2] + " " + b[29]);
        System.out.println("bytes past: " + fillBytes(b, 0, 30) + " " + b[0]);
        char[] c = new char[30];
        System.out.println("chars: " + fillCharsDown(c, 29, 5) + " " + (int) c[29] + " " + (int) c[5] + " " + (int) c[4]);
        System.out.println("chars below: " + fillCharsDown(c, 3, -2) + " " + (int) c[0]);
        short[] s = new short[30];
        System.out.println("shorts: " + fillShorts(s, 0, 20, 4) + " " + s[0] + " " + s[16] + " " + s[17]);
        // 1, 3, ... 29, then 31: the loop never meets 10 and runs off the end
        System.out.println("shorts skip: " + fillShorts(s, 1, 10, 2) + " " + s[29]);
        boolean[] f = new boolean[100];
        System.out.println("booleans: " + fillBooleans(f, 7) + " " + f[0] + " " + f[7] + " " + f[98]);
        System.out.println("counted: " + fillCounted(a, 20) + " " + ints(a));
        int seed = 5;
        for (int x = 0; x < a.length; x++) {
            seed = seed * 1103515245 + 12345;
            a[x] = (seed >>> 28) - 8;
            b[x % b.length] = (byte) (seed >> 9);
            c[x % c.length] = (char) (x % 3 == 0 ? 0 : seed >>> 17);
            s[x % s.length] = (short) (seed >> 13);
        }
        System.out.println("tests: " + tests(a, b, c, s, f));
        System.out.println("tested: " + tested(a, 3) + " " + tested(a, 50) + " " + tested(a, -1) + " " + tested(null, 0));
    }
}
