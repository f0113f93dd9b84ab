package javax.microedition.lcdui;

import javax.microedition.midlet.MIDlet;

public class Display {
    Display() {}
    public static native Display getDisplay(MIDlet m);
    public native void setCurrent(Displayable d);
    public native void callSerially(Runnable r);
}
