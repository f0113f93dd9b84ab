import javax.microedition.lcdui.Display;

// Serial callbacks: each probe counts its own runs.
public class SerialProbe implements Runnable {
    static int ranFirst;
    static int ranSecond;

    private final int which;

    SerialProbe(int which) {
        this.which = which;
    }

    public void run() {
        if (which == 1) ranFirst++;
        else ranSecond++;
    }

    static void queueTwo(Display d) {
        d.callSerially(new SerialProbe(1));
        d.callSerially(new SerialProbe(2));
    }

    static int ranFirst() {
        return ranFirst;
    }

    static int ranSecond() {
        return ranSecond;
    }
}
