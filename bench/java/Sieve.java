// Array kernel: the sieve of Eratosthenes over a boolean array, run again
// and again, then the primes gathered into an int array and summed.
//
//   Sieve [SCALE_PERCENT]
public class Sieve {
    static final int SIZE = 1 << 18;
    static final int ROUNDS = 120;

    static int sieve(boolean[] composite, int[] primes) {
        int n = composite.length;
        for (int i = 0; i < n; i++) composite[i] = false;
        int count = 0;
        for (int i = 2; i < n; i++) {
            if (composite[i]) continue;
            primes[count++] = i;
            for (int j = i + i; j < n; j += i) composite[j] = true;
        }
        return count;
    }

    public static void main(String[] args) {
        int rounds = ROUNDS;
        if (args.length > 0) rounds = ROUNDS * Integer.parseInt(args[0]) / 100;
        if (rounds < 1) rounds = 1;
        boolean[] composite = new boolean[SIZE];
        int[] primes = new int[SIZE / 2];
        int check = 0;
        for (int r = 0; r < rounds; r++) {
            int count = sieve(composite, primes);
            int sum = 0;
            for (int i = 0; i < count; i++) sum += primes[i] ^ r;
            check = check * 31 + sum + count;
        }
        System.out.println("Sieve " + check);
    }
}
