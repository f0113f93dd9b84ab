// Field access: particles with instance fields moved and bounced inside a
// box, statics counting events, and a chain of linked objects walked
// through their reference fields.
//
//   Fields [SCALE_PERCENT]
public class Fields {
    static final int STEPS = 24000;
    static final int COUNT = 1000;

    static int bounces;
    static int width = 1000, height = 700;

    static class Particle {
        int x, y, vx, vy;
        int hits;
        Particle next;
    }

    static void step(Particle[] ps) {
        for (int i = 0; i < ps.length; i++) {
            Particle p = ps[i];
            p.x += p.vx;
            p.y += p.vy;
            if (p.x < 0 || p.x >= width) {
                p.vx = -p.vx;
                p.x += p.vx;
                p.hits++;
                bounces++;
            }
            if (p.y < 0 || p.y >= height) {
                p.vy = -p.vy;
                p.y += p.vy;
                p.hits++;
                bounces++;
            }
        }
    }

    static int walk(Particle head) {
        int s = 0;
        for (Particle p = head; p != null; p = p.next) s += p.x - p.y + (p.next != null ? p.next.hits : 0);
        return s;
    }

    public static void main(String[] args) {
        int steps = STEPS;
        if (args.length > 0) steps = STEPS * Integer.parseInt(args[0]) / 100;
        if (steps < 1) steps = 1;
        Particle[] ps = new Particle[COUNT];
        int seed = 7;
        for (int i = 0; i < COUNT; i++) {
            Particle p = new Particle();
            seed = seed * 1103515245 + 12345;
            p.x = (seed >>> 8) % width;
            seed = seed * 1103515245 + 12345;
            p.y = (seed >>> 8) % height;
            p.vx = i % 37 - 18;
            p.vy = i % 23 - 11;
            ps[i] = p;
            if (i > 0) ps[i - 1].next = p;
        }
        int check = 0;
        for (int s = 0; s < steps; s++) {
            step(ps);
            if (s % 10 == 0) check = check * 31 + walk(ps[0]);
        }
        int hits = 0;
        for (int i = 0; i < COUNT; i++) hits += ps[i].hits;
        System.out.println("Fields " + check + " " + bounces + " " + hits);
    }
}
