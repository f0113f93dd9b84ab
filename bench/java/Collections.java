// Library collections used the way a game uses them: a small Hashtable
// cache with string keys (puts, hits, misses, removals) and Vectors as
// growable lists (appends, indexed reads, enumeration, removal from the
// front and the middle).
//
//   Collections [SCALE_PERCENT]
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Vector;

public class Collections {
    static final int KEYS = 96;
    static final int LIST = 600;
    static final int ROUNDS = 2400;

    static class Counter {
        int n;
        Counter(int n) { this.n = n; }
    }

    public static void main(String[] args) {
        int rounds = ROUNDS;
        if (args.length > 0) rounds = ROUNDS * Integer.parseInt(args[0]) / 100;
        if (rounds < 1) rounds = 1;
        String[] keys = new String[KEYS];
        for (int i = 0; i < KEYS; i++) keys[i] = "key" + (i * 7919 % 100003);
        String[] misses = new String[KEYS / 4];
        for (int i = 0; i < misses.length; i++) misses[i] = "absent" + i;

        int check = 0;
        Hashtable table = new Hashtable();
        Vector v = new Vector();
        for (int r = 0; r < rounds; r++) {
            for (int i = 0; i < KEYS; i++) {
                // a fresh String with the same text finds the same entry
                String k = (i & 3) == 0 ? new String(keys[i]) : keys[i];
                Counter c = (Counter) table.get(k);
                if (c == null) table.put(k, new Counter(i));
                else c.n += r;
            }
            for (int i = 0; i < misses.length; i++)
                if (table.containsKey(misses[i])) check--;
            for (int i = r % 5; i < KEYS; i += 5) table.remove(keys[i]);
            check = check * 31 + table.size();

            v.removeAllElements();
            for (int i = 0; i < LIST; i++) v.addElement(keys[(i * 13 + r) % KEYS]);
            int s = 0;
            for (int i = 0; i < v.size(); i += 3) s += ((String) v.elementAt(i)).length();
            int seen = 0;
            for (Enumeration e = v.elements(); e.hasMoreElements();) {
                String k = (String) e.nextElement();
                if ((seen++ & 7) != 0) continue;
                Counter c = (Counter) table.get(k);
                if (c != null) s += c.n & 15;
            }
            for (int i = 0; i < 40; i++) v.removeElementAt(i * 7 % v.size());
            for (int i = 0; i < 10; i++) v.removeElementAt(0);
            check += s + v.size();
        }
        System.out.println("Collections " + check + " " + table.size());
    }
}
