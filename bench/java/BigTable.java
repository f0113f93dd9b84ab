// A string-keyed Hashtable of thousands of entries updated in a loop, the
// way a game keeps item counts or flags by name: lookups of fresh Strings
// with the same text, updates, misses, removals and re-insertions.
//
//   BigTable [SCALE_PERCENT]
import java.util.Hashtable;

public class BigTable {
    static final int KEYS = 10000;
    static final int ROUNDS = 300;

    static class Count {
        int n;
        Count(int n) { this.n = n; }
    }

    public static void main(String[] args) {
        int rounds = ROUNDS;
        if (args.length > 0) rounds = ROUNDS * Integer.parseInt(args[0]) / 100;
        if (rounds < 1) rounds = 1;
        String[] keys = new String[KEYS];
        for (int i = 0; i < KEYS; i++) keys[i] = "item." + (i * 7919 % 100003);
        Hashtable table = new Hashtable();
        int check = 0;
        for (int r = 0; r < rounds; r++) {
            for (int i = 0; i < KEYS; i++) {
                String k = (i & 7) == 0 ? new String(keys[i]) : keys[i];
                Count c = (Count) table.get(k);
                if (c == null) table.put(k, new Count(i));
                else c.n += r;
            }
            for (int i = r % 7; i < KEYS; i += 7) table.remove(keys[i]);
            for (int i = 0; i < KEYS; i += 13)
                if (table.containsKey("missing." + i)) check--;
            check = check * 31 + table.size();
        }
        int sum = 0;
        for (int i = 0; i < KEYS; i++) {
            Count c = (Count) table.get(keys[i]);
            if (c != null) sum += c.n;
        }
        System.out.println("BigTable " + check + " " + sum + " " + table.size());
    }
}
