package java.lang;

public final class StringBuffer {
    public StringBuffer() {}
    public StringBuffer(String s) {}
    public native StringBuffer append(char[] chars);
    public native StringBuffer append(boolean b);
    public native StringBuffer append(char c);
    public native StringBuffer append(int i);
    public native StringBuffer append(long l);
    public native StringBuffer append(float f);
    public native StringBuffer append(double d);
    public native StringBuffer append(Object o);
    public native StringBuffer append(String s);
    public native char charAt(int i);
    public native StringBuffer delete(int begin, int end);
    public native void getChars(int srcBegin, int srcEnd, char[] dst, int dstBegin);
    public native int length();
    public native void setCharAt(int i, char c);
    public native String toString();
}
