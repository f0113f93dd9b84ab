package javax.microedition.media;

public class Manager {
    private Manager() {}
    public static native Player createPlayer(java.io.InputStream stream, String type)
        throws java.io.IOException, MediaException;
    public static native Player createPlayer(String locator) throws java.io.IOException, MediaException;
}
