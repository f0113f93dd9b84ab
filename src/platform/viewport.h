// What the host writes into the running game: its screen geometry after a
// width change, and the quick-item step behind the -101 host key.
#pragma once

namespace zr {

struct VM;

// Writes g_screenWidth x g_screenHeight into the game's layout statics and
// remembers `vm` as the last VM seen. The caller holds the global lock.
void updateJavaViewportVariables(VM& vm);
// Steps the quick-item slot backwards (or sends '#' when the game has no
// holder yet). Takes the global lock unless this thread holds it.
void cyclePotionPrev(VM& vm);

}  // namespace zr
