// Type tests against array types. Arrays share one class in this VM; the
// element type still decides what an array is an instance of.
public class LibArrayCasts {
    // One bit per test, in this order; the JDK gives 82 (0b1010010).
    public static int instanceBits() {
        Object ints = new int[1];
        Object strings = new String[1];
        Object grid = new int[1][1];
        int bits = 0;
        bits = bits << 1 | (ints instanceof int[] ? 1 : 0);          // 1
        bits = bits << 1 | (ints instanceof Object[] ? 1 : 0);       // 0
        bits = bits << 1 | (strings instanceof Object[] ? 1 : 0);    // 1
        bits = bits << 1 | (strings instanceof int[] ? 1 : 0);       // 0
        bits = bits << 1 | (ints instanceof byte[] ? 1 : 0);         // 0
        bits = bits << 1 | (grid instanceof Object[] ? 1 : 0);       // 1
        bits = bits << 1 | (grid instanceof int[] ? 1 : 0);          // 0
        return bits;
    }

    // The cast alone, without touching elements through the wrong type.
    public static String intsAsObjects() {
        Object o = new int[3];
        try {
            Object[] a = (Object[]) o;
            return "cast passed " + a.length;
        } catch (ClassCastException e) {
            return "refused";
        }
    }
}
