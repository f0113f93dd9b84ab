// Virtual and interface call sites that see one, two, and more receiver
// classes than a site remembers, in turn and in runs, with methods
// overridden at different depths: every call must reach its own class's
// method.
public class VirtualSites {
    interface Sized {
        int size();
    }

    static class A implements Sized {
        int id() { return 1; }
        public int size() { return 10; }
    }

    static class B extends A {
        int id() { return 2; }
    }

    static class C extends B {
        public int size() { return 30; }
    }

    static class D extends A {
        int id() { return 4; }
        public int size() { return 40; }
    }

    static class E extends D {
    }

    static class F extends E {
        int id() { return 6; }
    }

    static class Other implements Sized {
        public int size() { return 70; }
    }

    static int ids(A[] objects, int[] order) {
        int h = 0;
        for (int k = 0; k < order.length; k++) h = h * 31 + objects[order[k]].id();
        return h;
    }

    static int sizes(Sized[] objects, int[] order) {
        int h = 0;
        for (int k = 0; k < order.length; k++) h = h * 31 + objects[order[k]].size();
        return h;
    }

    public static void main(String[] args) {
        A[] all = {new A(), new B(), new C(), new D(), new E(), new F()};
        Sized[] sized = {new A(), new B(), new C(), new D(), new E(), new F(), new Other()};
        int[][] orders = {
            {0, 0, 0, 0},
            {0, 1, 0, 1, 1, 0},
            {0, 1, 2, 0, 1, 2, 2, 1, 0},
            {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0},
            {5, 5, 5, 0, 0, 0, 3, 3, 1, 4, 2, 2, 2, 5},
        };
        for (int i = 0; i < orders.length; i++) {
            int[] sizedOrder = new int[orders[i].length + 2];
            System.arraycopy(orders[i], 0, sizedOrder, 0, orders[i].length);
            sizedOrder[orders[i].length] = 6;
            sizedOrder[orders[i].length + 1] = orders[i][0];
            System.out.println("order " + i + ": " + ids(all, orders[i]) + " " + sizes(sized, sizedOrder));
        }
        // many turns round more classes than a site holds
        int h = 0;
        for (int k = 0; k < 1000; k++) h = h * 31 + all[(k * 7) % 6].id() + sized[k % 7].size();
        System.out.println("rounds " + h);
    }
}
