// Int elements at computed indexes (a[i + 1], a[j - gap], a[i - k]) and
// elements compared with an int local under each condition, as the loader
// decodes them into runs; out-of-range and null arrays inside such runs.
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
        int[] b = new int[64];
        for (int k = 0; k < b.length; k++) b[k] = a[k * 3];
        sort(b);
        int h = 0;
        for (int k = 0; k < b.length; k++) h = h * 31 + b[k];
        System.out.println("sorted " + h + " " + b[0] + " " + b[63]);
    }
}
