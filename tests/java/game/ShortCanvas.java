import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;

// A displayable with short redraw flags; records '#' keys (the fallback of
// the previous-potion step).
public class ShortCanvas extends Canvas {
    public boolean f, d, e;
    public static int hashPresses, hashReleases;

    protected void paint(Graphics g) {}

    protected void keyPressed(int keyCode) {
        if (keyCode == 35) hashPresses++;
    }

    protected void keyReleased(int keyCode) {
        if (keyCode == 35) hashReleases++;
    }
}
