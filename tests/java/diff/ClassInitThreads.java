// A second thread reaches a class while the first is still inside its
// superclass's static initialiser: it must wait for the whole chain.
public class ClassInitThreads {
    static final Object lock = new Object();
    static int done;
    static int seen;

    static class Base {
        static int y;
        static {
            try { Thread.sleep(150); } catch (InterruptedException e) { }
            y = 7;
        }
    }

    static class Sub extends Base {
        static int x = 42;
        static int value() { return x * 100 + y; }
    }

    public static void main(String[] args) throws InterruptedException {
        new Thread(new Runnable() {
            public void run() {
                int v = Sub.value();
                synchronized (lock) {
                    seen = v;
                    done++;
                    lock.notifyAll();
                }
            }
        }).start();
        Thread.sleep(40);  // the first thread is now asleep in Base's initialiser
        int mine = Sub.value();
        synchronized (lock) {
            while (done == 0) lock.wait(0);
        }
        System.out.println("second thread read " + mine + ", first " + seen);
    }
}
