// Array kernel: quicksort (insertion sort on short runs), heapsort and a
// shell sort over the same pseudo-random int data, each result checked.
//
//   Sort [SCALE_PERCENT]
public class Sort {
    static final int SIZE = 40000;
    static final int ROUNDS = 16;

    static void insertion(int[] a, int lo, int hi) {
        for (int i = lo + 1; i <= hi; i++) {
            int v = a[i];
            int j = i - 1;
            while (j >= lo && a[j] > v) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = v;
        }
    }

    static void quicksort(int[] a, int lo, int hi) {
        while (hi - lo > 16) {
            int mid = (lo + hi) >>> 1;
            int p = a[mid];
            int i = lo, j = hi;
            while (i <= j) {
                while (a[i] < p) i++;
                while (a[j] > p) j--;
                if (i <= j) {
                    int t = a[i];
                    a[i] = a[j];
                    a[j] = t;
                    i++;
                    j--;
                }
            }
            // recurse into the smaller side, loop on the larger
            if (j - lo < hi - i) {
                quicksort(a, lo, j);
                lo = i;
            } else {
                quicksort(a, i, hi);
                hi = j;
            }
        }
        insertion(a, lo, hi);
    }

    static void siftDown(int[] a, int root, int end) {
        int v = a[root];
        for (;;) {
            int child = 2 * root + 1;
            if (child >= end) break;
            if (child + 1 < end && a[child + 1] > a[child]) child++;
            if (a[child] <= v) break;
            a[root] = a[child];
            root = child;
        }
        a[root] = v;
    }

    static void heapsort(int[] a) {
        int n = a.length;
        for (int i = n / 2 - 1; i >= 0; i--) siftDown(a, i, n);
        for (int end = n - 1; end > 0; end--) {
            int t = a[0];
            a[0] = a[end];
            a[end] = t;
            siftDown(a, 0, end);
        }
    }

    static void shellsort(int[] a) {
        int n = a.length;
        int gap = 1;
        while (gap < n / 3) gap = 3 * gap + 1;
        for (; gap > 0; gap /= 3) {
            for (int i = gap; i < n; i++) {
                int v = a[i];
                int j = i;
                while (j >= gap && a[j - gap] > v) {
                    a[j] = a[j - gap];
                    j -= gap;
                }
                a[j] = v;
            }
        }
    }

    static int digest(int[] a) {
        int h = 0;
        for (int i = 0; i < a.length; i++) {
            if (i > 0 && a[i - 1] > a[i]) return -1;  // not sorted
            h = h * 31 + a[i];
        }
        return h;
    }

    public static void main(String[] args) {
        int rounds = ROUNDS;
        if (args.length > 0) rounds = ROUNDS * Integer.parseInt(args[0]) / 100;
        if (rounds < 1) rounds = 1;
        int[] data = new int[SIZE];
        int[] work = new int[SIZE];
        int seed = 42;
        int check = 0;
        for (int r = 0; r < rounds; r++) {
            for (int i = 0; i < SIZE; i++) {
                seed = seed * 1664525 + 1013904223;
                data[i] = (seed >> 8) % 100000;
            }
            System.arraycopy(data, 0, work, 0, SIZE);
            quicksort(work, 0, SIZE - 1);
            int q = digest(work);
            System.arraycopy(data, 0, work, 0, SIZE);
            heapsort(work);
            int h = digest(work);
            System.arraycopy(data, 0, work, 0, SIZE);
            shellsort(work);
            int s = digest(work);
            check = check * 31 + q + 7 * h + 13 * s;
        }
        System.out.println("Sort " + check);
    }
}
