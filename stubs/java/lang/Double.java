package java.lang;

public final class Double {
    public static final double POSITIVE_INFINITY = 1.0 / 0.0;
    public static final double NEGATIVE_INFINITY = -1.0 / 0.0;
    public static final double NaN = 0.0d / 0.0;
    public static final double MAX_VALUE = 1.7976931348623157e+308;
    public static final double MIN_VALUE = 4.9e-324;

    private Double() {}
    public static native long doubleToLongBits(double value);
    public static native double longBitsToDouble(long bits);
    public static native boolean isNaN(double v);
    public static native boolean isInfinite(double v);
    public static native double parseDouble(String s) throws NumberFormatException;
    public static native String toString(double d);
}
