package java.io;

public class ByteArrayInputStream extends InputStream {
    public ByteArrayInputStream(byte[] buf) {}
    public native int read();
    public native int read(byte[] b, int off, int len);
    public native int available();
    public native void close() throws IOException;
}
