// The cheat menu: host-side edits of the running game's state.
#pragma once

namespace zr {

struct VM;

class Cheats {
public:
    // Applies the active cheats; called with the global lock held.
    static void update(VM& vm);
};

}  // namespace zr
