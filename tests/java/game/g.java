// A menu: d and e ask for a redraw.
public class g {
    public boolean d, e;
}
