// Fields for the name-alias rules of the field accessors.
public class Aliases {
    public static int a;
    public static int var_int_b;
    public static int int_c;
    public static int ci_o;
    public static boolean flag;
    public static boolean var_boolean_f;
    public static boolean boolean_g;
    public static Object var_ci_o;
    public static String s;
    public static int[] arr;
    public int inst;

    public boolean i;
    public boolean var_boolean_j;
    public static boolean k;
}
