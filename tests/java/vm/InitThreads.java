// A static initialiser that fails once, on one thread, while another
// thread waits for it.
public class InitThreads {
    static int runs;

    static class Flaky {
        static int v;
        static {
            runs++;
            if (runs == 1) {
                try { Thread.sleep(80); } catch (InterruptedException e) { }
                throw new IllegalStateException("first run fails");
            }
            v = 5;
        }
    }

    static class Starter implements Runnable {
        public void run() {
            try {
                Flaky.v = Flaky.v;
            } catch (IllegalStateException e) {
                runs += 100;  // the failure reached the thread that ran it
            }
        }
    }

    // Returns runs * 10 + the value read here; the first thread's run fails.
    public static int readWhileAnotherFails() throws InterruptedException {
        new Thread(new Starter()).start();
        Thread.sleep(20);
        int v = Flaky.v;
        return runs * 10 + v;
    }
}
