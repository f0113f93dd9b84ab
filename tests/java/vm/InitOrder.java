// Static initialisation order: superclass first, constants before <clinit>,
// and a class initialised once even when its initialiser re-enters it.
class InitBase {
    static StringBuffer log = new StringBuffer();
    static int baseValue;
    static { log.append("base;"); baseValue = 7; }
}

public class InitOrder extends InitBase {
    static final int CONST = 42;
    static final String NAME = "init-order";
    static final long BIG = 1234567890123L;
    static int derived;
    static int reentered;
    static {
        log.append("derived(").append(CONST).append(");");
        derived = baseValue * 2;
        reentered = helper();
    }
    static int helper() { return derived + 1; }

    public static String run() {
        return log.append("run:").append(derived).append(',').append(reentered).append(',').append(NAME)
                  .append(',').append(BIG).toString();
    }
}
