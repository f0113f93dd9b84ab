// The cheat menu's edits of the running game and its key and click
// handling, on the game-shaped fixtures: the player (class b) in u.a, gold
// and honour in u.f and u.g, cooldowns in u.a:[I, the HUD's flags in bd.a.
// The host clock is driven by hand, so feedback expiry is exact.

#include "features/cheats.h"
#include "platform/bridge_fixture.h"
#include "platform/platform.h"

using namespace zr;
using namespace zr::test;

namespace {

class CheatsFixture : public HookFixture {
protected:
    void SetUp() override { Platform::setLanguage("en"); }

    // Opens the menu on `row` (walking down from row 0 like the player).
    void openOn(int row) {
        Cheats::openModal(&vm);
        for (int i = 0; i < row; i++) Cheats::handleInput(56, &vm);
        ASSERT_EQ(Cheats::getSelectedItem(), row);
    }
};

using CheatActions = CheatsFixture;
using CheatSwitches = CheatsFixture;
using CheatInput = CheatsFixture;

}  // namespace

TEST_F(CheatActions, OpeningPicksThePlayersRankAndStepsApplyAtOnce) {
    Object* p = makePlayer(1, 1, 1, 1);
    field(p, "b:B").i = 3;
    openOn(0);
    EXPECT_EQ(Cheats::getSelectedRank(), 3);
    EXPECT_STREQ(Cheats::getRankName(Cheats::getSelectedRank(), false), "Light Cavalry");

    openOn(4);
    Cheats::handleInput(52, &vm);
    EXPECT_EQ(Cheats::getSelectedRank(), 2);
    EXPECT_EQ(field(p, "b:B").i, 2);
    EXPECT_EQ(stat("u", "g:I").i, 600);
    EXPECT_EQ(Cheats::getFeedback(), "Rank applied: Light Infantry!");

    // The rank is a byte: out-of-range values are clamped when read.
    for (auto [stored, shown] : {std::pair{-5, 0}, {20, 14}, {0x8A, 0}, {14, 14}}) {
        field(p, "b:B").i = stored;
        Cheats::openModal(&vm);
        EXPECT_EQ(Cheats::getSelectedRank(), shown) << stored;
    }
}

TEST_F(CheatActions, RankStepsWrapAndNamesFollowTheLanguage) {
    Object* p = makePlayer(1, 1, 1, 1);
    struct Case {
        int from, key, to;
    } cases[] = {{0, 52, 14}, {0, -3, 14}, {14, 54, 0}, {14, -4, 0}, {14, 53, 0}, {7, 13, 8}, {7, 32, 8}, {7, -5, 8}};
    for (const Case& c : cases) {
        field(p, "b:B").i = c.from;
        openOn(4);
        Cheats::handleInput(c.key, &vm);
        EXPECT_EQ(field(p, "b:B").i, c.to) << c.from << " " << c.key;
        EXPECT_EQ(stat("u", "g:I").i, c.to * 200 + 200);
    }
    Platform::setLanguage("pt");
    Cheats::setRank(&vm, 99);
    EXPECT_EQ(field(p, "b:B").i, 14);
    EXPECT_EQ(Cheats::getFeedback(), "Patente aplicada: Comandante Supremo!");
    EXPECT_STREQ(Cheats::getRankName(-1, true), "Recruta");
    EXPECT_STREQ(Cheats::getRankName(9, false), "Knight Order Member");
}

TEST_F(CheatActions, AddGoldKeepsTheTotalInRange) {
    makePlayer(1, 1, 1, 1);
    struct Case {
        int gold, amount, total;
    } cases[] = {
        {99950000, 100000, 99999999}, {0, 100000, 100000}, {-300000, 100000, 0}, {2147000000, 100000, 99999999},
        {500, -1000, 0},
    };
    for (const Case& c : cases) {
        stat("u", "f:I").i = c.gold;
        Cheats::addMoney(&vm, c.amount);
        EXPECT_EQ(stat("u", "f:I").i, c.total) << c.gold << " + " << c.amount;
    }
    stat("u", "f:I").i = 99950000;
    openOn(3);
    Cheats::handleInput(53, &vm);
    EXPECT_EQ(stat("u", "f:I").i, 99999999);
    EXPECT_EQ(Cheats::getFeedback(), "+100000 Gold added! (Total: 99999999)");
    g_fakeNow += 2999;
    EXPECT_FALSE(Cheats::getFeedback().empty());
    g_fakeNow += 1;
    EXPECT_EQ(Cheats::getFeedback(), "");

    Platform::setLanguage("pt");
    stat("u", "f:I").i = 5;
    Cheats::addMoney(nullptr, 100000);  // the VM remembered from the menu
    EXPECT_EQ(Cheats::getFeedback(), "+100000 Gold adicionado! (Total: 100005)");
}

TEST_F(CheatActions, WithoutAGameNothingIsWrittenAndThePlayerIsTold) {
    // Class u is there but no game is loaded: the gold must not be written
    // (and the message must not claim it was).
    stat("u", "f:I").i = 700;
    openOn(3);
    Cheats::handleInput(53, &vm);
    EXPECT_EQ(stat("u", "f:I").i, 700);
    EXPECT_EQ(Cheats::getFeedback(), "Load a game first!");
    g_fakeNow += 2499;
    EXPECT_EQ(Cheats::getFeedback(), "Load a game first!");
    g_fakeNow += 1;
    EXPECT_EQ(Cheats::getFeedback(), "");

    Cheats::setRank(&vm, 3);
    EXPECT_EQ(Cheats::getFeedback(), "Load a game first!");
    EXPECT_EQ(stat("u", "g:I").i, 0);

    // No VM at all yet.
    Cheats::init();
    Cheats::addMoney(nullptr, 100000);
    EXPECT_EQ(Cheats::getFeedback(), "Error: VM unavailable");
    Cheats::setRank(nullptr, 1);
    EXPECT_EQ(Cheats::getFeedback(), "Error: VM unavailable");
}

TEST_F(CheatSwitches, GodModeAndInfiniteSpFillAtOnceAndEveryFrame) {
    Object* hud = makeHud();
    Object* p = makePlayer(10, 120, 3, 40);
    openOn(0);
    Cheats::handleInput(53, &vm);  // the toggle applies it at once
    EXPECT_TRUE(Cheats::isGodMode());
    EXPECT_EQ(Cheats::getFeedback(), "God Mode: ENABLED!");
    EXPECT_EQ(field(p, "a:I").i, 120);
    EXPECT_EQ(field(hud, "d:Z").i, 1);
    EXPECT_EQ(field(p, "b:I").i, 3);  // SP untouched

    field(p, "a:I").i = 7;
    field(hud, "d:Z").i = 0;
    Cheats::update(vm);
    EXPECT_EQ(field(p, "a:I").i, 120);
    EXPECT_EQ(field(hud, "d:Z").i, 1);

    Cheats::handleInput(56, &vm);
    Cheats::handleInput(54, &vm);
    EXPECT_TRUE(Cheats::isInfiniteSp());
    EXPECT_EQ(Cheats::getFeedback(), "Infinite SP: ENABLED!");
    EXPECT_EQ(field(p, "b:I").i, 40);
    EXPECT_EQ(field(hud, "e:Z").i, 1);

    // Maxima of zero or less leave the current values alone.
    field(p, "d:I").i = 0;
    field(p, "a:I").i = 5;
    Cheats::update(vm);
    EXPECT_EQ(field(p, "a:I").i, 5);

    // Off again: the game's changes stand.
    field(p, "d:I").i = 120;
    Cheats::handleInput(-3, &vm);
    EXPECT_EQ(Cheats::getFeedback(), "Infinite SP: DISABLED!");
    Cheats::handleInput(50, &vm);
    Platform::setLanguage("pt");
    Cheats::handleInput(52, &vm);
    EXPECT_EQ(Cheats::getFeedback(), "Modo Deus: DESATIVADO!");
    field(p, "a:I").i = 9;
    field(p, "b:I").i = 8;
    Cheats::update(vm);
    EXPECT_EQ(field(p, "a:I").i, 9);
    EXPECT_EQ(field(p, "b:I").i, 8);

    // No player: enforcement does nothing (and does not fail).
    Cheats::setGodMode(true);
    stat("u", "a:Lb;").ref = nullptr;
    Cheats::update(vm);
    EXPECT_EQ(field(p, "a:I").i, 9);
}

TEST_F(CheatSwitches, ZeroCooldownIsKeptInForceByUpdate) {
    makePlayer(1, 1, 1, 1);
    for (int length : {0, 1, 7}) {
        Array* cooldowns = vm.newArray('I', length);
        for (int i = 0; i < length; i++) cooldowns->as<int32_t>()[i] = 10 + i;
        stat("u", "a:[I").ref = cooldowns;
        Cheats::setZeroCooldown(false);
        openOn(2);
        Cheats::handleInput(54, &vm);
        EXPECT_EQ(Cheats::getFeedback(), "Zero Cooldown: ENABLED!");
        for (int i = 0; i < length; i++) EXPECT_EQ(cooldowns->as<int32_t>()[i], -1) << length << " " << i;

        // The game counts them up again; the next frame's update resets them.
        for (int i = 0; i < length; i++) cooldowns->as<int32_t>()[i] = 99;
        Cheats::update(vm);
        for (int i = 0; i < length; i++) EXPECT_EQ(cooldowns->as<int32_t>()[i], -1);
    }
    Cheats::handleInput(52, &vm);
    EXPECT_FALSE(Cheats::isZeroCooldown());
    Array* cooldowns = static_cast<Array*>(stat("u", "a:[I").ref);
    cooldowns->as<int32_t>()[0] = 42;
    Cheats::update(vm);
    EXPECT_EQ(cooldowns->as<int32_t>()[0], 42);
}

TEST_F(CheatInput, KeysMoveSelectAndCloseWhileOpen) {
    EXPECT_FALSE(Cheats::handleInput(56, &vm));  // closed: not consumed
    EXPECT_EQ(Cheats::getSelectedItem(), 0);

    Cheats::openModal(&vm);
    struct Step {
        int key, row;
    } steps[] = {{50, 5}, {-1, 4}, {56, 5}, {-2, 0}, {56, 1}, {49, 1}, {0, 1}, {35, 1}};
    for (const Step& s : steps) {
        EXPECT_TRUE(Cheats::handleInput(s.key, &vm)) << s.key;
        EXPECT_EQ(Cheats::getSelectedItem(), s.row) << s.key;
    }
    EXPECT_TRUE(Cheats::isModalActive());

    for (int back : {55, -7, 8, 27}) {
        Cheats::openModal(&vm);
        EXPECT_TRUE(Cheats::handleInput(back, &vm));
        EXPECT_FALSE(Cheats::isModalActive()) << back;
    }
    openOn(5);
    Cheats::handleInput(53, &vm);
    EXPECT_FALSE(Cheats::isModalActive());

    // Opening again starts at row 0 and clears the last message.
    Cheats::toggleGodMode();
    EXPECT_FALSE(Cheats::getFeedback().empty());
    Cheats::openModal(nullptr);
    EXPECT_EQ(Cheats::getSelectedItem(), 0);
    EXPECT_EQ(Cheats::getFeedback(), "");
}
