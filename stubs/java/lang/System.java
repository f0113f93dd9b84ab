package java.lang;

public final class System {
    private System() {}
    public static final java.io.PrintStream out = null;
    public static native void arraycopy(Object src, int srcPos, Object dst, int dstPos, int n);
    public static native long currentTimeMillis();
    public static native void gc();
    public static native String getProperty(String key);
}
