// Method calls: small static helpers, private (invokespecial) methods,
// getters and setters at a monomorphic site, an overridden method at a
// site that sees three receiver classes in turn, and interface calls.
//
//   Calls [SCALE_PERCENT]
public class Calls {
    static final int WORK = 1500000;

    interface Shape {
        int area();
        int grow(int k);
    }

    static class Rect implements Shape {
        int w, h;
        Rect(int w, int h) { this.w = w; this.h = h; }
        public int area() { return w * h; }
        public int grow(int k) { w += k; h += k; return w + h; }
        int getW() { return w; }
        void setW(int v) { w = v; }
        int kind() { return 1; }
    }

    static class Square extends Rect {
        Square(int s) { super(s, s); }
        public int area() { return w * w; }
        int kind() { return 2; }
    }

    static class Tri implements Shape {
        int b, h;
        Tri(int b, int h) { this.b = b; this.h = h; }
        public int area() { return b * h / 2; }
        public int grow(int k) { b += k; return b; }
    }

    static class Slab extends Square {
        Slab(int s) { super(s); }
        int kind() { return 3; }
    }

    static int add(int a, int b) { return a + b; }
    static int sq(int x) { return x * x; }
    static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

    int state = 1;

    private int step(int x) { return (x * 17 + state) & 0xffff; }

    int privateCalls(int n) {
        int s = 0;
        for (int i = 0; i < n; i++) {
            s = step(s + i);
            state = step(state);
        }
        return s;
    }

    public static void main(String[] args) {
        int n = WORK;
        if (args.length > 0) n = (int) ((long) WORK * Integer.parseInt(args[0]) / 100);
        if (n < 1) n = 1;

        int s1 = 0;
        for (int i = 0; i < n; i++) s1 = add(s1, sq(i & 1023)) ^ clamp(i, 100, 5000);

        int s2 = new Calls().privateCalls(n);

        Rect r = new Rect(3, 4);
        int s3 = 0;
        for (int i = 0; i < n; i++) {
            r.setW((r.getW() + i) & 255);
            s3 += r.getW() + r.kind();
        }

        Rect[] rects = {new Rect(2, 3), new Square(4), new Slab(5)};
        int s4 = 0;
        for (int i = 0; i < n; i++) s4 += rects[i % 3].kind() * rects[i & 1].area();

        Shape[] shapes = {new Rect(1, 2), new Tri(3, 4), new Square(2)};
        int s5 = 0;
        for (int i = 0; i < n; i++) {
            Shape sh = shapes[i % 3];
            s5 += sh.area();
            if ((i & 63) == 0) s5 ^= sh.grow(1) & 7;
        }

        System.out.println("Calls " + s1 + " " + s2 + " " + s3 + " " + s4 + " " + s5);
    }
}
