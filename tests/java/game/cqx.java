// A subclass of cq: not patched (only objects of exactly cq are).
public class cqx extends cq {
}
