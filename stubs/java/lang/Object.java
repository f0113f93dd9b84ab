package java.lang;

public class Object {
    public Object() {}
    public native boolean equals(Object o);
    public final native Class getClass();
    public native String toString();
    public final native void wait(long timeout) throws InterruptedException;
    public final native void notify();
    public final native void notifyAll();
    // Only arrays can be cloned.
    protected native Object clone();
}
