// Holds the per-object table "t/rf.tdf"; its box position uses both names.
public class bv {
    public e a;
    public static int var_int_a;
}
