package java.lang;

public final class String {
    public String() {}
    public String(byte[] bytes) {}
    public String(byte[] bytes, int off, int len) {}
    public String(char[] chars) {}
    public String(char[] chars, int off, int len) {}
    public String(String s) {}
    public native char charAt(int i);
    public native int compareTo(String s);
    public native String concat(String s);
    public native boolean endsWith(String s);
    public native boolean equals(Object o);
    public native byte[] getBytes();
    public native int hashCode();
    public native int indexOf(int ch);
    public native int indexOf(String s);
    public native int lastIndexOf(int ch);
    public native int length();
    public native String replace(char from, char to);
    public native boolean startsWith(String s);
    public native String substring(int begin);
    public native String substring(int begin, int end);
    public native char[] toCharArray();
    public native String toLowerCase();
    public native String toUpperCase();
    public native String trim();
    public static native String valueOf(char[] chars);
    public static native String valueOf(int i);
    public static native String valueOf(long l);
    public static native String valueOf(char c);
    public static native String valueOf(boolean b);
    public static native String valueOf(Object o);
    public static native String valueOf(float f);
    public static native String valueOf(double d);
}
