package javax.microedition.lcdui;

public abstract class Displayable {
    Displayable() {}
    public native int getWidth();
    public native int getHeight();
}
