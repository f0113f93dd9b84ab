// Holds the per-object table "t/bsm.tdf".
public class cq {
    public e a;
}
