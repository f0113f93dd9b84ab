// Every test runs without a display or a sound card: SDL's dummy video and
// audio drivers, unless the environment already names others (a developer
// may run the tests on a real display on purpose). And every test runs
// behind the player's host, installed as the program installs it.

#include <cstdlib>

#include "app/boot.h"

namespace {

struct DummySdlDrivers {
    DummySdlDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        zr::installHostServices();
    }
} s_dummySdlDrivers;

}  // namespace
