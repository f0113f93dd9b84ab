// Monitors taken by synchronized methods rather than synchronized blocks:
// wait and notify inside them, static ones, exceptions and recursion out of
// them, and a thread kept at the door while the holder sleeps.
public class SynchronizedMethods {
    static StringBuffer log = new StringBuffer();

    // Counts finished workers; main waits on it.
    static class Latch {
        int left;
        Latch(int n) { left = n; }
        synchronized void countDown() {
            left--;
            notifyAll();
        }
        synchronized void await() throws InterruptedException {
            while (left > 0) wait(0);
        }
    }

    // A bounded queue whose put and take wait inside synchronized methods.
    static class Queue {
        private final int[] items = new int[4];
        private int head, size;

        synchronized void put(int v) throws InterruptedException {
            while (size == items.length) wait(0);
            items[(head + size) % items.length] = v;
            size++;
            notifyAll();
        }

        synchronized int take() throws InterruptedException {
            while (size == 0) wait(0);
            int v = items[head];
            head = (head + 1) % items.length;
            size--;
            notifyAll();
            return v;
        }

        // Re-entered from put's caller: wait must give both levels back.
        synchronized void putTwice(int v) throws InterruptedException {
            put(v);
            put(v);
        }
    }

    static void producerConsumer() throws InterruptedException {
        final Queue q = new Queue();
        final int producers = 20, consumers = 20, each = 50;
        final Latch latch = new Latch(producers + consumers);
        final long[] sums = new long[consumers];
        for (int p = 0; p < producers; p++) {
            final int base = p * 1000;
            new Thread(new Runnable() {
                public void run() {
                    try {
                        for (int i = 0; i < each; i += 2) q.putTwice(base + i);
                    } catch (InterruptedException e) {
                    }
                    latch.countDown();
                }
            }).start();
        }
        for (int c = 0; c < consumers; c++) {
            final int me = c;
            new Thread(new Runnable() {
                public void run() {
                    try {
                        for (int i = 0; i < each; i++) sums[me] += q.take();
                    } catch (InterruptedException e) {
                    }
                    latch.countDown();
                }
            }).start();
        }
        latch.await();
        long total = 0;
        for (int c = 0; c < consumers; c++) total += sums[c];
        System.out.println("producer/consumer: " + total + " left " + q.size);
    }

    static int counter;

    static synchronized void bump() {
        int v = counter;
        Thread.yield();  // another thread would lose this update without the lock
        counter = v + 1;
    }

    static void staticMethod() throws InterruptedException {
        final Latch latch = new Latch(8);
        for (int t = 0; t < 8; t++) {
            new Thread(new Runnable() {
                public void run() {
                    for (int i = 0; i < 25; i++) bump();
                    latch.countDown();
                }
            }).start();
        }
        latch.await();
        System.out.println("static synchronized: " + counter);
    }

    static class Account {
        int balance = 10;

        synchronized void withdraw(int n) {
            if (n > balance) throw new IllegalArgumentException("only " + balance);
            balance -= n;
        }

        synchronized int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }
    }

    // Another thread must get into the object after the exception and the
    // recursion left it.
    static void exceptionAndRecursion() throws InterruptedException {
        final Account a = new Account();
        try {
            a.withdraw(50);
        } catch (IllegalArgumentException e) {
            System.out.println("thrown: " + e.getMessage());
        }
        System.out.println("fact(10) = " + a.fact(10));
        final Latch latch = new Latch(1);
        new Thread(new Runnable() {
            public void run() {
                a.withdraw(3);
                try {
                    a.withdraw(99);
                } catch (IllegalArgumentException e) {
                    log.append("second thread: ").append(e.getMessage());
                }
                latch.countDown();
            }
        }).start();
        latch.await();
        log.append(", balance ").append(a.balance).append(", fact(5) = ").append(a.fact(5));
        System.out.println(log.toString());
    }

    static class Door {
        synchronized void hold(String who, long ms) throws InterruptedException {
            log.append(who).append(" in;");
            if (ms > 0) Thread.sleep(ms);
            log.append(who).append(" out;");
        }
    }

    static void sleepAtTheDoor() throws InterruptedException {
        log = new StringBuffer();
        final Door d = new Door();
        final Latch inside = new Latch(1);
        final Latch latch = new Latch(2);
        new Thread(new Runnable() {
            public void run() {
                try {
                    synchronized (d) {
                        inside.countDown();
                        d.hold("A", 100);
                    }
                } catch (InterruptedException e) {
                }
                latch.countDown();
            }
        }).start();
        inside.await();
        new Thread(new Runnable() {
            public void run() {
                try {
                    d.hold("B", 0);
                } catch (InterruptedException e) {
                }
                latch.countDown();
            }
        }).start();
        latch.await();
        System.out.println(new StringBuffer("door: ").append(log.toString()).toString());
    }

    public static void main(String[] args) throws InterruptedException {
        producerConsumer();
        staticMethod();
        exceptionAndRecursion();
        sleepAtTheDoor();
    }
}
