// Shop: its text table, and its box position under the long name.
public class o {
    public static e a;
    public static int var_int_a;
}
