import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;

// A canvas that declares keyPressed but not keyReleased, and paints a
// red frame around a blue screen.
public class ProbeCanvas extends Canvas {
    int lastAction = -1;

    public ProbeCanvas() {
        setFullScreenMode(true);
    }

    protected void paint(Graphics g) {
        g.setColor(0, 0, 255);
        g.fillRect(0, 0, getWidth(), getHeight());
        g.setColor(0xFF0000);
        g.drawRect(0, 0, getWidth() - 1, getHeight() - 1);
        repaint();
    }

    protected void keyPressed(int keyCode) {
        lastAction = getGameAction(keyCode);
    }
}
