// The game bridge's test bed: the game-shaped fixtures (tests/java/game)
// in a VM that holds the global lock, the host's settings and clock in a
// private directory (HostTest, not started unless a test asks), the cheat
// switches reset, and the call log that the fixtures write (class hk).
#pragma once

#include <string>

#include "features/cheats.h"
#include "platform/game_fixture.h"
#include "platform/host_fixture.h"

namespace zr::test {

class HookFixture : public HostTest {
protected:
    GameVM game;
    VM& vm = game.vm;

    HookFixture() {
        Cheats::init();
        setHostClock(fakeNow);
        g_fakeNow = 10000;
    }
    ~HookFixture() override {
        Cheats::init();
        g_screenGraphics = nullptr;
    }

    Value& stat(const std::string& cls, const std::string& key) { return game.stat(cls, key); }
    Value& field(Object* o, const std::string& key) { return game.field(o, key); }

    // What the fixtures logged since the last call ("name(args);" each).
    std::string log() {
        Value& v = stat("hk", "log:Ljava/lang/StringBuffer;");
        std::string out = v.ref ? toUtf8(static_cast<SB*>(v.ref)->s) : "";
        v.ref = nullptr;
        return out;
    }

    // A player of class b in u.a, with HP and SP of their maxima.
    Object* makePlayer(int hp, int maxHp, int sp, int maxSp) {
        Object* p = game.make("b");
        field(p, "a:I").i = hp;
        field(p, "d:I").i = maxHp;
        field(p, "b:I").i = sp;
        field(p, "e:I").i = maxSp;
        stat("u", "a:Lb;").ref = p;
        return p;
    }

    // The HUD object in bd.a with both redraw flags down.
    Object* makeHud() {
        Object* hud = game.make("bd");
        stat("bd", "a:Lbd;").ref = hud;
        return hud;
    }
};

}  // namespace zr::test
