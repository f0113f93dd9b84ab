package java.io;

public class DataOutputStream extends OutputStream {
    public DataOutputStream(OutputStream out) {}
    public final native void writeByte(int v) throws IOException;
    public final native void writeShort(int v) throws IOException;
    public final native void writeChar(int v) throws IOException;
    public final native void writeInt(int v) throws IOException;
    public final native void writeBoolean(boolean v) throws IOException;
    public final native void writeUTF(String s) throws IOException;
    public native void close() throws IOException;
    public native void flush() throws IOException;
    public native void write(int b) throws IOException;
    public native void write(byte[] b) throws IOException;
    public native void write(byte[] b, int off, int len) throws IOException;
}
