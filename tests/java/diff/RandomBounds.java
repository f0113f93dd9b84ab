import java.util.Random;

// Random compared only through what must hold for any seed: bounds,
// coverage of small ranges and the degenerate bound 1.
public class RandomBounds {
    public static void main(String[] args) {
        Random r = new Random();
        int[] bounds = {1, 2, 3, 7, 16, 100, 1 << 20, 1000000007, 0x7fffffff};
        for (int b = 0; b < bounds.length; b++) {
            int n = bounds[b];
            boolean inRange = true;
            for (int i = 0; i < 2000; i++) {
                int v = r.nextInt(n);
                if (v < 0 || v >= n) inRange = false;
            }
            System.out.println("nextInt(" + n + ") in range " + (inRange ? "yes" : "no"));
        }

        // Every value of a small range shows up.
        boolean[] seen = new boolean[6];
        for (int i = 0; i < 3000; i++) seen[r.nextInt(6)] = true;
        int count = 0;
        for (int i = 0; i < seen.length; i++) if (seen[i]) count++;
        System.out.println("d6 faces seen " + count);

        boolean[] seen16 = new boolean[16];
        for (int i = 0; i < 3000; i++) seen16[r.nextInt(16)] = true;
        count = 0;
        for (int i = 0; i < seen16.length; i++) if (seen16[i]) count++;
        System.out.println("power-of-two faces seen " + count);

        // nextInt() covers both signs.
        boolean neg = false, pos = false;
        for (int i = 0; i < 1000; i++) {
            int v = r.nextInt();
            if (v < 0) neg = true;
            if (v > 0) pos = true;
        }
        System.out.println("both signs " + (neg && pos ? "yes" : "no"));

        // The game's idiom for a range: abs of nextInt modulo n.
        boolean idiom = true;
        for (int i = 0; i < 1000; i++) {
            int v = Math.abs(r.nextInt() % 10);
            if (v < 0 || v > 9) idiom = false;
        }
        System.out.println("abs-mod idiom in range " + (idiom ? "yes" : "no"));
    }
}
