package java.lang;

public class Thread implements Runnable {
    public Thread() {}
    public Thread(Runnable target) {}
    public native void run();
    public native void start();
    public static native void sleep(long ms) throws InterruptedException;
    public static native void yield();
}
