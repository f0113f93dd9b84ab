// A displayable with long redraw flags, and f in its superclass.
public class LongCanvas extends BaseCanvas {
    public boolean var_boolean_d, var_boolean_e;
}
