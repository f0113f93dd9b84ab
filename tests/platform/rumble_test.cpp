// Controller rumble on a virtual pad that records what its motors are told.

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/host_fixture.h"
#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

// A started host whose polling runs the way the main loop runs it: without
// the global lock.
class RumbleTest : public HostTest {
protected:
    TestVM tvm;
    void frame() {
        tctx = nullptr;
        tvm.vm.gilUnlock();
        Platform::pollEvents(tvm.vm);
        tvm.vm.gilLock();
    }
};

std::vector<std::pair<int, int>> s_rumbles;  // (low, high) as the pad received them
int SDLCALL recordRumble(void*, Uint16 low, Uint16 high) {
    s_rumbles.push_back({low, high});
    return 0;
}
int attachRumblePad() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Rumble Pad";
    d.Rumble = recordRumble;
    return SDL_JoystickAttachVirtualEx(&d);
}
}  // namespace

// Rumble strengths: the greeting of a pad found at start-up and of one
// plugged in later, and Platform::rumble's intensity scale (at or below 0:
// off; at or above 1: full low motor, half high motor; between: scaled).
// SDL skips a request equal to the one running, so the cases alternate.
TEST_F(RumbleTest, RumbleStrengths) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    const int atStart = attachRumblePad();
    ASSERT_GE(atStart, 0) << SDL_GetError();
    s_rumbles.clear();
    start();
    frame();
    EXPECT_EQ(s_rumbles, (std::vector<std::pair<int, int>>{{0x3000, 0x3000}}));
    SDL_JoystickDetachVirtual(atStart);
    frame();
    ASSERT_TRUE(hostInput().controllers.empty());

    s_rumbles.clear();
    const int plugged = attachRumblePad();
    ASSERT_GE(plugged, 0) << SDL_GetError();
    frame();
    ASSERT_EQ(hostInput().controllers.size(), 1u);
    const struct {
        float intensity;
        int low, high;
    } cases[] = {
        {0.5f, 32767, 16383}, {1.5f, 0xFFFF, 0x7FFF}, {0.0f, 0, 0},         {0.2f, 13107, 6553},
        {-1.0f, 0, 0},        {1.0f, 0xFFFF, 0x7FFF}, {0.999f, 65469, 32734},
    };
    std::vector<std::pair<int, int>> want{{0x4000, 0x4000}};
    for (const auto& c : cases) {
        Platform::rumble(c.intensity, 40);
        want.push_back({c.low, c.high});
    }
    EXPECT_EQ(s_rumbles, want);
    SDL_JoystickDetachVirtual(plugged);
    frame();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
