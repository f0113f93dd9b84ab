// A menu subclass: marked through its superclass's fields.
public class gm extends g {
    public int page;
}
