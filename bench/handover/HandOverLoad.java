// A game thread as the lock hand-over benchmark drives it: it works for a
// while, then sleeps 10 ms (a yield while a displayable is on screen), for
// ever.
public class HandOverLoad implements Runnable {
    static int sink;

    public void run() {
        int[] data = new int[256];
        for (;;) {
            for (int k = 0; k < 20000; k++) data[k & 255] += k ^ sink;
            sink += data[7];
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    public static void start() {
        new Thread(new HandOverLoad()).start();
    }
}
