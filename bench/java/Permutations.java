// Array kernel: every permutation of a small int array in lexicographic
// order (find the pivot, find its successor, swap, reverse the tail), each
// folded into a checksum; then Heap's algorithm over a second array.
//
//   Permutations [SCALE_PERCENT]
public class Permutations {
    static final int N = 9;
    static final int ROUNDS = 12;

    static boolean next(int[] a) {
        int i = a.length - 2;
        while (i >= 0 && a[i] >= a[i + 1]) i--;
        if (i < 0) return false;
        int j = a.length - 1;
        while (a[j] <= a[i]) j--;
        int t = a[i];
        a[i] = a[j];
        a[j] = t;
        for (int lo = i + 1, hi = a.length - 1; lo < hi; lo++, hi--) {
            t = a[lo];
            a[lo] = a[hi];
            a[hi] = t;
        }
        return true;
    }

    static int heap(int[] a, int[] c) {
        int n = a.length, check = 0;
        for (int i = 0; i < n; i++) c[i] = 0;
        int i = 1;
        while (i < n) {
            if (c[i] < i) {
                int k = (i & 1) == 0 ? 0 : c[i];
                int t = a[k];
                a[k] = a[i];
                a[i] = t;
                check = check * 31 + a[0] - a[n - 1];
                c[i]++;
                i = 1;
            } else {
                c[i] = 0;
                i++;
            }
        }
        return check;
    }

    public static void main(String[] args) {
        int rounds = ROUNDS;
        if (args.length > 0) rounds = ROUNDS * Integer.parseInt(args[0]) / 100;
        if (rounds < 1) rounds = 1;
        int[] a = new int[N];
        int[] c = new int[N];
        int check = 0;
        for (int r = 0; r < rounds; r++) {
            for (int i = 0; i < N; i++) a[i] = (i * 5 + r) % N;
            // start from the sorted order
            for (int i = 1; i < N; i++)
                for (int j = i; j > 0 && a[j - 1] > a[j]; j--) {
                    int t = a[j];
                    a[j] = a[j - 1];
                    a[j - 1] = t;
                }
            int count = 0;
            do {
                check = check * 17 + a[count % N] * a[N - 1 - count % N];
                count++;
            } while (next(a));
            check += count + heap(a, c);
        }
        System.out.println("Permutations " + check);
    }
}
