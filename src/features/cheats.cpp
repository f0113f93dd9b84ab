#include "features/cheats.h"

namespace zr {

// No cheat can be switched on yet, so there is nothing to apply.
void Cheats::update(VM&) {}

}  // namespace zr
