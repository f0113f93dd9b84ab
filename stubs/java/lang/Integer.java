package java.lang;

public final class Integer {
    private Integer() {}
    public static native int parseInt(String s) throws NumberFormatException;
    public static native int parseInt(String s, int radix) throws NumberFormatException;
}
