// tableswitch and lookupswitch at every alignment of their opcode.
public class Switches {
    static int t0(int k) { switch (k) { case 1: return 10; case 2: return 20; case 3: return 30; case 4: return 40; default: return -1; } }
    static int t1(int k) { int a = 1; switch (k) { case 1: return 10 + a; case 2: return 20 + a; case 3: return 30 + a; case 4: return 40 + a; default: return -1; } }
    static int t2(int k) { int a = 100; switch (k) { case 1: return 10 + a; case 2: return 20 + a; case 3: return 30 + a; case 4: return 40 + a; default: return -1; } }
    static int t3(int k) { int a = 1000; int b = a; switch (k) { case 1: return 10 + b; case 2: return 20 + b; case 3: return 30 + b; case 4: return 40 + b; default: return -1; } }
    static int l0(int k) { switch (k) { case -1000: return 1; case 7: return 2; case 100000: return 3; default: return 0; } }
    static int l1(int k) { int a = 5; switch (k) { case -1000: return 1 + a; case 7: return 2 + a; case 100000: return 3 + a; default: return a; } }
    static int l2(int k) { int a = 500; switch (k) { case -1000: return 1 + a; case 7: return 2 + a; case 100000: return 3 + a; default: return a; } }
    static int l3(int k) { int a = 5000; int b = a; switch (k) { case -1000: return 1 + b; case 7: return 2 + b; case 100000: return 3 + b; default: return b; } }
    public static int all() {
        int sum = 0;
        for (int k = -1; k <= 5; k++) sum = sum * 7 + t0(k) + t1(k) + t2(k) + t3(k);
        int[] keys = { -1000, 7, 100000, 0, -5 };
        for (int i = 0; i < keys.length; i++) sum = sum * 5 + l0(keys[i]) + l1(keys[i]) + l2(keys[i]) + l3(keys[i]);
        return sum;
    }
}
