// Item subclasses are patched too.
public class cpx extends cp {
    public int extra;
}
