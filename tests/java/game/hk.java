import javax.microedition.lcdui.Graphics;

// The call log of the options-screen, title and player fixtures: each call
// they receive appends "name(args);", which the tests compare. nav and
// fallback are what the options screen's own key handlers answer.
public class hk {
    public static StringBuffer log;
    public static boolean nav, fallback;
    public static Graphics g;

    static StringBuffer out() {
        if (log == null) log = new StringBuffer();
        return log;
    }

    public static void add(String s) { out().append(s).append(';'); }
    public static void add(String s, int a) { out().append(s).append('(').append(a).append(')').append(';'); }
    public static void add(String s, int a, int b) {
        out().append(s).append('(').append(a).append(',').append(b).append(')').append(';');
    }
    public static void add(String s, int a, int b, int c) {
        out().append(s).append('(').append(a).append(',').append(b).append(',').append(c).append(')').append(';');
    }
    public static void add(String s, int a, int b, int c, int d, int e) {
        out().append(s).append('(').append(a).append(',').append(b).append(',').append(c).append(',').append(d)
            .append(',').append(e).append(')').append(';');
    }
    // A text drawn by bk: its kind, bytes, place and the colour in force.
    public static void text(String kind, Graphics gr, int x, int y, byte[] t) {
        out().append(kind).append('[').append(new String(t)).append(']').append('(').append(x).append(',')
            .append(y).append(',').append(gr.getColor()).append(')').append(';');
    }
}
