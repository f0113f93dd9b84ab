package java.lang;

public final class Math {
    private Math() {}
    public static native int abs(int a);
    public static native int min(int a, int b);
    public static native int max(int a, int b);
    public static native float abs(float a);
    public static native double abs(double a);
    public static native float min(float a, float b);
    public static native double min(double a, double b);
    public static native float max(float a, float b);
    public static native double max(double a, double b);
    public static native double sqrt(double a);
    public static native double floor(double a);
    public static native double ceil(double a);
}
