import java.util.Hashtable;
import java.util.Vector;

// Several threads allocate trees and strings while others hold monitors and
// hand a shared counter around. Results are combined in a fixed order, so
// the output does not depend on scheduling.
public class ThreadStress {
    static final Object counterLock = new Object();
    static int counter;
    static final Object doneLock = new Object();
    static int finished;
    static final int WORKERS = 4;
    static String[] results = new String[WORKERS + 2];

    static class Node {
        Node left, right;
        int value;
        String tag;
        Node(int v) { value = v; }
    }

    static Node build(int depth, int v) {
        Node n = new Node(v);
        n.tag = "n" + v;
        if (depth > 0) {
            n.left = build(depth - 1, v * 2);
            n.right = build(depth - 1, v * 2 + 1);
        }
        return n;
    }

    static int sum(Node n) {
        if (n == null) return 0;
        return n.value + n.tag.length() + sum(n.left) + sum(n.right);
    }

    static class Allocator implements Runnable {
        int id;
        Allocator(int id) { this.id = id; }
        public void run() {
            int total = 0;
            Vector keep = new Vector();
            for (int round = 0; round < 40; round++) {
                Node tree = build(9, round + id);
                total += sum(tree);
                StringBuffer sb = new StringBuffer();
                for (int k = 0; k < 50; k++) sb.append(k % 10);
                keep.addElement(sb.toString());
                if (keep.size() > 5) keep.removeElementAt(0);
                synchronized (counterLock) { counter++; }
                if ((round & 7) == 0) Thread.yield();
            }
            results[id] = "alloc" + id + "=" + total + "/" + keep.size();
            finish();
        }
    }

    static class Holder implements Runnable {
        int id;
        Holder(int id) { this.id = id; }
        public void run() {
            Hashtable table = new Hashtable();
            for (int round = 0; round < 30; round++) {
                synchronized (counterLock) {
                    synchronized (counterLock) {
                        counter += 2;
                        table.put("k" + (round % 7), "v" + round);
                    }
                    try { Thread.sleep(1); } catch (InterruptedException e) { }
                }
            }
            results[id] = "holder" + id + "=" + table.size() + ":" + table.get("k3");
            finish();
        }
    }

    static void finish() {
        synchronized (doneLock) {
            finished++;
            doneLock.notifyAll();
        }
    }

    public static void main(String[] args) throws InterruptedException {
        for (int i = 0; i < WORKERS; i++) new Thread(new Allocator(i)).start();
        new Thread(new Holder(WORKERS)).start();
        new Thread(new Holder(WORKERS + 1)).start();
        synchronized (doneLock) {
            while (finished < WORKERS + 2) doneLock.wait(0);
        }
        for (int i = 0; i < results.length; i++) System.out.println(results[i]);
        synchronized (counterLock) { System.out.println("counter " + counter); }
    }
}
