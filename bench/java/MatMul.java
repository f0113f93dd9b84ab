// Array kernel: multiplication of int matrices held as arrays of rows,
// the inner loop over a row of each operand (the transposed right-hand
// side), repeated with a feedback so no round can be skipped.
//
//   MatMul [SCALE_PERCENT]
public class MatMul {
    static final int N = 96;
    static final int ROUNDS = 96;

    static void multiply(int[][] a, int[][] bt, int[][] c) {
        int n = a.length;
        for (int i = 0; i < n; i++) {
            int[] row = a[i];
            int[] out = c[i];
            for (int j = 0; j < n; j++) {
                int[] col = bt[j];
                int s = 0;
                for (int k = 0; k < n; k++) s += row[k] * col[k];
                out[j] = s;
            }
        }
    }

    public static void main(String[] args) {
        int rounds = ROUNDS;
        if (args.length > 0) rounds = ROUNDS * Integer.parseInt(args[0]) / 100;
        if (rounds < 1) rounds = 1;
        int[][] a = new int[N][N];
        int[][] bt = new int[N][N];
        int[][] c = new int[N][N];
        int seed = 12345;
        for (int i = 0; i < N; i++) {
            for (int j = 0; j < N; j++) {
                seed = seed * 1103515245 + 12345;
                a[i][j] = (seed >>> 16) % 201 - 100;
                seed = seed * 1103515245 + 12345;
                bt[i][j] = (seed >>> 16) % 201 - 100;
            }
        }
        int check = 0;
        for (int r = 0; r < rounds; r++) {
            multiply(a, bt, c);
            int trace = 0;
            for (int i = 0; i < N; i++) trace += c[i][i];
            check = check * 31 + trace;
            // fold the product back into the left operand, kept small
            for (int i = 0; i < N; i++)
                for (int j = 0; j < N; j++) a[i][j] = c[i][j] % 101;
        }
        System.out.println("MatMul " + check);
    }
}
