package javax.microedition.midlet;

public abstract class MIDlet {
    protected MIDlet() {}
    // Called by the host: the constructor and startApp once at boot. The
    // host never pauses or destroys the MIDlet.
    protected abstract void startApp();
    protected abstract void pauseApp();
    protected abstract void destroyApp(boolean unconditional);

    public final native String getAppProperty(String key);
    public final native void notifyDestroyed();
    public final native boolean platformRequest(String url);
}
