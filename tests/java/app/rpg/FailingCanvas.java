package rpg;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;

// Every paint fails after drawing.
public class FailingCanvas extends Canvas {
    protected void paint(Graphics g) {
        g.setColor(0x00FF00);
        g.fillRect(0, 0, 10, 10);
        throw new RuntimeException("paint failed");
    }
}
