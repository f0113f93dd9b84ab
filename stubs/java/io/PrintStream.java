package java.io;

public class PrintStream extends OutputStream {
    private PrintStream() {}
    public native void println(Object o);
    public native void println(String s);
}
