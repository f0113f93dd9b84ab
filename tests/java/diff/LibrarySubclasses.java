import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.util.Hashtable;
import java.util.Random;
import java.util.Vector;

// Game classes that extend library classes and add fields of their own:
// the inherited natives must work on them, their fields must survive
// collections, and overridden methods must be the ones that run.
public class LibrarySubclasses {
    static class CountingTable extends Hashtable {
        int hits;
        String tag = "tbl";
        Object lookup(Object k) { hits++; return get(k); }
        public String toString() { return "" + tag + ":" + size() + ":" + hits; }
    }

    static class Stack extends Vector {
        Object last;
        void push(Object o) { addElement(o); last = o; }
        Object pop() {
            Object o = elementAt(size() - 1);
            removeElementAt(size() - 1);
            last = size() > 0 ? elementAt(size() - 1) : null;
            return o;
        }
    }

    static class CountingOut extends ByteArrayOutputStream {
        int writes;
        public void write(int b) { writes++; super.write(b); }
    }

    static class Resource extends ByteArrayInputStream {
        final String name;
        Resource(String name, byte[] b) { super(b); this.name = name; }
    }

    static class CodedException extends IOException {
        final int code;
        CodedException(String m, int c) { super(m); code = c; }
    }

    static class Dice extends Random {
        int rolls;
        public int nextInt(int n) { rolls++; return super.nextInt(n); }
    }

    public static void main(String[] args) throws IOException {
        CountingTable t = new CountingTable();
        t.put("a", "1");
        t.lookup("a");
        t.lookup("b");
        System.out.println("" + t + " " + t.lookup("a"));
        System.out.println(new StringBuffer().append(t).toString());
        System.out.println(t);
        System.gc();
        System.out.println("after gc " + t.tag + " " + t.get("a"));

        Stack s = new Stack();
        for (int i = 0; i < 5; i++) s.push("e" + i);
        System.gc();
        System.out.println("stack " + s.size() + " " + s.last + " " + s.pop() + " " + s.pop() + " " + s.last);

        CountingOut out = new CountingOut();
        out.write(5);
        out.write(new byte[] {1, 2, 3}, 0, 3);
        new DataOutputStream(out).writeInt(0x01020304);
        System.out.println("out size " + out.size() + " own writes " + out.writes);

        Resource in = new Resource("r", out.toByteArray());
        DataInputStream data = new DataInputStream(in);
        System.out.println("in " + in.name + " " + data.readByte() + " " + in.available() + " " + data.readShort() + " " + in.read() + " " + data.readInt());

        try {
            throw new CodedException("bad", 42);
        } catch (IOException e) {
            System.out.println("coded " + e.getMessage() + " " + ((CodedException) e).code);
        }

        Dice d = new Dice();
        boolean ok = true;
        for (int i = 0; i < 50; i++) {
            int v = d.nextInt(6);
            if (v < 0 || v > 5) ok = false;
        }
        System.out.println("dice " + (ok ? "ok" : "bad") + " " + d.rolls);
    }
}
