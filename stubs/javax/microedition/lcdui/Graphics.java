package javax.microedition.lcdui;

public class Graphics {
    Graphics() {}
}
