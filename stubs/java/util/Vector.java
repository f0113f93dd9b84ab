package java.util;

public class Vector {
    public Vector() {}
    public Vector(int capacity) {}
    public native void addElement(Object o);
    public native Object elementAt(int i);
    public native Enumeration elements();
    public native Object firstElement();
    public native void removeAllElements();
    public native boolean removeElement(Object o);
    public native void removeElementAt(int i);
    public native void setSize(int n);
    public native int size();
    public native void trimToSize();
}
