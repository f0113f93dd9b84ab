import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;

// A screen whose whole picture answers the fire key: each press flips the
// colour paint fills it with. Its own thread is the game's logic, idle
// (asleep) or busy (computing, with a short sleep now and then, as a game
// tick that takes most of the frame does).
public class LatencyCanvas extends Canvas implements Runnable {
    static int colour = 0x102030;
    static boolean busy;
    static int sink;

    static native void pressed();

    protected void paint(Graphics g) {
        g.setColor(colour);
        g.fillRect(0, 0, getWidth(), getHeight());
    }

    protected void keyPressed(int keyCode) {
        if (keyCode != 53) return;
        pressed();
        colour ^= 0xFFFFFF;
    }

    public void run() {
        int[] data = new int[256];
        for (;;) {
            if (busy) {
                for (int k = 0; k < 400000; k++) data[k & 255] += k ^ sink;
                sink += data[7];
            }
            try {
                Thread.sleep(busy ? 2 : 50);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    public static LatencyCanvas start(boolean isBusy) {
        busy = isBusy;
        LatencyCanvas c = new LatencyCanvas();
        new Thread(c).start();
        return c;
    }

    public static void setBusy(boolean isBusy) { busy = isBusy; }
}
