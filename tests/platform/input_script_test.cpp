// Scripted input: which lines a script keeps, and that due events reach
// SDL's queue in time order and no earlier.

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/host_internal.h"
#include "platform/input_script.h"

using namespace zr;

namespace {

uint32_t s_now = 0;
uint32_t testClock() { return s_now; }

}  // namespace

TEST(InputScript, KeepsWellFormedLinesOnly) {
    struct Case {
        const char* text;
        int events;
    };
    const Case cases[] = {
        {"", 0},
        {"# only a comment\n\n", 0},
        {"100 Return down\n200 Return up\n", 2},
        {"300 quit  # the end\n", 1},
        {"100 Return\n", 0},           // no direction
        {"100 NoSuchKey down\n", 0},   // unknown key name
        {"soon Return down\n", 0},     // no time
        {"100ms Return down\n", 0},    // not a whole number
        {"100 Return down\nbad\n50 Space up\n", 2},
        {"100 touch 0.08 0.9 down\n150 touch 1 0 up\n", 2},
        {"100 touch 0.5 down\n", 0},        // one coordinate
        {"100 touch 1.5 0.5 down\n", 0},    // outside the window
        {"100 touch 0.5 0.5 press\n", 0},   // no direction
    };
    for (const Case& c : cases) EXPECT_EQ(parseInputScript(c.text), c.events) << c.text;
}

TEST(InputScript, DueEventsReachTheQueueInTimeOrder) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setHostClock(testClock);
    s_now = 1000;
    setenv("ZR_INPUT_SCRIPT", "/nonexistent/keys.txt", 1);
    loadInputScript();  // unreadable: nothing is scheduled, the clock is not restarted
    unsetenv("ZR_INPUT_SCRIPT");
    ASSERT_EQ(parseInputScript("200 Space up\n100 Space down\n300 quit\n"), 3);

    SDL_Event e;
    pumpInputScript(1099);  // the script's clock started at 0: all three are due
    ASSERT_TRUE(SDL_PollEvent(&e));
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(e.key.keysym.sym, SDLK_SPACE);
    EXPECT_EQ(e.key.keysym.scancode, SDL_SCANCODE_SPACE);
    ASSERT_TRUE(SDL_PollEvent(&e));
    EXPECT_EQ(e.type, SDL_KEYUP);
    ASSERT_TRUE(SDL_PollEvent(&e));
    EXPECT_EQ(e.type, SDL_QUIT);
    EXPECT_FALSE(SDL_PollEvent(&e));
    pumpInputScript(5000);  // each event is sent once
    EXPECT_FALSE(SDL_PollEvent(&e));
    setHostClock(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(InputScript, TouchesBecomeFingerEventsAtTheirPlace) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setHostClock(testClock);
    s_now = 0;
    ASSERT_EQ(parseInputScript("10 touch 0.25 0.75 down\n20 touch 0.25 0.75 up\n"), 2);
    pumpInputScript(20);
    SDL_Event e;
    for (Uint32 type : {Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERUP)}) {
        ASSERT_TRUE(SDL_PollEvent(&e));
        EXPECT_EQ(e.type, type);
        EXPECT_FLOAT_EQ(e.tfinger.x, 0.25f);
        EXPECT_FLOAT_EQ(e.tfinger.y, 0.75f);
    }
    EXPECT_FALSE(SDL_PollEvent(&e));
    parseInputScript("");
    setHostClock(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
