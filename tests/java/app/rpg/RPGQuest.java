package rpg;

import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;

// A MIDlet for the boot tests: the manifest's "Boot-Mode" picks how it
// misbehaves.
public class RPGQuest extends MIDlet {
    protected void startApp() {
        String mode = getAppProperty("Boot-Mode");
        if ("startApp-throws".equals(mode)) throw new IllegalStateException("no save slot");
        if ("paint-throws".equals(mode)) {
            Display display = Display.getDisplay(this);
            display.setCurrent(new FailingCanvas());
            display.callSerially(new Requeue(display));
        }
    }

    protected void pauseApp() {}

    protected void destroyApp(boolean unconditional) {}
}
