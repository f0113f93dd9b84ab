// The native replacements of game methods, on the game-shaped fixtures:
// the options screen `l` (constructor, key handling, drawing, cursor), the
// title screen `bw` and the player's SP and HP changes. The fixtures' own
// bodies of the replaced methods log "...:bytecode", so every test also
// shows that the class loader bound the native instead.

#include <climits>

#include "midp/graphics.h"
#include "platform/bridge_fixture.h"
#include "midp/framebuffer.h"
#include "platform/host_features.h"
#include "platform/platform.h"

using namespace zr;
using namespace zr::test;

namespace {

// Builds one log entry as the fixtures write it: the name, the arguments joined by commas in
// parentheses, then a semicolon. For example, call("l.b", {6, -2}) gives "l.b(6,-2);", and an
// empty list gives "name();".
std::string call(const char* name, std::initializer_list<int> args) {
    std::string s = std::string(name) + "(";
    bool first = true;
    for (int a : args) {
        if (!first) s += ",";
        s += std::to_string(a);
        first = false;
    }
    return s + ");";
}

// Each test starts with a fresh g as parent and an l built through the native constructor, with
// the log already drained. The hk statics nav and fallback are reset to 0; the tests use them as
// the answers of the fixture's l.b (navigation) and l.c (fallback).
class OptionsFixture : public HookFixture {
protected:
    Object* parent = nullptr;
    Object* screen = nullptr;

    void SetUp() override {
        parent = game.make("g");
        screen = construct(parent, false);
        // Drains the constructor's own "g.<init>(11);" entry, so each test's log holds only what
        // its own calls produced.
        log();
        stat("hk", "nav:Z").i = 0;
        stat("hk", "fallback:Z").i = 0;
    }

    // Allocates the l without running any body, then invokes <init>:(Lg;Z)V on it. The test
    // results show that the loader bound this method to the native. Unused slots of the four-Value
    // array stay zeroed.
    Object* construct(Object* from, bool ownPanel) {
        Object* s = game.make("l");
        // The boolean goes in as an int slot: 1 for ownPanel, 0 otherwise. a:Z later reads back
        // the same value.
        Value args[4] = {R(s), R(from), I(ownPanel ? 1 : 0)};
        Value res{};
        vm.invoke(vm.mustMethod(game.cls("l"), "<init>:(Lg;Z)V"), args, &res);
        return s;
    }

    // Writes the row straight into h:B without going through the game's navigation. A row outside
    // 0..10 can be set this way too (see OtherKeysGoToTheGamesFallback).
    void select(int row) { field(screen, "h:B").i = row; }

    // Invokes a:(II)Z with the action and key code. The boolean result comes back as an int: 1
    // means the press was handled.
    int key(int action, int code) {
        Value args[4] = {R(screen), I(action), I(code)};
        Value res{};
        vm.invoke(vm.mustMethod(game.cls("l"), "a:(II)Z"), args, &res);
        return res.i;
    }

    // The parent menu as the close step leaves it.
    bool closed() {
        // All three parent fields must match together. If only one of them changed, the screen
        // does not count as closed.
        return field(parent, "h:B").i == 2 && field(parent, "d:Z").i == 1 && field(parent, "e:Z").i == 1;
    }

    // Puts the parent back to its open state. It also points b:Lg; at the screen again, so each
    // case can check that the close step cleared it to null.
    void resetParent() {
        field(parent, "h:B").i = 0;
        field(parent, "d:Z").i = field(parent, "e:Z").i = 0;
        field(parent, "b:Lg;").ref = screen;
    }
};

using OptionsScreen = OptionsFixture;

}  // namespace

// Runs once for each ownPanel value. The log holding only g's constructor with 11, and no
// "...:bytecode" entry, shows that the game's own body never ran.
TEST_F(OptionsScreen, ConstructorBuildsElevenRowsWithoutTheGamesBody) {
    for (bool own : {false, true}) {
        Object* s = construct(parent, own);
        EXPECT_EQ(log(), "g.<init>(11);") << own;
        EXPECT_EQ(field(s, "a:Z").i, own ? 1 : 0);
        EXPECT_EQ(field(s, "f:Z").i, 1);
        EXPECT_EQ(field(s, "i:B").i, 11);
        EXPECT_EQ(field(s, "a:Lg;").ref, parent);
    }
}

TEST_F(OptionsScreen, NavigationHandledByTheGameEndsThere) {
    // The game reset the count to 5. The native writes 11 back into i:B even though navigation
    // took the press.
    field(screen, "i:B").i = 5;  // the game reset the count
    // With nav answering true, key returns 1 and the log stops after l.b. Neither the close step
    // nor the fallback runs.
    stat("hk", "nav:Z").i = 1;
    EXPECT_EQ(key(6, -2), 1);
    EXPECT_EQ(log(), call("l.b", {6, -2}));
    EXPECT_EQ(field(screen, "i:B").i, 11);
}

TEST_F(OptionsScreen, BackAndSelectOnGameRowsCloseIntoTheParent) {
    Object* settings = game.make("cj");
    stat("cj", "a:Lcj;").ref = settings;
    stat("u", "b:I").i = 31;
    stat("u", "c:I").i = 32;
    struct Case {
        int sel, action, code;
    } cases[] = {
        {7, 0, -8}, {7, 0, -7}, {7, 0, 8}, {7, 0, 27}, {7, -8, 0}, {7, -7, 0},  // back on any row
        {0, 0, -5}, {1, 0, 13}, {2, 0, 32}, {3, 0, 53}, {4, 8, 53},             // select on rows 0..4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sel << " " << c.action << " " << c.code);
        // Every case starts from an open parent, so closed() can only pass because this press
        // closed it.
        resetParent();
        select(c.sel);
        EXPECT_EQ(key(c.action, c.code), 1);
        EXPECT_TRUE(closed());
        EXPECT_EQ(field(parent, "b:Lg;").ref, nullptr);
        // The expected order is: the game's navigation first, then cj.j, then g.b with 2. No l.c
        // appears, so the fallback was not reached.
        EXPECT_EQ(log(), call("l.b", {c.action, c.code}) + "cj.j;" + call("g.b", {2}));
    }

    // Option 4 on: leaving copies the map origin.
    stat("cj", "d:Z").i = 1;
    // The selection is still row 4 from the last case, and code -7 is a back press. This time
    // cj.d:Z is 1, so leaving copies u.b and u.c into u.d and u.e.
    resetParent();
    EXPECT_EQ(key(0, -7), 1);
    EXPECT_EQ(stat("u", "d:I").i, 31);
    EXPECT_EQ(stat("u", "e:I").i, 32);
    EXPECT_EQ(log(), call("l.b", {0, -7}) + "cj.j;" + call("g.b", {2}));

    // Without a parent (or a settings object) only what exists happens.
    stat("cj", "a:Lcj;").ref = nullptr;
    // With both cj.a and the screen's parent reference null, neither cj.j nor g.b is logged. The
    // press still counts as handled.
    field(screen, "a:Lg;").ref = nullptr;
    EXPECT_EQ(key(0, -7), 1);
    EXPECT_EQ(log(), call("l.b", {0, -7}));
}

// The language starts at "pt" and the FPS at 15, so each press below is checked against a known
// next value. Row 5 switches to "en", row 6 switches to 30 FPS, row 7 switches aspect mode 0 to 1,
// and row 10 opens the cheats modal.
TEST_F(OptionsScreen, SelectOnHostRowsRunsHostOperationsAndStaysOpen) {
    ASSERT_EQ(Platform::getCurrentLanguage(), "pt");
    select(5);
    EXPECT_EQ(key(0, 53), 1);
    EXPECT_EQ(Platform::getCurrentLanguage(), "en");

    select(6);
    EXPECT_EQ(key(0, -5), 1);
    EXPECT_EQ(Platform::getTargetFps(), 30);

    select(7);
    EXPECT_EQ(key(0, 13), 1);
    EXPECT_EQ(Platform::getAspectMode(), 1);

    for (int row : {8, 9}) {
        select(row);
        hostWindow().osdMessage.clear();
        EXPECT_EQ(key(0, 32), 1) << row;
        // The feature answered: a message, or its own dialog.
        EXPECT_TRUE(!hostWindow().osdMessage.empty() || activeDialog() != nullptr) << row;
    }

    select(10);
    EXPECT_FALSE(Cheats::isModalActive());
    EXPECT_EQ(key(0, 53), 1);
    EXPECT_TRUE(Cheats::isModalActive());

    // None of them closed the screen or reached the game's fallback.
    EXPECT_FALSE(closed());
    // There is one l.b entry per press, in order, with the two presses on rows 8 and 9 both as
    // (0,32). No l.c, cj.j or g.b entry appears.
    EXPECT_EQ(log(), call("l.b", {0, 53}) + call("l.b", {0, -5}) + call("l.b", {0, 13}) + call("l.b", {0, 32}) +
                         call("l.b", {0, 32}) + call("l.b", {0, 53}));
}

// ak.a:I = 5 gives the level on row 0 five values, 0..4, and left and right wrap around. For
// example, 0 left gives 4 and 4 right gives 0. A stray -10 steps to -11, which lands on 4 as a
// floor modulo of 5. Row 3's a:B wraps over 0..3, and rows 1, 2 and 4 flip between 0 and 1. Only
// some transitions call back into ak, l or cj, as the calls column shows.
TEST_F(OptionsScreen, LeftAndRightChangeTheGameOptions) {
    Object* settings = game.make("cj");
    stat("cj", "a:Lcj;").ref = settings;
    stat("ak", "a:I").i = 5;
    struct Case {
        int sel;
        const char* key;  // the option's static in cj
        int before;
        int action, code;  // left: 52/-3/action 2, right: 54/-4/action 5
        int after;
        std::string calls;  // between the game's navigation and fallback
    } cases[] = {
        {0, "b:B", 0, 0, 52, 4, call("ak.a(I)", {4}) + "l.a();"},
        {0, "b:B", 4, 0, 54, 0, call("ak.a(I)", {0}) + "ak.b;"},
        {0, "b:B", 2, 2, 0, 1, call("ak.a(I)", {1}) + "l.a();"},
        {0, "b:B", -10, -3, 0, 4, call("ak.a(I)", {4}) + "l.a();"},  // a stray negative level still wraps
        {1, "b:Z", 1, 0, -4, 0, "ak.b;"},
        {1, "b:Z", 0, 0, -4, 1, ""},
        {2, "c:Z", 0, 5, 0, 1, call("ak.a(B)", {2})},
        {2, "c:Z", 1, 0, -3, 0, ""},
        {3, "a:B", 3, 0, 54, 0, call("cj.a", {0})},
        {3, "a:B", 0, 0, 52, 3, call("cj.a", {3})},
        {3, "a:B", 1, -4, 0, 2, call("cj.a", {2})},
        {4, "d:Z", 0, 0, 54, 1, ""},
        {4, "d:Z", 1, 0, 52, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.sel << " from " << c.before << " key " << c.action << "/"
                                        << c.code);
        select(c.sel);
        stat("cj", c.key).i = c.before;
        // Each case runs twice: first with the fallback answering false, then true. key always
        // returns the fallback's answer, and the option change and the extra calls happen either
        // way.
        for (bool answer : {false, true}) {
            stat("hk", "fallback:Z").i = answer;
            EXPECT_EQ(key(c.action, c.code), answer ? 1 : 0);
            EXPECT_EQ(stat("cj", c.key).i, c.after);
            EXPECT_EQ(log(), call("l.b", {c.action, c.code}) + c.calls + call("l.c", {c.action, c.code}));
            // Restores the starting value, so the second pass starts from the same value as the
            // first.
            stat("cj", c.key).i = c.before;
        }
    }

    // A level count below one leaves the level alone.
    stat("ak", "a:I").i = 0;
    select(0);
    stat("cj", "b:B").i = 0;
    key(0, 52);
    EXPECT_EQ(stat("cj", "b:B").i, 0);  // a count below 1 changes nothing
    EXPECT_EQ(log(), call("l.b", {0, 52}) + call("l.c", {0, 52}));
}

// Left and right on row 5 swap between the two languages, in both directions. On row 6, -3 moves
// the FPS to 30 and -4 moves it back to 15. On row 7, left from mode 0 wraps to 2 and right from 2
// wraps to 0, so there are three aspect modes.
TEST_F(OptionsScreen, LeftAndRightOnHostRows) {
    select(5);
    key(0, 52);
    EXPECT_EQ(Platform::getCurrentLanguage(), "en");
    key(0, 54);
    EXPECT_EQ(Platform::getCurrentLanguage(), "pt");

    select(6);
    key(0, -3);
    EXPECT_EQ(Platform::getTargetFps(), 30);
    key(0, -4);
    EXPECT_EQ(Platform::getTargetFps(), 15);

    select(7);
    key(0, 52);
    EXPECT_EQ(Platform::getAspectMode(), 2);  // previous of Auto
    key(0, 54);
    EXPECT_EQ(Platform::getAspectMode(), 0);

    select(10);
    // With the fallback answering true, the right action on row 10 opens the cheats modal. The
    // screen stays open.
    stat("hk", "fallback:Z").i = 1;
    EXPECT_EQ(key(5, 0), 1);
    EXPECT_TRUE(Cheats::isModalActive());
    EXPECT_FALSE(closed());
}

// Code 49 is not a back, select, left or right key, so it reaches l.c. key returns the answer set
// in hk.fallback: 1, then 0. c:Z stays 0 because neither press changed row 2's option.
TEST_F(OptionsScreen, OtherKeysGoToTheGamesFallback) {
    select(2);
    stat("cj", "c:Z").i = 0;
    stat("hk", "fallback:Z").i = 1;
    EXPECT_EQ(key(0, 49), 1);
    stat("hk", "fallback:Z").i = 0;
    EXPECT_EQ(key(1, -1), 0);
    EXPECT_EQ(stat("cj", "c:Z").i, 0);
    EXPECT_EQ(log(), call("l.b", {0, 49}) + call("l.c", {0, 49}) + call("l.b", {1, -1}) + call("l.c", {1, -1}));

    // A selection outside the eleven rows is not a host row: select falls
    // through to the fallback too.
    select(12);
    // Select on row 12 is neither a game row nor a host row. It goes to l.c, which answers 0, and
    // nothing closes.
    EXPECT_EQ(key(0, 53), 0);
    EXPECT_FALSE(closed());
    EXPECT_EQ(log(), call("l.b", {0, 53}) + call("l.c", {0, 53}));
}

// ---- drawing

namespace {

// Adds a 240-pixel-wide screen and a Graphics stored in bw.a. The centre (cx, cy) = (120, 160) is
// held in bw.i and bw.j. The text table in as.a holds "t0".."t39", so the expected log can name
// which entry each row draws.
class DrawFixture : public OptionsFixture {
protected:
    GraphicsObj* screenG = nullptr;
    static constexpr int cx = 120, cy = 160;

    void SetUp() override {
        OptionsFixture::SetUp();
        g_screenWidth = 240;
        // Fills every pixel with 0xFF123456. Any pixel still holding it afterwards was not drawn.
        for (uint32_t& p : g_screenBuffer) p = 0xFF123456;
        screenG = newGraphics(vm, nullptr);
        stat("bw", "a:Ljavax/microedition/lcdui/Graphics;").ref = screenG;
        stat("bw", "i:I").i = cx;
        stat("bw", "j:I").i = cy;
        std::vector<std::string> texts;
        for (int i = 0; i < 40; i++) texts.push_back("t" + std::to_string(i));
        stat("as", "a:Le;").ref = game.table(texts);
    }

    // Invokes l.a:(II)V with zeros, the routine these tests read as the options screen's drawing.
    void draw() {
        Value args[4] = {R(screen), I(0), I(0)};
        Value res{};
        vm.invoke(vm.mustMethod(game.cls("l"), "a:(II)V"), args, &res);
    }

    // Formats one drawing entry as the fixtures log it: kind, text in brackets, then x, y and the
    // colour in decimal.
    static std::string text(const char* kind, const std::string& s, int x, int y, uint32_t colour) {
        return std::string(kind) + "[" + s + "](" + std::to_string(x) + "," + std::to_string(y) + "," +
               std::to_string(colour) + ");";
    }

    // The buffer is row-major with a stride of g_screenWidth. For example, at(5, 5) reads index 5
    // * 240 + 5 = 1205.
    uint32_t at(int x, int y) { return g_screenBuffer[y * g_screenWidth + x]; }
};

using OptionsDrawing = DrawFixture;

// kLabel is the colour of every row label. The host rows draw their value in kOn on the selected
// row and kOff on the others.
constexpr uint32_t kLabel = 0xD7AB92, kOn = 0xFFFFFF, kOff = 0x7F7F7F;

}  // namespace

// All eleven rows share the pitch cy - 88 + 18 * row. Row 5 lands at cy + 2 and row 10 at cy + 92,
// which is why the host rows below use dy 2..92. Row 3 draws table entry 32 + a:B, so a:B = 2
// gives "t34". Row 6 is selected, so the FPS value is drawn in kOn. Drawing also restores i:B from
// 4 to 11 and stores the screen Graphics in hk.g.
TEST_F(OptionsDrawing, RowsInTheGamesStyleWithTheHostRowsBelow) {
    select(6);
    stat("cj", "b:B").i = 3;
    stat("cj", "b:Z").i = 1;
    stat("cj", "c:Z").i = 0;
    stat("cj", "d:Z").i = 1;
    stat("cj", "a:B").i = 2;
    field(screen, "i:B").i = 4;
    Platform::setLanguage("en");
    draw();

    std::string want = "l.background;" + text("text", "t2", cx - 20, cy - 98, 0xDCC364);
    for (int k = 0; k < 5; k++) want += text("text", "t" + std::to_string(26 + k), cx - 67, cy - 88 + 18 * k, kLabel);
    want += call("l.level", {cx + 30, cy - 88, 3});
    want += call("l.switch", {cx + 49, cy - 70, 1});
    want += call("l.switch", {cx + 49, cy - 52, 0});
    want += call("l.switch", {cx + 49, cy - 16, 1});
    want += text("value", "t34", cx + 49, cy - 34, kOff);
    const struct {
        int dy;
        const char* label;
        const char* value;
        uint32_t colour;
    } rows[] = {
        {2, "Language", "English", kOff}, {20, "FPS", "15", kOn},      {38, "Aspect", "Auto", kOff},
        {56, "Cloud", "Google", kOff},    {74, "Update", "Check", kOff}, {92, "Cheats", "Open", kOff},
    };
    for (const auto& r : rows)
        want += text("text", r.label, cx - 67, cy + r.dy, kLabel) + text("value", r.value, cx + 49, cy + r.dy, r.colour);
    EXPECT_EQ(log(), want);
    EXPECT_EQ(stat("hk", "g:Ljavax/microedition/lcdui/Graphics;").ref, screenG);
    EXPECT_EQ(field(screen, "i:B").i, 11);
}

// The default language is Portuguese here. toggleFps moves the FPS from 15 to 30, and aspect mode
// 2 is labelled "16:9". Each part is searched for separately, so the order of entries is not
// checked.
TEST_F(OptionsDrawing, PortugueseHostRowsAndTheirValues) {
    select(5);
    Platform::toggleFps();
    Platform::setAspectMode(2, nullptr);
    draw();
    const std::string out = log();
    for (const std::string& part :
         {text("text", "Idioma", cx - 67, cy + 2, kLabel), text("value", "PT-BR", cx + 49, cy + 2, kOn),
          text("value", "30", cx + 49, cy + 20, kOff), text("text", "Tela", cx - 67, cy + 38, kLabel),
          text("value", "16:9", cx + 49, cy + 38, kOff), text("text", "Nuvem", cx - 67, cy + 56, kLabel),
          text("text", "Atualizar", cx - 67, cy + 74, kLabel), text("value", "Checar", cx + 49, cy + 74, kOff),
          text("value", "Abrir", cx + 49, cy + 92, kOff)})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
}

// With ownPanel set, no l.background is logged; the host draws the panel into the framebuffer
// instead. rfind(..., 0) == 0 checks that the log starts with the title. The panel is 190 wide and
// centred on cx, so the pixel at cx - 97 keeps the sentinel. The 2x2 corner image from as.t shows
// at both opposite corners, and the clip left on the Graphics matches the panel's x range.
TEST_F(OptionsDrawing, OwnPanelIsDrawnByTheHostAndKeepsItsClip) {
    Object* own = construct(parent, true);
    screen = own;
    log();
    ImageObj* corner = vm.alloc<ImageObj>(game.cls("javax/microedition/lcdui/Image"), Kind::ImageObj);
    corner->width = corner->height = 2;
    corner->pixels.assign(4, 0xFF00FF00);
    stat("as", "t:Ljavax/microedition/lcdui/Image;").ref = corner;
    draw();

    const std::string out = log();
    EXPECT_EQ(out.find("l.background"), std::string::npos);
    EXPECT_EQ(out.rfind(text("value", "t2", cx, cy - 107, 0xFFFFFF), 0), 0u) << out;
    EXPECT_EQ(at(cx - 90, cy), 0xFF6A5B44u);      // panel border
    EXPECT_EQ(at(cx, cy), 0xFF000000u);           // inner field
    EXPECT_EQ(at(cx, cy - 100), 0xFF000000u);     // title strip
    EXPECT_EQ(at(cx - 93, cy - 106), 0xFF00FF00u);  // corners
    EXPECT_EQ(at(cx + 87, cy + 108), 0xFF00FF00u);
    EXPECT_EQ(at(cx - 97, cy), 0xFF123456u);      // outside the panel
    EXPECT_EQ(screenG->clipX, cx - 95);
    EXPECT_EQ(screenG->clipW, 190);
}

// Without bw.a nothing is drawn at all. Without a usable table only the "[t..." entries drop out;
// the level control and the host rows are still drawn. A String in the table's slot is treated the
// same as null.
TEST_F(OptionsDrawing, NothingWithoutTheScreenGraphicsOrTextTable) {
    stat("bw", "a:Ljavax/microedition/lcdui/Graphics;").ref = nullptr;
    draw();
    EXPECT_EQ(log(), "");

    // Without the text table the texts are skipped, the rest is drawn.
    stat("bw", "a:Ljavax/microedition/lcdui/Graphics;").ref = screenG;
    stat("as", "a:Le;").ref = nullptr;
    draw();
    const std::string out = log();
    EXPECT_EQ(out.find("[t"), std::string::npos) << out;
    EXPECT_NE(out.find("l.level"), std::string::npos);
    EXPECT_NE(out.find("[Cheats]"), std::string::npos);

    // Something else in the table's place is not read as a table.
    stat("as", "a:Le;").ref = vm.newStrUtf8("not a table");
    draw();
    const std::string again = log();
    EXPECT_EQ(again.find("[t"), std::string::npos) << again;
    EXPECT_NE(again.find("[Cheats]"), std::string::npos);
}

// The host texts exist only as arrays handed to the game's text routine:
// a collection at every allocation of the game code it runs must not free
// them (the routine's output would change or crash).
TEST_F(OptionsDrawing, SurvivesACollectionAtEveryAllocation) {
    // The first draw, without stress, gives the reference log. The second draw must match it
    // exactly. gcStress stays on through the title screen call as well, and is switched off before
    // the log is read.
    Platform::setLanguage("en");
    draw();
    const std::string calm = log();
    vm.gcStress = true;
    draw();
    EXPECT_EQ(log(), calm);

    Object* title = game.make("bw");
    Value args[4] = {R(title), R(screenG)};
    Value res{};
    vm.invoke(vm.mustMethod(game.cls("bw"), "a:(Ljavax/microedition/lcdui/Graphics;)V"), args, &res);
    vm.gcStress = false;
    EXPECT_EQ(log(), text("value", "V.1.0.2", cx, cy + 5, 0xFFFFFF) + text("value", "v0.2.18", cx, cy + 18, 0x80C0FF));
}

// The cursor follows the same 18-pixel row pitch, 4 pixels lower than the labels. For example, row
// 10 gives y = cy - 84 + 180 = cy + 96, with width 46 in the label colour. Without bw.a the cursor
// is not drawn.
TEST_F(OptionsDrawing, CursorFollowsTheSelectedRow) {
    for (int row : {0, 3, 10}) {
        select(row);
        Value args[4] = {R(screen), I(0), I(0)};
        Value res{};
        vm.invoke(vm.mustMethod(game.cls("l"), "b:(II)V"), args, &res);
        EXPECT_EQ(log(), call("l.cursor", {cx + 25, cy - 84 + 18 * row, 46, int(kLabel), 0}));
    }
    stat("bw", "a:Ljavax/microedition/lcdui/Graphics;").ref = nullptr;
    Value args[4] = {R(screen), I(0), I(0)};
    Value res{};
    vm.invoke(vm.mustMethod(game.cls("l"), "b:(II)V"), args, &res);
    EXPECT_EQ(log(), "");
}

TEST_F(OptionsDrawing, TitleScreenWithVersionLinesAndPictures) {
    // bw.g and bw.h give the 240x320 screen the title clears. This is why (200, 300), far from
    // every picture, reads black.
    stat("bw", "g:I").i = 240;
    stat("bw", "h:I").i = 320;
    Array* pics = vm.newRefArray(3);
    stat("as", "o:[Ljavax/microedition/lcdui/Image;").ref = pics;
    // Each picture is 10x4 in its own colour, so every probe pixel shows which picture, if any,
    // covers it.
    const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; i++) {
        ImageObj* img = vm.alloc<ImageObj>(game.cls("javax/microedition/lcdui/Image"), Kind::ImageObj);
        img->width = 10;
        img->height = 4;
        img->pixels.assign(40, colours[i]);
        pics->refs()[i] = img;
    }
    Object* title = game.make("bw");
    Value args[4] = {R(title), R(screenG)};
    Value res{};
    vm.invoke(vm.mustMethod(game.cls("bw"), "a:(Ljavax/microedition/lcdui/Graphics;)V"), args, &res);

    EXPECT_EQ(log(), text("value", "V.1.0.2", cx, cy + 5, 0xFFFFFF) + text("value", "v0.2.18", cx, cy + 18, 0x80C0FF));
    // The probes place pics[1] at x cx - 5..cx + 4 and y cy - 1..cy + 2, with its bottom edge
    // ending just above cy + 3. pics[0] begins at y 294 (320 - 26): (cx - 5, 294) is red while
    // (cx, 293) is still black.
    EXPECT_EQ(at(200, 300), 0xFF000000u);        // cleared
    EXPECT_EQ(at(cx - 5, cy + 2), 0xFF00FF00u);  // pics[1] centred above cy + 3
    EXPECT_EQ(at(cx + 4, cy - 1), 0xFF00FF00u);
    EXPECT_EQ(at(cx, cy + 3), 0xFF000000u);
    EXPECT_EQ(at(5, 5), 0xFF0000FFu);            // pics[2] top left
    EXPECT_EQ(at(cx - 5, 320 - 26), 0xFFFF0000u);  // pics[0] below centre
    EXPECT_EQ(at(cx, 320 - 27), 0xFF000000u);

    // Fewer pictures: the missing ones are skipped.
    stat("as", "o:[Ljavax/microedition/lcdui/Image;").ref = vm.newRefArray(1);
    vm.invoke(vm.mustMethod(game.cls("bw"), "a:(Ljavax/microedition/lcdui/Graphics;)V"), args, &res);
    EXPECT_EQ(at(5, 5), 0xFF000000u);
    // Drains the two version entries of this second call, so the fixture starts the next test with
    // an empty log.
    log();
}

// ---- player

using PlayerHooks = HookFixture;

TEST_F(PlayerHooks, SpChangesObeyInfiniteSp) {
    Object* hud = makeHud();
    Object* p = makePlayer(100, 100, 10, 50);
    struct Case {
        bool infinite;
        int delta, want;
    } cases[] = {
        {false, -30, 0}, {false, 100, 50}, {false, -5, 5}, {false, 0, 10},
        {false, INT_MAX, 50},  // a huge gain must not wrap round to nothing
        {false, INT_MIN, 0},
        {true, -30, 50}, {true, 0, 50}, {true, 5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.infinite << " " << c.delta);
        Cheats::setInfiniteSp(c.infinite);
        field(p, "b:I").i = 10;
        field(hud, "e:Z").i = 0;
        Value args[3] = {R(p), I(c.delta)};
        Value res{};
        vm.invoke(vm.mustMethod(game.cls("b"), "a:(I)V"), args, &res);
        EXPECT_EQ(field(p, "b:I").i, c.want);
        EXPECT_EQ(field(hud, "e:Z").i, 1);
        EXPECT_EQ(field(p, "a:I").i, 100);
    }
    EXPECT_EQ(log(), "");
}

TEST_F(PlayerHooks, HpChangesObeyGodModeAndDeath) {
    Object* hud = makeHud();
    Object* p = makePlayer(10, 120, 5, 5);
    struct Case {
        bool god;
        bool noDeath;
        int hp, delta, want;
        bool dies;
    } cases[] = {
        {true, false, 10, -50, 120, false},  {true, false, 0, 0, 120, false},
        {false, false, 10, -3, 7, false},    {false, false, 10, -10, 0, true},
        {false, false, 10, -500, 0, true},   {false, true, 10, -10, 0, false},
        {false, false, 100, 50, 120, false}, {false, false, 10, INT_MAX, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.god << " " << c.noDeath << " " << c.hp << " " << c.delta);
        Cheats::setGodMode(c.god);
        stat("n", "b:Z").i = c.noDeath;
        field(p, "a:I").i = c.hp;
        field(p, "v:B").i = 3;
        field(hud, "d:Z").i = 0;
        Value args[3] = {R(p), I(c.delta)};
        Value res{};
        vm.invoke(vm.mustMethod(game.cls("b"), "b:(I)V"), args, &res);
        EXPECT_EQ(field(p, "a:I").i, c.want);
        EXPECT_EQ(field(hud, "d:Z").i, 1);
        EXPECT_EQ(log(), c.dies ? call("b.f", {6}) : "");
        EXPECT_EQ(field(p, "v:B").i, c.dies ? 0 : 3);  // the death routine's own mark is reset
    }

    // Without the HUD object the change still applies.
    stat("bd", "a:Lbd;").ref = nullptr;
    Cheats::setGodMode(false);
    field(p, "a:I").i = 50;
    Value args[3] = {R(p), I(-20)};
    Value res{};
    // With bd.a null, no HUD flag can be set, but 50 - 20 still gives 30.
    vm.invoke(vm.mustMethod(game.cls("b"), "b:(I)V"), args, &res);
    EXPECT_EQ(field(p, "a:I").i, 30);
}
