package java.util;

public class Random {
    public Random() {}
    public native int nextInt();
    public native int nextInt(int n);
}
