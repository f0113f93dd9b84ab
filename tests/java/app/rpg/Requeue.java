package rpg;

import javax.microedition.lcdui.Display;

// A serial callback that queues itself again at every run; the first run
// fails after queueing.
public class Requeue implements Runnable {
    static int runs;
    private final Display display;

    Requeue(Display display) {
        this.display = display;
    }

    public void run() {
        runs++;
        display.callSerially(this);
        if (runs == 1) throw new RuntimeException("serial failed");
    }
}
