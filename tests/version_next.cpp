// A later version of the program, for the update's end-to-end test: linked
// into ember_saga_next ahead of the core, so the library's own version is
// never taken.

#include "platform/platform.h"

const char* zr::Platform::version() { return "v99.0.0"; }
