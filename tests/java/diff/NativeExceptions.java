import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.util.Hashtable;
import java.util.Random;
import java.util.Vector;

// Exceptions raised inside library natives, caught by Java handlers: the
// class must match (messages differ by design and are not printed), and
// the state left behind must be usable.
public class NativeExceptions {
    static int step;

    static void report(String what, Throwable t) {
        System.out.println("" + what + " -> " + t.getClass().getName());
    }

    static void none(String what) {
        System.out.println("" + what + " -> no exception");
    }

    public static void main(String[] args) throws IOException {
        String abc = "abc";
        try { abc.charAt(3); none("charAt 3"); } catch (StringIndexOutOfBoundsException e) { report("charAt 3", e); }
        try { abc.charAt(-1); none("charAt -1"); } catch (StringIndexOutOfBoundsException e) { report("charAt -1", e); }
        try { abc.substring(4); none("substring 4"); } catch (StringIndexOutOfBoundsException e) { report("substring 4", e); }
        try { abc.substring(-1); none("substring -1"); } catch (StringIndexOutOfBoundsException e) { report("substring -1", e); }
        try { abc.substring(2, 1); none("substring 2,1"); } catch (StringIndexOutOfBoundsException e) { report("substring 2,1", e); }
        try { abc.substring(0, 4); none("substring 0,4"); } catch (StringIndexOutOfBoundsException e) { report("substring 0,4", e); }
        try { new String(new char[2], 1, 2); none("String chars"); } catch (StringIndexOutOfBoundsException e) { report("String chars", e); }
        try { new String(new byte[2], -1, 1); none("String bytes"); } catch (StringIndexOutOfBoundsException e) { report("String bytes", e); }
        try { abc.concat(null); none("concat null"); } catch (NullPointerException e) { report("concat null", e); }
        try { abc.indexOf(null); none("indexOf null"); } catch (NullPointerException e) { report("indexOf null", e); }
        try { abc.compareTo(null); none("compareTo null"); } catch (NullPointerException e) { report("compareTo null", e); }
        try { abc.startsWith(null); none("startsWith null"); } catch (NullPointerException e) { report("startsWith null", e); }
        try { new String((String) null); none("String null"); } catch (NullPointerException e) { report("String null", e); }
        try { String.valueOf((char[]) null); none("valueOf null"); } catch (NullPointerException e) { report("valueOf null", e); }
        String nothing = null;
        try { nothing.length(); none("null length"); } catch (NullPointerException e) { report("null length", e); }

        StringBuffer sb = new StringBuffer("xyz");
        try { sb.charAt(3); none("sb charAt 3"); } catch (StringIndexOutOfBoundsException e) { report("sb charAt 3", e); }
        try { sb.setCharAt(-1, 'q'); none("sb setCharAt -1"); } catch (StringIndexOutOfBoundsException e) { report("sb setCharAt -1", e); }
        try { sb.delete(2, 1); none("sb delete 2,1"); } catch (StringIndexOutOfBoundsException e) { report("sb delete 2,1", e); }
        try { sb.delete(4, 5); none("sb delete 4,5"); } catch (StringIndexOutOfBoundsException e) { report("sb delete 4,5", e); }
        try { sb.getChars(2, 1, new char[3], 0); none("sb getChars 2,1"); } catch (StringIndexOutOfBoundsException e) { report("sb getChars 2,1", e); }
        try { sb.getChars(0, 3, new char[2], 0); none("sb getChars short dst"); } catch (IndexOutOfBoundsException e) { System.out.println("sb getChars short dst -> IndexOutOfBounds"); }
        try { sb.append((char[]) null); none("sb append null chars"); } catch (NullPointerException e) { report("sb append null chars", e); }
        System.out.println("sb still " + sb.toString());

        int[] ints = {1, 2, 3};
        try { System.arraycopy(null, 0, ints, 0, 1); none("arraycopy null"); } catch (NullPointerException e) { report("arraycopy null", e); }
        try { System.arraycopy(ints, 0, new byte[3], 0, 1); none("arraycopy int->byte"); } catch (ArrayStoreException e) { report("arraycopy int->byte", e); }
        try { System.arraycopy("str", 0, ints, 0, 1); none("arraycopy non-array"); } catch (ArrayStoreException e) { report("arraycopy non-array", e); }
        try { System.arraycopy(ints, 1, ints, 0, 3); none("arraycopy past end"); } catch (ArrayIndexOutOfBoundsException e) { report("arraycopy past end", e); }
        try { System.arraycopy(ints, 0, ints, -1, 1); none("arraycopy negative"); } catch (ArrayIndexOutOfBoundsException e) { report("arraycopy negative", e); }
        try { System.arraycopy(ints, 0, ints, 0, -1); none("arraycopy count"); } catch (ArrayIndexOutOfBoundsException e) { report("arraycopy count", e); }
        System.out.println("ints still " + ints[0] + ints[1] + ints[2]);

        try { Integer.parseInt("12x3"); System.out.println("parse prefix accepted or refused"); } catch (NumberFormatException e) { System.out.println("parse prefix accepted or refused"); }
        try { Integer.parseInt("nope"); none("parseInt nope"); } catch (NumberFormatException e) { report("parseInt nope", e); }
        try { Integer.parseInt("1", 99); none("parseInt radix 99"); } catch (NumberFormatException e) { report("parseInt radix 99", e); }
        try { Integer.parseInt("5000000000"); none("parseInt overflow"); } catch (IllegalArgumentException e) { report("parseInt overflow", e); }

        Vector v = new Vector();
        v.addElement("only");
        try { v.elementAt(1); none("elementAt 1"); } catch (ArrayIndexOutOfBoundsException e) { report("elementAt 1", e); }
        try { v.elementAt(-1); none("elementAt -1"); } catch (ArrayIndexOutOfBoundsException e) { report("elementAt -1", e); }
        try { v.removeElementAt(5); none("removeElementAt 5"); } catch (ArrayIndexOutOfBoundsException e) { report("removeElementAt 5", e); }
        try { v.setSize(-1); none("setSize -1"); } catch (ArrayIndexOutOfBoundsException e) { report("setSize -1", e); }
        try { new Vector(-1); none("Vector -1"); } catch (IllegalArgumentException e) { report("Vector -1", e); }
        try { new Vector().firstElement(); none("firstElement empty"); } catch (RuntimeException e) { System.out.println("firstElement empty -> RuntimeException"); }
        System.out.println("vector still " + v.size() + " " + v.elementAt(0));

        Hashtable h = new Hashtable();
        try { h.put(null, "v"); none("put null key"); } catch (NullPointerException e) { report("put null key", e); }
        try { h.put("k", null); none("put null value"); } catch (NullPointerException e) { report("put null value", e); }
        try { h.get(null); none("get null"); } catch (NullPointerException e) { report("get null", e); }
        try { h.containsKey(null); none("containsKey null"); } catch (NullPointerException e) { report("containsKey null", e); }
        try { h.remove(null); none("remove null"); } catch (NullPointerException e) { report("remove null", e); }
        System.out.println("table still " + h.size());

        Random r = new Random();
        try { r.nextInt(0); none("nextInt 0"); } catch (IllegalArgumentException e) { report("nextInt 0", e); }
        try { r.nextInt(-7); none("nextInt -7"); } catch (IllegalArgumentException e) { report("nextInt -7", e); }

        DataInputStream in = new DataInputStream(new ByteArrayInputStream(new byte[] {0, 5, 'a', 'b'}));
        try { in.readUTF(); none("readUTF short"); } catch (EOFException e) { report("readUTF short", e); }
        try { in.read(new byte[4], 3, 2); none("read range"); } catch (IndexOutOfBoundsException e) { System.out.println("read range -> IndexOutOfBounds"); }
        try { in.read(new byte[4], -1, 1); none("read negative"); } catch (IndexOutOfBoundsException e) { System.out.println("read negative -> IndexOutOfBounds"); }
        try { in.read(null); none("read null"); } catch (NullPointerException e) { report("read null", e); }
        try { new DataInputStream(new ByteArrayInputStream(new byte[3])).readFully(new byte[4]); none("readFully short"); } catch (EOFException e) { report("readFully short", e); }
        try { new DataInputStream(new ByteArrayInputStream(new byte[1])).readShort(); none("readShort short"); } catch (EOFException e) { report("readShort short", e); }
        try { new DataInputStream(null).readInt(); none("null stream"); } catch (NullPointerException e) { report("null stream", e); }

        DataOutputStream out = new DataOutputStream(new ByteArrayOutputStream());
        try { out.writeUTF(null); none("writeUTF null"); } catch (NullPointerException e) { report("writeUTF null", e); }
        try { out.write(new byte[2], 1, 2); none("write range"); } catch (IndexOutOfBoundsException e) { System.out.println("write range -> IndexOutOfBounds"); }
        try { out.write(null); none("write null"); } catch (NullPointerException e) { report("write null", e); }

        // An exception from a native unwinds through interpreted frames and
        // finally blocks on its way to the handler.
        StringBuffer trail = new StringBuffer();
        try {
            deeper(trail, 3);
        } catch (StringIndexOutOfBoundsException e) {
            trail.append("caught");
        }
        System.out.println("trail " + trail.toString());

        // User exceptions keep their message; library ones are caught by superclass.
        try {
            throw new IllegalStateException("state " + 7);
        } catch (RuntimeException e) {
            System.out.println("user message " + e.getMessage());
        }
        try {
            throw new EOFException();
        } catch (IOException e) {
            System.out.println("no message " + (e.getMessage() == null ? "null" : "set"));
        }
    }

    static void deeper(StringBuffer trail, int n) {
        try {
            if (n == 0) "".charAt(0);
            else deeper(trail, n - 1);
        } finally {
            trail.append(n).append(',');
        }
    }
}
