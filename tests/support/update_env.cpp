// No test may reach the real release host: the start-up release check that
// every started host (and every program a test launches) makes is turned
// off by an empty host. Updater tests point it at their own loopback server.

#include <cstdlib>

namespace {

struct NoReleaseHost {
    NoReleaseHost() { setenv("ZR_UPDATE_API_HOST", "", 1); }
} s_noReleaseHost;

}  // namespace
