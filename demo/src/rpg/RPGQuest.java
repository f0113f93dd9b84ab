package rpg;

import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;

// The demo MIDlet: one full-screen canvas with its own game thread.
public class RPGQuest extends MIDlet {
    private GameCanvas canvas;

    public RPGQuest() {
    }

    protected void startApp() {
        Display display = Display.getDisplay(this);
        if (canvas == null) {
            canvas = new GameCanvas(this, display);
            canvas.start();
        }
        display.setCurrent(canvas);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        if (canvas != null) canvas.stop();
    }

    void quit() {
        destroyApp(true);
        notifyDestroyed();
    }
}
