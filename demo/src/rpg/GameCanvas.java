package rpg;

import java.io.IOException;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

// Title screen, then a hero walking on a tile map. The game thread ticks
// every TICK_MS and hands each tick to the display (callSerially), so all
// state changes happen on the thread that paints and takes the keys.
//
// What a test can rely on (see demo/README.md): the map is drawn at
// (ox, oy) = ((width - 240) / 2, 32) in 16-pixel tiles; the hero on tile
// (tx, ty) is drawn at (ox + 16 tx, oy + 16 ty).
public class GameCanvas extends Canvas implements Runnable {
    static final int TILE = 16;
    static final int COLS = 15;
    static final int ROWS = 18;
    static final int HUD = 32;
    static final int TICK_MS = 100;
    static final int EFFECT_TICKS = 8;
    static final int BURN_AT = 4;  // effect ticks left when the target burns

    // Tiles, in the order of tiles.png.
    static final int GRASS = 0, FLOWERS = 1, TREE = 2, WATER = 3, PATH = 4, BUSH = 5, WALL = 6, ASH = 7;
    // Facing, the column of hero.png.
    static final int DOWN = 0, UP = 1, LEFT = 2, RIGHT = 3;
    static final int[] DX = {0, 0, -1, 1};
    static final int[] DY = {1, -1, 0, 0};

    private static final String[] MAP = {
        "WWWWWWWWWWWWWWW",
        "W#..,....~~~..W",
        "W..B....~~~~~.W",
        "W.====..~~~~..W",
        "W.=..=...~~.#.W",
        "W.=.,=........W",
        "W.=..====.,...W",
        "W.=.....=..#..W",
        "W.==...B=.....W",
        "W...,..==.....W",
        "W.#.....=...#.W",
        "W....,..=.....W",
        "W~~~....===...W",
        "W~~~~.#...=.,.W",
        "W~~~.....B=...W",
        "W.#..,....=.#.W",
        "W.........=...W",
        "WWWWWWWWWWWWWWW",
    };

    private final RPGQuest midlet;
    private final Display display;
    private final Runnable stepper;
    private final int[] tiles = new int[COLS * ROWS];

    private Image tileSheet;
    private Image heroSheet;
    private Image spark;
    private Image heart;
    private Image title;
    private Image prompt;
    private Image mapImage;  // the map's tiles, redrawn only where they change

    private boolean onTitle = true;
    private int heroX = 7;
    private int heroY = 9;
    private int facing = DOWN;
    private int walkFrame;
    private int heldDir = -1;
    private int holdTicks;
    private int effectTicks;
    private int effectX;
    private int effectY;
    private int ticks;
    private boolean running;

    GameCanvas(RPGQuest midlet, Display display) {
        this.midlet = midlet;
        this.display = display;
        setFullScreenMode(true);
        stepper = new Runnable() {
            public void run() {
                tick();
            }
        };
        tileSheet = load("/tiles.png");
        heroSheet = load("/hero.png");
        spark = load("/spark.png");
        heart = load("/heart.png");
        title = load("/title.png");
        prompt = load("/prompt.png");
        for (int y = 0; y < ROWS; y++)
            for (int x = 0; x < COLS; x++) tiles[y * COLS + x] = tileOf(MAP[y].charAt(x));
        readStart(midlet.getAppProperty("RPGQuest-Start"));
        mapImage = Image.createImage(COLS * TILE, ROWS * TILE);
        Graphics g = mapImage.getGraphics();
        for (int y = 0; y < ROWS; y++)
            for (int x = 0; x < COLS; x++) drawTile(g, x, y);
    }

    private static Image load(String name) {
        try {
            return Image.createImage(name);
        } catch (IOException e) {
            throw new RuntimeException("missing demo image");
        }
    }

    private static int tileOf(char c) {
        switch (c) {
        case ',': return FLOWERS;
        case '#': return TREE;
        case '~': return WATER;
        case '=': return PATH;
        case 'B': return BUSH;
        case 'W': return WALL;
        default: return GRASS;
        }
    }

    // "x,y" from the manifest; anything else keeps the default start.
    private void readStart(String value) {
        if (value == null) return;
        int comma = value.indexOf(',');
        if (comma < 0) return;
        try {
            int x = Integer.parseInt(value.substring(0, comma).trim());
            int y = Integer.parseInt(value.substring(comma + 1).trim());
            if (walkable(x, y)) {
                heroX = x;
                heroY = y;
            }
        } catch (NumberFormatException e) {
            // keep the default
        }
    }

    void start() {
        running = true;
        new Thread(this).start();
    }

    void stop() {
        running = false;
    }

    // The game thread.
    public void run() {
        while (running) {
            try {
                Thread.sleep(TICK_MS);
            } catch (InterruptedException e) {
                // tick anyway
            }
            if (running) display.callSerially(stepper);
        }
    }

    // One tick, on the display's side.
    void tick() {
        ticks++;
        if (effectTicks > 0) {
            effectTicks--;
            if (effectTicks == BURN_AT) burn(effectX, effectY);
        }
        if (!onTitle && heldDir >= 0) {
            holdTicks++;
            if (holdTicks >= 3 && (holdTicks & 1) == 1) step(heldDir);
        }
    }

    private boolean walkable(int x, int y) {
        if (x < 0 || y < 0 || x >= COLS || y >= ROWS) return false;
        int t = tiles[y * COLS + x];
        return t == GRASS || t == FLOWERS || t == PATH || t == ASH;
    }

    private void step(int dir) {
        facing = dir;
        int nx = heroX + DX[dir];
        int ny = heroY + DY[dir];
        if (walkable(nx, ny)) {
            heroX = nx;
            heroY = ny;
            walkFrame ^= 1;
        }
    }

    private void fire() {
        if (effectTicks > 0) return;
        effectX = heroX + DX[facing];
        effectY = heroY + DY[facing];
        effectTicks = EFFECT_TICKS;
    }

    private void burn(int x, int y) {
        if (x < 0 || y < 0 || x >= COLS || y >= ROWS) return;
        if (tiles[y * COLS + x] != BUSH) return;
        tiles[y * COLS + x] = ASH;
        drawTile(mapImage.getGraphics(), x, y);
    }

    private static int dirOf(int action) {
        switch (action) {
        case UP: return GameCanvas.UP;
        case Canvas.DOWN: return GameCanvas.DOWN;
        case Canvas.LEFT: return GameCanvas.LEFT;
        case Canvas.RIGHT: return GameCanvas.RIGHT;
        default: return -1;
        }
    }

    protected void keyPressed(int keyCode) {
        if (keyCode == -7) {
            midlet.quit();
            return;
        }
        int action = getGameAction(keyCode);
        if (onTitle) {
            if (action == FIRE) onTitle = false;
            return;
        }
        if (action == FIRE) {
            fire();
            return;
        }
        int dir = dirOf(action);
        if (dir < 0) return;
        step(dir);
        heldDir = dir;
        holdTicks = 0;
    }

    protected void keyReleased(int keyCode) {
        if (dirOf(getGameAction(keyCode)) == heldDir) heldDir = -1;
    }

    // ---- drawing

    private void drawTile(Graphics g, int x, int y) {
        g.setClip(x * TILE, y * TILE, TILE, TILE);
        g.drawImage(tileSheet, (x - tiles[y * COLS + x]) * TILE, y * TILE, Graphics.TOP | Graphics.LEFT);
        g.setClip(0, 0, COLS * TILE, ROWS * TILE);
    }

    // One 16 x 16 cell of a sheet, through the clip.
    private static void drawCell(Graphics g, Image sheet, int col, int row, int x, int y) {
        int cx = g.getClipX(), cy = g.getClipY(), cw = g.getClipWidth(), ch = g.getClipHeight();
        g.clipRect(x, y, TILE, TILE);
        g.drawImage(sheet, x - col * TILE, y - row * TILE, Graphics.TOP | Graphics.LEFT);
        g.setClip(cx, cy, cw, ch);
    }

    protected void paint(Graphics g) {
        int w = getWidth();
        int h = getHeight();
        if (onTitle) paintTitle(g, w, h);
        else paintWorld(g, w, h);
    }

    private void paintTitle(Graphics g, int w, int h) {
        for (int i = 0; i < 20; i++) {
            g.setColor(20 + i * 3, 16 + i * 2, 60 + i * 6);
            g.fillRect(0, i * h / 20, w, h / 20 + 1);
        }
        // Mountains: columns under a zig-zag ridge.
        g.setColor(0x2A2448);
        for (int x = 0; x < w; x += 2) {
            int m = x % 80;
            int top = 170 + (m < 40 ? 40 - m : m - 40);
            g.fillRect(x, top, 2, 240 - top);
        }
        g.setColor(0x24502A);
        g.fillRect(0, 240, w, h - 240);
        g.setColor(0x4C9A3C);
        g.drawLine(0, 240, w - 1, 240);

        g.drawImage(title, w / 2, 80, Graphics.HCENTER | Graphics.VCENTER);
        drawCell(g, heroSheet, DOWN, (ticks / 3) % 2, w / 2 - 8, 224);
        if ((ticks / 5) % 2 == 0) g.drawImage(prompt, w / 2, 296, Graphics.HCENTER | Graphics.BOTTOM);
        g.setColor(0xF2C53D);
        g.drawRect(4, 4, w - 9, h - 9);
    }

    private void paintWorld(Graphics g, int w, int h) {
        int ox = (w - COLS * TILE) / 2;
        int oy = HUD;
        g.setColor(0x1B1B2A);
        g.fillRect(0, 0, w, h);

        // Status bar: three hearts and the fire charge.
        g.setColor(0x2A2238);
        g.fillRect(0, 0, w, HUD);
        g.setColor(0xF2C53D);
        g.drawLine(0, HUD - 1, w - 1, HUD - 1);
        for (int i = 0; i < 3; i++) g.drawImage(heart, ox + 8 + i * 12, HUD / 2, Graphics.LEFT | Graphics.VCENTER);
        int barX = ox + COLS * TILE - 60;
        g.drawRect(barX, 10, 50, 10);
        int charge = effectTicks == 0 ? 49 : (EFFECT_TICKS - effectTicks) * 6;
        g.setColor(0xFF8A20);
        g.fillRect(barX + 1, 11, charge, 9);

        g.translate(ox, oy);
        g.drawImage(mapImage, 0, 0, Graphics.TOP | Graphics.LEFT);
        // Water glints move with the ticks of the game thread.
        g.setColor(0xA8D0F5);
        for (int y = 0; y < ROWS; y++)
            for (int x = 0; x < COLS; x++)
                if (tiles[y * COLS + x] == WATER) {
                    int off = (ticks + x * 3 + y * 5) % 12;
                    g.drawLine(x * TILE + off, y * TILE + 5, x * TILE + off + 3, y * TILE + 5);
                }
        drawCell(g, heroSheet, facing, walkFrame, heroX * TILE, heroY * TILE);
        if (effectTicks > 0) {
            int cx = effectX * TILE + TILE / 2;
            int cy = effectY * TILE + TILE / 2;
            g.drawImage(spark, cx, cy, Graphics.HCENTER | Graphics.VCENTER);
            int r = 6 + (EFFECT_TICKS - effectTicks);
            g.setColor(0xFFD060);
            g.drawLine(cx + 5, cy, cx + r, cy);
            g.drawLine(cx - 5, cy, cx - r, cy);
            g.drawLine(cx, cy + 5, cx, cy + r);
            g.drawLine(cx, cy - 5, cx, cy - r);
            g.drawLine(cx + 4, cy + 4, cx + r * 2 / 3, cy + r * 2 / 3);
            g.drawLine(cx - 4, cy - 4, cx - r * 2 / 3, cy - r * 2 / 3);
        }
        g.translate(-ox, -oy);
    }
}
