// Game menus: two static tables, the per-object skill table and, in this
// build, the dialog position under long names only.
public class ck {
    public static e a, b;
    public e c;
    public static int var_int_a, var_int_b;
}
