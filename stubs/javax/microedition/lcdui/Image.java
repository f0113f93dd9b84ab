package javax.microedition.lcdui;

public class Image {
    Image() {}
    public static native Image createImage(String name) throws java.io.IOException;
    public static native Image createImage(byte[] data, int offset, int length);
    public static native Image createImage(int width, int height);
    public native Graphics getGraphics();
    public native int getWidth();
    public native int getHeight();
}
