package java.io;

public class InputStream {
    public InputStream() {}
    public native int read() throws IOException;
    public native int read(byte[] b) throws IOException;
    public native long skip(long n) throws IOException;
    public native void close() throws IOException;
}
