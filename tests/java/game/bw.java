import javax.microedition.lcdui.Graphics;

// The game canvas: its screen Graphics and the screen geometry.
public class bw {
    public static int g, h, i, j;
    public static Graphics a;

    // The title screen; the host draws its own instead.
    public void a(Graphics gr) { hk.add("bw.a:bytecode"); }
}
