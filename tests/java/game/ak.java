// The sound settings: a is the number of volume levels.
public class ak {
    public static int a;

    public static void a(int level) { hk.add("ak.a(I)", level); }
    public static void b() { hk.add("ak.b"); }
    public static void a(byte v) { hk.add("ak.a(B)", v); }
}
