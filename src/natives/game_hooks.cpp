// Native replacements of the game's own methods.

#include "natives/natives.h"

namespace zr {

// TODO: the seven game-method replacements (options rows, version texts,
// HP/SP routing) are not written yet; until then those methods run their
// own bytecode.
void registerGameHooks(VM&) {}

}  // namespace zr
