package java.io;

public class OutputStream {
    public OutputStream() {}
    public native void write(int b) throws IOException;
    public native void write(byte[] b) throws IOException;
    public native void write(byte[] b, int off, int len) throws IOException;
    public native void close() throws IOException;
    public native void flush() throws IOException;
}
