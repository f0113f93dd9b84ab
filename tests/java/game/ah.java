import javax.microedition.lcdui.Image;

// The current map: its name, the cached image of the name, and the texts.
public class ah {
    public byte[] i;
    public Image a;
    public static Object[] d;
}
