import diffpkg.Crate;
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.InputStream;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Random;
import java.util.Vector;

// Class names, identity and equality, toString through the library, and
// objects surviving an explicit collection.
public class ObjectsAndClasses {
    static class Quiet {
    }

    static class Failing extends RuntimeException {
        Failing() { super(); }
    }

    static String name(Object o) { return o.getClass().getName(); }

    public static void main(String[] args) {
        System.out.println(name("s"));
        System.out.println(name(new StringBuffer()));
        System.out.println(name(new Vector()));
        System.out.println(name(new Hashtable()));
        System.out.println(name(new Random()));
        System.out.println(name(new ByteArrayInputStream(new byte[1])));
        System.out.println(name(new Crate(1)));
        System.out.println(name(new Quiet()));
        System.out.println(name(new Failing()));
        System.out.println(name(new ObjectsAndClasses()));
        System.out.println("same class object " + ("a".getClass() == "b".getClass() ? "yes" : "no"));
        System.out.println("other class object " + ("a".getClass() == new Object().getClass() ? "yes" : "no"));

        Object plain = new Object();
        System.out.println("equals self " + (plain.equals(plain) ? "yes" : "no") + " other " + (plain.equals(new Object()) ? "yes" : "no") + " null " + (plain.equals(null) ? "yes" : "no"));
        System.out.println("crate equals " + (new Crate(3).equals(new Crate(3)) ? "yes" : "no") + " " + (new Crate(3).equals(new Crate(4)) ? "yes" : "no"));

        // toString of game objects through StringBuffer.append and println
        Crate c = new Crate(12);
        System.out.println("append " + c + " " + new StringBuffer().append((Object) c).append('|').toString());
        System.out.println(c);
        Vector v = new Vector();
        v.addElement(c);
        System.out.println("element " + v.elementAt(0));

        // instanceof against library classes and interfaces
        InputStream in = new DataInputStream(new ByteArrayInputStream(new byte[0]));
        Enumeration e = v.elements();
        Object o = e;
        System.out.println("instanceof " + (in instanceof DataInputStream ? 1 : 0) + (in instanceof InputStream ? 1 : 0)
                + (o instanceof Enumeration ? 1 : 0) + (o instanceof Vector ? 1 : 0) + ((Object) "s" instanceof String ? 1 : 0)
                + (new Failing() instanceof RuntimeException ? 1 : 0) + (((Object) new Failing()) instanceof Error ? 1 : 0));
        try {
            Object notVector = "text";
            Vector bad = (Vector) notVector;
            System.out.println("cast passed " + bad.size());
        } catch (ClassCastException ex) {
            System.out.println("cast refused");
        }

        // A user exception without message, thrown and caught.
        try {
            throw new Failing();
        } catch (RuntimeException ex) {
            System.out.println("message " + (ex.getMessage() == null ? "null" : ex.getMessage()) + " " + name(ex));
        }

        // Clock and runtime basics that hold everywhere.
        long t0 = System.currentTimeMillis();
        System.out.println("clock after 2020 " + (t0 > 1577836800000L ? "yes" : "no"));
        System.out.println("one runtime " + (Runtime.getRuntime() == Runtime.getRuntime() ? "yes" : "no"));

        // Objects held only by the program survive explicit collections.
        Hashtable table = new Hashtable();
        Vector keep = new Vector();
        for (int i = 0; i < 2000; i++) {
            String key = "item" + i;
            table.put(key, new Crate(i));
            if (i % 100 == 0) keep.addElement(new StringBuffer(key).append('!'));
            if (i % 500 == 0) System.gc();
        }
        Runtime.getRuntime().gc();
        int sum = 0;
        for (int i = 0; i < 2000; i += 3) sum += ((Crate) table.get("item" + i)).weight();
        StringBuffer kept = new StringBuffer();
        for (Enumeration k = keep.elements(); k.hasMoreElements();) kept.append(k.nextElement().toString().length());
        System.out.println("after gc " + table.size() + " " + sum + " " + kept.toString());
    }
}
