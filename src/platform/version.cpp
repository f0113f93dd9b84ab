// The program's version, set by the build (one CMake variable) and read by
// the window title and the updater; alone in its file so that a change of
// version rebuilds nothing else.

#include "platform/platform.h"

#ifndef ZR_VERSION
#define ZR_VERSION "v0.0.0"
#endif

namespace zr {

const char* Platform::version() { return ZR_VERSION; }

}  // namespace zr
