import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;

// Records every key the host delivers, in order, for the input tests.
public class KeyCanvas extends Canvas {
    static int[] codes = new int[4096];
    static int[] pressed = new int[4096];
    static int count;
    static boolean failNextPress;

    protected void paint(Graphics g) {}

    protected void keyPressed(int keyCode) {
        if (failNextPress) {
            failNextPress = false;
            throw new RuntimeException("tecla recusada");
        }
        record(keyCode, 1);
    }

    protected void keyReleased(int keyCode) {
        record(keyCode, 0);
    }

    private static void record(int keyCode, int isPress) {
        if (count < codes.length) {
            codes[count] = keyCode;
            pressed[count] = isPress;
            count++;
        }
    }

    public static int eventCount() { return count; }
    public static int codeAt(int i) { return codes[i]; }
    public static int pressedAt(int i) { return pressed[i]; }
    public static void failNext() { failNextPress = true; }
}
