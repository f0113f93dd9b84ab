// Allocation and collection pressure: one long-lived binary tree and
// others kept for eight rounds, many short-lived trees and lists of small
// objects, scratch int arrays and strings that die young (over five
// million objects in all).
//
//   Alloc [SCALE_PERCENT]
public class Alloc {
    static final int ROUNDS = 14;
    static final int LONG_DEPTH = 16;

    static class Node {
        Node left, right;
        int value;
        Node(Node l, Node r, int v) { left = l; right = r; value = v; }
    }

    static Node build(int depth, int v) {
        if (depth == 0) return new Node(null, null, v);
        return new Node(build(depth - 1, 2 * v - 1), build(depth - 1, 2 * v), v);
    }

    static int check(Node n) {
        if (n.left == null) return n.value;
        return n.value + check(n.left) - check(n.right);
    }

    public static void main(String[] args) {
        int rounds = ROUNDS;
        if (args.length > 0) rounds = ROUNDS * Integer.parseInt(args[0]) / 100;
        if (rounds < 1) rounds = 1;
        Node longLived = build(LONG_DEPTH, 1);
        Node[] middle = new Node[8];
        int total = 0;
        for (int r = 0; r < rounds; r++) {
            for (int depth = 4; depth <= 12; depth += 4) {
                int iterations = 1 << (14 - depth);
                for (int i = 0; i < iterations; i++) {
                    total += check(build(depth, i));
                    total -= check(build(depth, -i));
                }
            }
            middle[r & 7] = build(10, r);  // survives eight rounds

            // short lists of leaves, each dropped when the next one starts
            Node list = null;
            for (int i = 0; i < 120000; i++) {
                if (i % 500 == 0) {
                    if (list != null) total += list.value;
                    list = null;
                }
                list = new Node(list, null, i);
            }
            int[] scratch = null;
            for (int i = 0; i < 60000; i++) {
                scratch = new int[4 + (i & 15)];
                scratch[i & 3] = i;
                total += scratch.length + scratch[3];
            }
            String s = "";
            for (int i = 0; i < 300; i++) {
                s = "n" + i + s.length();
                total += s.length();
            }
        }
        for (int i = 0; i < middle.length; i++)
            if (middle[i] != null) total += check(middle[i]);
        total += check(longLived);
        System.out.println("Alloc " + total);
    }
}
