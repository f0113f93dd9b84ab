package java.lang;

public class Runtime {
    private Runtime() {}
    public static native Runtime getRuntime();
    public native void gc();
}
