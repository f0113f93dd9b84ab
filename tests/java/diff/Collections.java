import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Vector;

// Vector, its enumeration and Hashtable used the way the game uses them:
// object lists, string-keyed caches and identity-keyed tables.
public class Collections {
    static String show(Vector v) {
        StringBuffer sb = new StringBuffer("[");
        for (int i = 0; i < v.size(); i++) {
            if (i > 0) sb.append(',');
            Object o = v.elementAt(i);
            sb.append(o == null ? "null" : (String) o);
        }
        return sb.append(']').toString();
    }

    static String drain(Enumeration e) {
        StringBuffer sb = new StringBuffer();
        while (e.hasMoreElements()) sb.append((String) e.nextElement()).append(' ');
        return sb.toString();
    }

    public static void main(String[] args) {
        Vector v = new Vector();
        System.out.println("empty " + v.size() + " " + show(v));
        String[] words = {"alpha", "beta", "gamma", "delta", "beta"};
        for (int i = 0; i < words.length; i++) v.addElement(words[i]);
        v.addElement(null);
        System.out.println("filled " + v.size() + " " + show(v));
        System.out.println("first " + v.firstElement());

        // removeElement takes out the first occurrence of that very object
        System.out.println("remove beta " + (v.removeElement(words[1]) ? "yes" : "no") + " " + show(v));
        System.out.println("remove absent " + (v.removeElement(new Object()) ? "yes" : "no"));
        System.out.println("remove null " + (v.removeElement(null) ? "yes" : "no") + " " + show(v));
        v.removeElementAt(0);
        System.out.println("removeElementAt 0 " + show(v));
        v.removeElementAt(v.size() - 1);
        System.out.println("removeElementAt last " + show(v));

        v.setSize(4);
        System.out.println("setSize 4 " + v.size() + " " + show(v));
        v.setSize(1);
        System.out.println("setSize 1 " + show(v));
        v.trimToSize();
        System.out.println("trimmed " + show(v));

        Vector big = new Vector(2);
        for (int i = 0; i < 1000; i++) big.addElement("" + i);
        int total = 0;
        for (int i = 0; i < big.size(); i++) total += Integer.parseInt((String) big.elementAt(i));
        System.out.println("big " + big.size() + " " + total);
        big.removeAllElements();
        System.out.println("cleared " + big.size());

        // An enumeration is a live view: elements added later are seen.
        Vector live = new Vector();
        live.addElement("one");
        Enumeration e = live.elements();
        System.out.println("has " + (e.hasMoreElements() ? "yes" : "no"));
        System.out.println("next " + e.nextElement());
        System.out.println("has after " + (e.hasMoreElements() ? "yes" : "no"));
        live.addElement("two");
        live.addElement("three");
        System.out.println("rest " + drain(e));
        System.out.println("fresh " + drain(live.elements()));
        System.out.println("empty enum " + (new Vector().elements().hasMoreElements() ? "yes" : "no"));

        // Hashtable with string keys: equal text finds the same entry.
        Hashtable h = new Hashtable();
        System.out.println("put new " + h.put("hp", "10"));
        System.out.println("put again " + h.put(new String("hp"), "20"));
        System.out.println("size " + h.size());
        System.out.println("get copy " + h.get(new StringBuffer("h").append('p').toString()));
        System.out.println("contains " + (h.containsKey("hp") ? "yes" : "no") + " " + (h.containsKey("sp") ? "yes" : "no"));
        System.out.println("get missing " + h.get("sp"));
        h.put("sp", "5");
        h.put("mp", "7");
        System.out.println("remove " + h.remove("sp") + " size " + h.size());
        System.out.println("remove missing " + h.remove("sp"));
        System.out.println("after remove " + h.get("hp") + " " + h.get("mp"));

        // Identity keys: distinct plain objects are distinct keys.
        Object k1 = new Object();
        Object k2 = new Object();
        h.put(k1, "first");
        h.put(k2, "second");
        System.out.println("identity " + h.get(k1) + " " + h.get(k2) + " " + h.get(new Object()) + " size " + h.size());
        Vector valueObj = new Vector();
        h.put("vec", valueObj);
        System.out.println("value object " + (h.get("vec") == valueObj ? "same" : "other"));
        h.clear();
        System.out.println("clear " + h.size() + " " + h.get("hp"));

        // Many keys, looked up again.
        Hashtable many = new Hashtable();
        for (int i = 0; i < 300; i++) many.put("k" + i, "" + (i * i));
        int found = 0;
        for (int i = 0; i < 300; i += 7) found += Integer.parseInt((String) many.get("k" + i));
        System.out.println("many " + many.size() + " " + found);
    }
}
