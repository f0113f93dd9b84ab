import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;

public class ProbeMIDlet extends MIDlet {
    ProbeCanvas canvas;

    protected void startApp() {
        canvas = new ProbeCanvas();
        Display.getDisplay(this).setCurrent(canvas);
    }

    protected void pauseApp() {}

    protected void destroyApp(boolean unconditional) {}
}
