package javax.microedition.io;

// There is no network: open always raises IOException.
public class Connector {
    private Connector() {}
    public static native Connection open(String name) throws java.io.IOException;
}
