// Thread behaviours driven from the tests.
public class Threads {
    static final Object lock = new Object();
    static StringBuffer log = new StringBuffer();

    static class Worker implements Runnable {
        public void run() {
            synchronized (lock) { log.append("w;"); }
        }
    }
    static class Thrower extends Thread {
        public void run() { throw new IllegalStateException("from thread"); }
    }

    // The main thread enters the monitor twice; a worker can only take it
    // after both exits.
    public static String nestedMonitor() throws InterruptedException {
        log = new StringBuffer();
        Thread t = new Thread(new Worker());
        synchronized (lock) {
            synchronized (lock) {
                t.start();
                Thread.sleep(30);
                log.append("inner;");
            }
            Thread.sleep(30);
            log.append("outer;");
        }
        while (log.length() < 14) Thread.sleep(5);
        return log.toString();
    }

    public static String startTwice() {
        Thread t = new Thread(new Worker());
        t.start();
        try {
            t.start();
            return "started twice";
        } catch (IllegalStateException e) {
            return "second start refused";
        }
    }

    public static int uncaught() throws InterruptedException {
        new Thrower().start();
        Thread.sleep(50);
        return 7;
    }

    // wait(100) without notification, inside a monitor entered twice.
    public static int timedWait() throws InterruptedException {
        synchronized (lock) {
            synchronized (lock) {
                lock.wait(100);
                return 1;
            }
        }
    }

    // A thread that runs until released; nothing in Java keeps its object.
    static boolean released;
    static class Parked implements Runnable {
        public void run() {
            while (!released) {
                try { Thread.sleep(2); } catch (InterruptedException e) { return; }
            }
        }
    }
    public static void startParked() {
        released = false;
        new Thread(new Parked()).start();
    }
    public static void release() { released = true; }

    public static int sleepFor(int ms) throws InterruptedException {
        Thread.sleep(ms);
        return ms;
    }
}
