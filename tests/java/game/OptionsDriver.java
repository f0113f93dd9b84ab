// A game thread that handles keys on the options screen: it selects the
// host rows (language 5, frame rate 6, aspect 7) and presses select on
// each, `rounds` times, giving the lock away between rounds.
public class OptionsDriver implements Runnable {
    public static l screen;
    public static int rounds;
    public static boolean done;

    public static void start(int n) {
        rounds = n;
        done = false;
        new Thread(new OptionsDriver()).start();
    }

    public void run() {
        for (int i = 0; i < rounds; i++) {
            for (byte row = 5; row <= 7; row++) {
                screen.h = row;
                screen.a(0, 53);
            }
            Thread.yield();
        }
        done = true;
    }
}
