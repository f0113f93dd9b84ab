package java.lang;

public final class Math {
    private Math() {}
    public static native int abs(int a);
    public static native int min(int a, int b);
    public static native int max(int a, int b);
}
