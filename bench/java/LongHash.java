// long arithmetic: a 64-bit FNV-1a hash over a byte array, a xorshift
// generator, and multiply-rotate mixing, as a save-file checksum or a
// seeded level generator would do them.
//
//   LongHash [SCALE_PERCENT]
public class LongHash {
    static final int SIZE = 4096;
    static final int ROUNDS = 6000;

    static long fnv(byte[] data, int n) {
        long h = 0xcbf29ce484222325L;
        for (int i = 0; i < n; i++) {
            h ^= data[i] & 0xff;
            h *= 0x100000001b3L;
        }
        return h;
    }

    static long mix(long x) {
        x ^= x >>> 33;
        x *= 0xff51afd7ed558ccdL;
        x ^= x >>> 33;
        x *= 0xc4ceb9fe1a85ec53L;
        return x ^ (x >>> 33);
    }

    public static void main(String[] args) {
        int rounds = ROUNDS;
        if (args.length > 0) rounds = ROUNDS * Integer.parseInt(args[0]) / 100;
        if (rounds < 1) rounds = 1;
        byte[] data = new byte[SIZE];
        long state = 88172645463325252L;
        long check = 0;
        for (int r = 0; r < rounds; r++) {
            for (int i = 0; i < SIZE; i++) {
                state ^= state << 13;
                state ^= state >>> 7;
                state ^= state << 17;
                data[i] = (byte) state;
            }
            long h = fnv(data, SIZE);
            long acc = 0;
            for (int i = 0; i < 256; i++) acc += mix(h + i) % 1000003L;
            check = (check << 5 | check >>> 59) ^ h ^ acc;
        }
        System.out.println("LongHash " + check);
    }
}
