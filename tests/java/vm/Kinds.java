import java.util.Vector;

// Game classes that extend library kinds and declare fields of their own.
class MyVector extends Vector {
    int extra;
    String label;
    MyVector(String l) { label = l; extra = 5; }
}
class MyThread extends Thread {
    int runs;
    public void run() { runs++; }
}
class MyError extends RuntimeException {
    int code = 77;
}

public class Kinds {
    public static MyVector vector() {
        MyVector v = new MyVector("lbl");
        v.addElement("a");
        v.extra += v.size();
        return v;
    }
    public static int fields(MyVector v) { return v.extra * 10 + v.label.length(); }
    public static int thread() { MyThread t = new MyThread(); t.run(); t.run(); return t.runs; }
    public static int error() { try { throw new MyError(); } catch (MyError e) { return e.code; } }
    // Bytecode that a registered native replaces in tests.
    public static int replaced(int x) { return x + 1; }
    public static int replaced(long x) { return 2; }
}
