// Exceptions thrown and caught: inside one method, across a few frames,
// through finally blocks, and raised by the VM (division by zero).
//
//   Exceptions [SCALE_PERCENT]
public class Exceptions {
    static final int WORK = 320000;

    static class GameException extends Exception {
        int code;
        GameException(int code) { this.code = code; }
    }

    static int finallies;

    static int local(int i) {
        try {
            if ((i & 3) == 0) throw new GameException(i);
            return i & 7;
        } catch (GameException e) {
            return -e.code & 15;
        }
    }

    static int deep(int i, int depth) throws GameException {
        if (depth == 0) {
            if ((i & 1) == 0) throw new GameException(i & 31);
            return 1;
        }
        try {
            return deep(i, depth - 1) + 1;
        } finally {
            finallies++;
        }
    }

    static int divide(int a, int b) {
        try {
            return a / b;
        } catch (ArithmeticException e) {
            return -1;
        }
    }

    public static void main(String[] args) {
        int n = WORK;
        if (args.length > 0) n = (int) ((long) WORK * Integer.parseInt(args[0]) / 100);
        if (n < 1) n = 1;
        int check = 0;
        for (int i = 0; i < n; i++) {
            check += local(i);
            try {
                check += deep(i, 3);
            } catch (GameException e) {
                check += e.code;
            }
            check += divide(i, i & 7);
        }
        System.out.println("Exceptions " + check + " " + finallies);
    }
}
