import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;

public class BaseCanvas extends Canvas {
    public boolean f;

    protected void paint(Graphics g) {}
}
