// Collector roots seen from Java. The natives are the test's own.
public class GcProbe {
    static native void mark(Object o);    // remembers the object
    static native void collect();         // runs a full collection
    static Object held;

    // `o` is never read after mark: its slot still holds the array.
    public static void deadLocal() {
        Object o = new int[1000];
        mark(o);
        collect();
    }
    public static void staticField() {
        held = new StringBuffer("kept");
        mark(held);
        collect();
    }
    // Made in a frame that has gone when the collection runs (a stale slot
    // of the running frame would still count as a root).
    static void makeGarbage() { mark(new int[500]); }
    public static void garbage() {
        makeGarbage();
        collect();
    }
    public static void interned() {
        mark("interned literal");
        collect();
    }
}
