// Two threads handing work over through synchronized, wait and notify: a
// producer fills a one-slot mailbox, a consumer empties it.
public class ThreadHandOver {
    static final Object box = new Object();
    static int slot = -1;
    static boolean done;
    static int[] received = new int[20];
    static int count;

    static class Producer implements Runnable {
        public void run() {
            for (int i = 0; i < 20; i++) {
                synchronized (box) {
                    while (slot != -1) {
                        try { box.wait(0); } catch (InterruptedException e) { return; }
                    }
                    slot = i * i;
                    box.notifyAll();
                }
            }
        }
    }

    static class Consumer implements Runnable {
        public void run() {
            for (int i = 0; i < 20; i++) {
                synchronized (box) {
                    while (slot == -1) {
                        try { box.wait(0); } catch (InterruptedException e) { return; }
                    }
                    received[count++] = slot;
                    slot = -1;
                    box.notifyAll();
                }
            }
            synchronized (box) {
                done = true;
                box.notifyAll();
            }
        }
    }

    public static void main(String[] args) throws InterruptedException {
        new Thread(new Consumer()).start();
        new Thread(new Producer()).start();
        synchronized (box) {
            while (!done) box.wait(0);
        }
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < count; i++) sb.append(received[i]).append(' ');
        System.out.println(sb.toString());
        System.out.println("received " + count);
    }
}
