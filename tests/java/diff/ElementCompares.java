// Int elements at computed indexes (a[i + 1], a[j - gap], a[i - k]) and
// elements compared with an int local under each condition, stored to
// locals, set from locals, constants and other elements (a[j + 1] = a[j]),
// as the loader decodes them into runs; out-of-range and null arrays
// inside such runs, a copy's source checked before its destination (also
// at a computed source index: a[j] = a[j - gap]); dot
// products (s += x[k] * y[j]) that overflow, and that fail part-way; dot
// product loops under each condition and step, with the sum and index
// they leave behind when an element fails; two elements compared with
// each other (a[i] >= a[i + 1]) under each condition, which of the two
// fails first.
public class ElementCompares {
    static int conditions(int[] a, int i, int v) {
        int bits = 0;
        if (a[i] == v) bits |= 1;
        if (a[i] != v) bits |= 2;
        if (a[i] < v) bits |= 4;
        if (a[i] >= v) bits |= 8;
        if (a[i] > v) bits |= 16;
        if (a[i] <= v) bits |= 32;
        return bits;
    }

    static int computed(int[] a, int i, int j, int v) {
        int bits = 0;
        if (a[i + 1] > v) bits |= 1;
        if (a[i - 1] <= v) bits |= 2;
        if (a[i + j] == v) bits |= 4;
        if (a[i - j] != v) bits |= 8;
        if (a[i + 300] < v) bits |= 16;
        if (a[i - -2] >= v) bits |= 32;
        return bits + a[i + 1] * 3 + a[i - 1] * 5 + a[i + j] * 7 + a[i - j] * 11;
    }

    // Insertion sort with the compare inside its loop condition.
    static void sort(int[] a) {
        for (int i = 1; i < a.length; i++) {
            int v = a[i];
            int j = i;
            while (j >= 1 && a[j - 1] > v) {
                a[j] = a[j - 1];
                j--;
            }
            a[j] = v;
        }
    }

    static int stores(int[] a, int[] b, int i, int j) {
        int s = 0, v;
        v = a[i];
        s = s * 31 + v;
        v = a[i + 2];
        s = s * 31 + v;
        v = a[i - 1];
        s = s * 31 + v;
        v = a[i + j];
        s = s * 31 + v;
        v = a[i - j];
        s = s * 31 + v;
        a[i + 1] = s;
        a[i - 1] = -7;
        a[i + j] = 300;
        a[i - j] = v;
        a[i] = b[j];
        a[i + 1] = b[i];
        b[j - 1] = a[i];
        b[j + i] = a[j];
        // a source at a computed index, checked before the destination
        a[i] = b[j + 2];
        s = s * 31 + a[i];
        a[i] = b[i + j];
        s = s * 31 + a[i];
        b[j] = a[i - j];
        s = s * 31 + b[j];
        a[i] = b[j - 3];
        return s + a[i + 1] + a[i - 1] + b[j - 1];
    }

    static int dot(int[] x, int[] y, int from, int to, int shift) {
        int s = 0x7ffffff0;
        for (int k = from; k < to; k++) {
            int j = k + shift;
            s += x[k] * y[j];
        }
        return s;
    }

    static String dotted(int[] x, int[] y, int from, int to, int shift) {
        try {
            return "ok " + dot(x, y, from, to, shift);
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds";
        } catch (NullPointerException e) {
            return "null";
        }
    }

    static String dotLoop(int[] x, int[] y, int from, int to, int form) {
        int s = 0x7fffff00, k = from;
        try {
            switch (form) {
            case 0: for (k = from; k < to; k++) s += x[k] * y[k]; break;
            case 1: for (k = from; k <= to; k += 2) s += x[k] * y[k]; break;
            case 2: for (k = from; k >= to; k--) s += x[k] * y[k]; break;
            case 3: for (k = from; k != to; k += 3) s += x[k] * y[k]; break;
            default:
                // the branch back goes to the statement before the sum
                int turns = 0;
                for (k = from; k < to; k++) {
                    turns++;
                    s += x[k] * y[k];
                }
                s += turns << 20;
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds " + s + " " + k;
        } catch (NullPointerException e) {
            return "null " + s + " " + k;
        }
        return "ok " + s + " " + k;
    }

    static int pairs(int[] a, int[] b, int i, int j) {
        int bits = 0;
        if (a[i] == b[j]) bits |= 1;
        if (a[i] != b[j + 1]) bits |= 2;
        if (a[i - 1] < b[j]) bits |= 4;
        if (a[i + 2] >= b[j - 2]) bits |= 8;
        if (a[i] > a[i + 1]) bits |= 16;
        if (a[i + 1] <= a[i]) bits |= 32;
        return bits;
    }

    static String paired(int[] a, int[] b, int i, int j) {
        try {
            return "ok " + pairs(a, b, i, j);
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds";
        } catch (NullPointerException e) {
            return "null";
        }
    }

    static String stored(int[] a, int[] b, int i, int j) {
        try {
            return "ok " + stores(a, b, i, j);
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds";
        } catch (NullPointerException e) {
            return "null";
        }
    }

    static String outcome(int[] a, int i, int j, int v) {
        try {
            return "ok " + computed(a, i, j, v);
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds";
        } catch (NullPointerException e) {
            return "null";
        }
    }

    public static void main(String[] args) {
        int[] a = new int[400];
        int seed = 17;
        for (int k = 0; k < a.length; k++) {
            seed = seed * 1103515245 + 12345;
            a[k] = (seed >>> 16) % 50 - 25;
        }
        int check = 0;
        for (int i = 0; i < 20; i++)
            for (int v = -26; v <= 26; v += 3) check = check * 31 + conditions(a, i, v);
        System.out.println("conditions " + check);
        int[][] cases = {{5, 2, 0}, {50, 7, -3}, {1, 1, 4}, {0, 0, 0}, {99, 0, 0}, {10, 11, 0}, {10, -390, 1},
            {-1, 0, 0}, {0x7fffffff, 0, 0}, {0x80000001, 1, 0}};
        for (int k = 0; k < cases.length; k++)
            System.out.println(cases[k][0] + " " + cases[k][1] + ": " + outcome(a, cases[k][0], cases[k][1], cases[k][2]));
        System.out.println("null: " + outcome(null, 1, 1, 0));
        int[][] storeCases = {{5, 2}, {1, 1}, {30, 3}, {0, 0}, {2, 70}, {60, 1}, {3, -1}};
        for (int k = 0; k < storeCases.length; k++) {
            int[] c = new int[80];
            for (int x = 0; x < c.length; x++) c[x] = a[x * 5];
            System.out.println("stores " + storeCases[k][0] + " " + storeCases[k][1] + ": "
                + stored(c, a, storeCases[k][0], storeCases[k][1]) + " " + c[storeCases[k][0] & 63]);
        }
        System.out.println("stores null: " + stored(null, a, 1, 1) + " " + stored(a, null, 1, 1));
        int[] none = null;
        int one = 1, past = a.length;
        try {
            none[one] = a[past];
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("copy checks its source first");
        } catch (NullPointerException e) {
            System.out.println("copy checked its destination first");
        }
        try {
            none[one] = a[past + one];
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("copy checks its computed source first");
        } catch (NullPointerException e) {
            System.out.println("copy checked its destination before its computed source");
        }
        int[] big = new int[100];
        for (int k = 0; k < big.length; k++) big[k] = (k * 0x9e3779b9) ^ a[k];
        int[][] dotCases = {{0, 100, 0}, {0, 50, 50}, {10, 20, -10}, {0, 100, 1}, {0, 10, -1}, {390, 410, -300}, {5, 5, 0}};
        for (int k = 0; k < dotCases.length; k++)
            System.out.println("dot " + dotCases[k][0] + " " + dotCases[k][1] + " " + dotCases[k][2] + ": "
                + dotted(a, big, dotCases[k][0], dotCases[k][1], dotCases[k][2]));
        System.out.println("dot null: " + dotted(null, big, 0, 1, 0) + " " + dotted(a, null, 0, 1, 0) + " "
            + dotted(a, null, 400, 401, 0));
        int[][] arrays = {a, big, null};
        int[][] loopCases = {{0, 1, 0, 100, 0}, {0, 1, 0, 150, 0}, {1, 0, 0, 150, 0}, {0, 0, 390, 400, 0},
            {0, 1, 7, 7, 0}, {0, 2, 0, 5, 0}, {2, 1, 0, 5, 0}, {0, 2, 5, 5, 0}, {0, 1, 1, 99, 1}, {0, 1, 0, 100, 1},
            {1, 0, 99, 0, 2}, {1, 1, 150, 0, 2}, {0, 1, 99, -5, 2}, {0, 1, 0, 99, 3}, {0, 1, 0, 100, 3},
            {0, 1, 0, 100, 4}, {1, 0, 50, 120, 4}};
        for (int k = 0; k < loopCases.length; k++) {
            int[] c = loopCases[k];
            System.out.println("dot loop " + c[0] + " " + c[1] + " " + c[2] + " " + c[3] + " " + c[4] + ": "
                + dotLoop(arrays[c[0]], arrays[c[1]], c[2], c[3], c[4]));
        }
        int pairCheck = 0;
        for (int i = 1; i < 60; i++)
            for (int j = 2; j < 60; j += 3) pairCheck = pairCheck * 31 + pairs(a, big, i, j);
        System.out.println("pairs " + pairCheck + " " + paired(a, big, 397, 2) + " " + paired(a, big, 5, 99) + " "
            + paired(a, big, 0, 5) + " " + paired(null, big, 400, 5) + " " + paired(a, null, 400, 5) + " "
            + paired(a, null, 5, 5) + " " + paired(a, big, 398, 99));
        int[] b = new int[64];
        for (int k = 0; k < b.length; k++) b[k] = a[k * 3];
        sort(b);
        int h = 0;
        for (int k = 0; k < b.length; k++) h = h * 31 + b[k];
        System.out.println("sorted " + h + " " + b[0] + " " + b[63]);
    }
}
