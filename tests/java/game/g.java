// A menu: d and e ask for a redraw, a is the parent menu, b the open child
// menu, h the selected row and i the number of rows.
public class g {
    public g a;
    public g b;
    public byte h, i;
    public boolean d, e, f;

    public g() {}

    public g(g parent, byte rows) {
        a = parent;
        i = rows;
        hk.add("g.<init>", rows);
    }

    // Called on a menu when its child menu closes.
    public void b(int code) { hk.add("g.b", code); }
}
