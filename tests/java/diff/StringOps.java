// String and StringBuffer operations whose results both libraries define
// the same way (compareTo is printed by its sign where the two differ).
public class StringOps {
    static void p(String label, int v) { System.out.println("" + label + "=" + v); }
    static void p(String label, String v) { System.out.println("" + label + "=[" + v + "]"); }
    static void p(String label, boolean v) { System.out.println("" + label + "=" + (v ? "true" : "false")); }

    static int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

    public static void main(String[] args) {
        String s = "Hello, World";
        p("length", s.length());
        Object none = null;
        Object buffered = new StringBuffer("buffered");
        p("valueOf", String.valueOf(none) + String.valueOf(buffered) + String.valueOf((Object) s) + String.valueOf('c')
            + String.valueOf(-9000000000L) + String.valueOf(true) + String.valueOf(false));
        p("charAt0", s.charAt(0));
        p("charAt11", "" + s.charAt(11));
        p("indexOf o", s.indexOf('o'));
        p("indexOf z", s.indexOf('z'));
        p("lastIndexOf o", s.lastIndexOf('o'));
        p("indexOf World", s.indexOf("World"));
        p("indexOf empty", s.indexOf(""));
        p("indexOf missing", s.indexOf("world"));
        p("indexOf longer", "ab".indexOf("abc"));
        p("substring 7", s.substring(7));
        p("substring end", s.substring(12));
        p("substring 0,5", s.substring(0, 5));
        p("substring 3,3", s.substring(3, 3));
        p("upper", s.toUpperCase());
        p("lower", s.toLowerCase());
        p("trim", "  \t padded \n ".trim());
        p("trim blank", " \t\r\n".trim());
        p("trim none", "x".trim());
        p("replace", s.replace('l', 'L'));
        p("replace none", s.replace('q', 'Q'));
        p("concat", s.concat("!"));
        p("concat empty", "".concat(""));
        p("startsWith", s.startsWith("Hell"));
        p("startsWith empty", s.startsWith(""));
        p("startsWith longer", "He".startsWith("Hello"));
        p("endsWith", s.endsWith("World"));
        p("endsWith no", s.endsWith("world"));
        p("endsWith longer", "ld".endsWith("World"));

        // equality and hashing
        String a = new String("abc");
        String b = new String(new char[] {'a', 'b', 'c'});
        p("equals copy", a.equals(b));
        p("same object", a == b);
        p("equals null", a.equals(null));
        p("equals other kind", a.equals(new StringBuffer("abc")));
        p("hash empty", "".hashCode());
        p("hash a", "a".hashCode());
        p("hash long", "The quick brown fox jumps over the lazy dog".hashCode());
        p("hash copy", a.hashCode() == "abc".hashCode());

        // ordering: the JDK returns character differences, this library -1/+1
        p("cmp b a", sign("b".compareTo("a")));
        p("cmp a b", sign("a".compareTo("b")));
        p("cmp equal", "abc".compareTo("abc"));
        p("cmp prefix", "ab".compareTo("abcd"));
        p("cmp longer", "abcde".compareTo("ab"));
        p("cmp empty", "".compareTo("xyz"));
        p("cmp case", sign("Zeta".compareTo("alpha")));

        // conversions
        char[] cs = "chars".toCharArray();
        p("toCharArray", cs.length);
        cs[0] = 'C';
        p("valueOf chars", String.valueOf(cs));
        p("new String range", new String(cs, 1, 3));
        p("new String empty range", new String(cs, 5, 0));
        p("valueOf int", String.valueOf(-2147483648));
        p("valueOf zero", String.valueOf(0));
        byte[] bytes = "ASCII bytes".getBytes();
        p("getBytes", bytes.length);
        p("bytes back", new String(bytes));
        p("bytes range", new String(bytes, 6, 5));
        p("copy ctor", new String(s));
        p("empty ctor", new String().length());

        // building
        StringBuffer sb = new StringBuffer();
        sb.append("int:").append(-123).append(" long:").append(-9876543210L).append(" char:").append('c');
        sb.append(" chars:").append(new char[] {'x', 'y'}).append(" null:").append((String) null);
        sb.append(" obj:").append((Object) "str").append(" nullobj:").append((Object) null);
        sb.append(" min:").append(0x80000000).append(" lmin:").append(0x8000000000000000L);
        p("built", sb.toString());
        p("built length", sb.length());
        StringBuffer d = new StringBuffer("abcdef");
        d.delete(1, 3);
        p("delete", d.toString());
        d.delete(2, 100);
        p("delete past end", d.toString());
        d.delete(2, 2);
        p("delete empty", d.toString());
        d.setCharAt(0, 'Z');
        p("setCharAt", d.toString());
        p("sb charAt", "" + d.charAt(1));
        char[] dst = {'-', '-', '-', '-', '-'};
        new StringBuffer("12345").getChars(1, 4, dst, 2);
        p("getChars", new String(dst));
        p("sb start", new StringBuffer("start").append(7).toString());

        // concatenation compiled to StringBuffer appends
        int n = 5;
        long big = 1L << 40;
        char c = 'q';
        p("concat mix", "n=" + n + ",big=" + big + ",c=" + c + ",neg=" + (-n) + ",s=" + s);
        StringBuffer loop = new StringBuffer();
        for (int i = 0; i < 200; i++) loop.append(i % 10);
        p("loop length", loop.length());
        p("loop hash", loop.toString().hashCode());
    }
}
