// Float and double arithmetic, comparisons, conversions, constants, fields,
// arrays, calls and their text, at the edges: NaN, -0.0, the infinities,
// the extremes of each type and of int and long.
public class FloatsAndDoubles {
    static float sf = 1.5f;
    static double sd = -2.25;
    float f = 0.1f;
    double d = 0.1;

    static final float[] FLOATS = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 1.5f, 2.5f, -2.5f, 3.4028235e38f,
        1.4e-45f, 1.17549435e-38f, 1e7f, 9999999.0f, 0.001f, 0.0009999f, 123456.79f, 16777217.0f,
        2147483647.0f, -2147483648.0f, 9.223372e18f, 1.0f / 0.0f, -1.0f / 0.0f, 0.0f / 0.0f};
    static final double[] DOUBLES = {0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 1e-3, 9.99e-4,
        1e7, 9999999.999, 1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308, 1e21, 1e22, 1e23,
        123456789.125, 2147483647.5, -2147483648.5, 9.223372036854775807e18, -9.3e18, 4294967296.0,
        1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0, 100.0, 0.5, 3.141592653589793, 2.718281828459045};

    static float half(float x) { return x / 2; }
    static double twice(double x) { return x * 2; }
    static double mix(int i, float f, long l, double d) { return i + f + l + d; }

    static String cmp(float a, float b) {
        StringBuffer r = new StringBuffer();
        if (a < b) r.append('<');
        if (a <= b) r.append("<=");
        if (a == b) r.append("==");
        if (a != b) r.append("!=");
        if (a >= b) r.append(">=");
        if (a > b) r.append('>');
        return r.toString();
    }

    static String cmp(double a, double b) {
        StringBuffer r = new StringBuffer();
        if (a < b) r.append('<');
        if (a <= b) r.append("<=");
        if (a == b) r.append("==");
        if (a != b) r.append("!=");
        if (a >= b) r.append(">=");
        if (a > b) r.append('>');
        return r.toString();
    }

    static void floats() {
        for (int i = 0; i < FLOATS.length; i++) {
            float a = FLOATS[i];
            System.out.println("f " + a + " i=" + (int) a + " l=" + (long) a + " d=" + (double) a
                + " neg=" + (-a) + " bits=" + Float.floatToIntBits(a) + " nan=" + Float.isNaN(a)
                + " inf=" + Float.isInfinite(a) + " abs=" + Math.abs(a) + " text=" + Float.toString(a));
            for (int k = 0; k < FLOATS.length; k += 3) {
                float b = FLOATS[k];
                System.out.println("  " + a + " " + b + ": " + (a + b) + " " + (a - b) + " " + (a * b) + " "
                    + (a / b) + " " + (a % b) + " " + cmp(a, b) + " " + Math.min(a, b) + " " + Math.max(a, b));
            }
        }
    }

    static void doubles() {
        for (int i = 0; i < DOUBLES.length; i++) {
            double a = DOUBLES[i];
            System.out.println("d " + a + " i=" + (int) a + " l=" + (long) a + " f=" + (float) a
                + " neg=" + (-a) + " bits=" + Double.doubleToLongBits(a) + " nan=" + Double.isNaN(a)
                + " inf=" + Double.isInfinite(a) + " abs=" + Math.abs(a) + " sqrt=" + Math.sqrt(a)
                + " floor=" + Math.floor(a) + " ceil=" + Math.ceil(a) + " text=" + Double.toString(a));
            for (int k = 0; k < DOUBLES.length; k += 4) {
                double b = DOUBLES[k];
                System.out.println("  " + a + " " + b + ": " + (a + b) + " " + (a - b) + " " + (a * b) + " "
                    + (a / b) + " " + (a % b) + " " + cmp(a, b) + " " + Math.min(a, b) + " " + Math.max(a, b));
            }
        }
    }

    static void conversions() {
        int[] ints = {0, 1, -1, 16777217, 2147483647, -2147483648, 123456789};
        for (int i = 0; i < ints.length; i++)
            System.out.println("i " + ints[i] + " f=" + (float) ints[i] + " d=" + (double) ints[i]);
        long[] longs = {0L, 1L, -1L, 9007199254740993L, 9223372036854775807L, -9223372036854775808L,
            123456789012345678L, 16777217L};
        for (int i = 0; i < longs.length; i++)
            System.out.println("l " + longs[i] + " f=" + (float) longs[i] + " d=" + (double) longs[i]);
        System.out.println("bits " + Float.intBitsToFloat(0x7f800001) + " " + Float.floatToIntBits(Float.intBitsToFloat(0x7f800001))
            + " " + Double.longBitsToDouble(0x7ff0000000000001L) + " " + Double.longBitsToDouble(0x3ff8000000000000L)
            + " " + Float.intBitsToFloat(0x00000001) + " " + Double.longBitsToDouble(1L));
    }

    // Values of many shapes through the printing: a pseudo-random walk over
    // the bit patterns and over ordinary quotients.
    static void printing() {
        long seed = 12345;
        StringBuffer line = new StringBuffer();
        for (int i = 0; i < 400; i++) {
            seed = seed * 6364136223846793005L + 1442695040888963407L;
            line.append(Double.longBitsToDouble(seed)).append(' ');
            line.append(Float.intBitsToFloat((int) (seed >>> 32))).append(' ');
            line.append(i / 7.0).append(' ').append(i * 0.1).append(' ').append((float) i / 3).append(' ');
            line.append(1.0 / (i + 1)).append(' ').append(String.valueOf((float) (i * i) / 1000));
            if (i % 4 == 3) {
                System.out.println(line.toString());
                line = new StringBuffer();
            }
        }
    }

    static void parsing() {
        String[] texts = {"1.5", "-0.0", "+3", " 2.5e3 ", "1e-400", "1e400", ".5", "5.", "0x1.8p1", "NaN",
            "-Infinity", "1.0f", "2D", "0.1", "3.4028236e38", "1.4e-46", "", "abc", "1e", "-", "0x1.8", "1,5",
            "1.5.1", "Infinityx", "  ", "e5", "7.00000000000000000000000000001"};
        for (int i = 0; i < texts.length; i++) {
            String t = texts[i];
            StringBuffer line = new StringBuffer("parse [").append(t).append("]:");
            try {
                line.append(" d=").append(Double.parseDouble(t));
            } catch (NumberFormatException e) {
                line.append(" d=NFE");
            }
            try {
                line.append(" f=").append(Float.parseFloat(t));
            } catch (NumberFormatException e) {
                line.append(" f=NFE");
            }
            System.out.println(line.toString());
        }
        try {
            Double.parseDouble(null);
            System.out.println("null parsed");
        } catch (NullPointerException e) {
            System.out.println("null: NPE");
        }
    }

    static void storage() {
        FloatsAndDoubles o = new FloatsAndDoubles();
        o.f += 0.2f;
        o.d += 0.2;
        sf *= 3;
        sd /= 3;
        float[] fa = new float[4];
        double[] da = new double[4];
        for (int i = 0; i < 4; i++) {
            fa[i] = half(i + o.f);
            da[i] = twice(i - o.d) + fa[i];
        }
        double[][] grid = new double[2][3];
        grid[1][2] = mix(1, 2.5f, 3L, 4.25);
        System.out.println("fields " + o.f + " " + o.d + " " + sf + " " + sd);
        System.out.println("arrays " + fa[0] + " " + fa[3] + " " + da[0] + " " + da[3] + " " + grid[1][2] + " " + grid[0][0]);
        float acc = 0;
        double dacc = 0;
        for (int i = 1; i <= 1000; i++) {
            acc += 1.0f / i;
            dacc += 1.0 / ((double) i * i);
        }
        System.out.println("sums " + acc + " " + dacc);
        long l = 0;
        for (float x = -3.75f; x < 4; x += 0.5f) l = l * 31 + (long) x + (int) (x * 1000);
        System.out.println("loop " + l);
    }

    public static void main(String[] args) {
        floats();
        doubles();
        conversions();
        printing();
        parsing();
        storage();
    }
}
