package java.io;

public class DataInputStream extends InputStream {
    public DataInputStream(InputStream in) {}
    public final native byte readByte() throws IOException;
    public final native short readShort() throws IOException;
    public final native int readInt() throws IOException;
    public final native String readUTF() throws IOException;
    public final native void readFully(byte[] b) throws IOException;
    public final native int read(byte[] b) throws IOException;
    public final native int read(byte[] b, int off, int len) throws IOException;
    public native void reset() throws IOException;
    public native long skip(long n) throws IOException;
    public native void close() throws IOException;
}
