interface Shape { int area(); }
abstract class Base implements Shape {
    int scale = 1;
    abstract int sides();
    public int describe() { return sides() * 100 + area() * scale; }
}
class Square extends Base { int s; Square(int s) { this.s = s; } int sides() { return 4; } public int area() { return s * s; } }
class Tri extends Base { int b, h; Tri(int b, int h) { this.b = b; this.h = h; scale = 2; } int sides() { return 3; } public int area() { return b * h / 2; } }
class Circleish implements Shape { public int area() { return 3; } }

public class Dispatch {
    // One call site alternating between receivers: the cache must miss and
    // still call the right method each time.
    public static int alternate(int n) {
        Shape[] shapes = { new Square(3), new Tri(4, 5), new Circleish(), new Square(2) };
        int sum = 0;
        for (int i = 0; i < n; i++) sum = sum * 31 + shapes[i % shapes.length].area();
        return sum;
    }
    public static int virtualChain() {
        Base[] bs = { new Square(2), new Tri(6, 2) };
        int sum = 0;
        for (int i = 0; i < bs.length; i++) sum += bs[i].describe();
        return sum;
    }
    public static String superCall() { return new Child().name(); }
}
class Parent { String name() { return "parent"; } }
class Child extends Parent { String name() { return "child>" + super.name(); } }
