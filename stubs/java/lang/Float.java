package java.lang;

public final class Float {
    public static final float POSITIVE_INFINITY = 1.0f / 0.0f;
    public static final float NEGATIVE_INFINITY = -1.0f / 0.0f;
    public static final float NaN = 0.0f / 0.0f;
    public static final float MAX_VALUE = 3.4028235e+38f;
    public static final float MIN_VALUE = 1.4e-45f;

    private Float() {}
    public static native int floatToIntBits(float value);
    public static native float intBitsToFloat(int bits);
    public static native boolean isNaN(float v);
    public static native boolean isInfinite(float v);
    public static native float parseFloat(String s) throws NumberFormatException;
    public static native String toString(float f);
}
