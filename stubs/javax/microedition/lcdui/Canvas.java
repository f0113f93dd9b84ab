package javax.microedition.lcdui;

public abstract class Canvas extends Displayable {
    protected Canvas() {}
    protected abstract void paint(Graphics g);
    // The host delivers keys by calling these on the current canvas; a game
    // overrides them.
    protected void keyPressed(int keyCode) {}
    protected native void keyReleased(int keyCode);
}
