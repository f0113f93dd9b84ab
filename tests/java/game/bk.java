import javax.microedition.lcdui.Graphics;

// The game's text routines.
public class bk {
    public static void a(Graphics g, int x, int y, byte[] t, int z) { hk.text("text", g, x, y, t); }
    public static void a(Graphics g, int x, int y, byte[] t, int z, int w) { hk.text("value", g, x, y, t); }
}
