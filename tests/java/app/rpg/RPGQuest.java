package rpg;

import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;
import javax.microedition.rms.RecordStore;

// A MIDlet for the boot tests: the manifest's "Boot-Mode" picks how it
// misbehaves.
public class RPGQuest extends MIDlet {
    static RecordStore slot;  // left open on purpose

    protected void startApp() {
        String mode = getAppProperty("Boot-Mode");
        if ("save-left-open".equals(mode) || "save-then-destroy".equals(mode)) {
            try {
                slot = RecordStore.openRecordStore("slot", true);
                byte[] save = {1, 2, 3};
                slot.addRecord(save, 0, 3);
            } catch (Exception e) {
                throw new IllegalStateException("no record store");
            }
            if ("save-then-destroy".equals(mode)) notifyDestroyed();
        }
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
