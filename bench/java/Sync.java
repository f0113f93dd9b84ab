// Monitors without contention, on one thread: synchronized blocks on a
// shared lock, nested (re-entered) on the same object, on many different
// objects, and synchronized methods.
//
//   Sync [SCALE_PERCENT]
public class Sync {
    static final int WORK = 6000000;

    static final Object LOCK = new Object();
    static int counter;

    int total;

    synchronized void add(int v) { total += v; }

    public static void main(String[] args) {
        int n = WORK;
        if (args.length > 0) n = (int) ((long) WORK * Integer.parseInt(args[0]) / 100);
        if (n < 1) n = 1;
        for (int i = 0; i < n; i++) {
            synchronized (LOCK) {
                counter += i & 15;
            }
        }
        Sync s = new Sync();
        for (int i = 0; i < n; i++) {
            synchronized (s) {
                synchronized (s) {
                    s.total ^= i;
                }
            }
        }
        Object[] locks = new Object[64];
        for (int i = 0; i < locks.length; i++) locks[i] = new Object();
        int spread = 0;
        for (int i = 0; i < n; i++) {
            synchronized (locks[i & 63]) {
                spread += i >> 6;
            }
        }
        for (int i = 0; i < n; i++) s.add(i & 3);
        System.out.println("Sync " + counter + " " + s.total + " " + spread);
    }
}
