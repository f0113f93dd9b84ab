// What the host writes into the running game: its screen geometry after a
// width change, and the quick-item step behind the -101 host key.
// Both run with the VM's global lock held.
#pragma once

namespace zr {

struct VM;

void updateJavaViewportVariables(VM& vm);
void cyclePotionPrev(VM& vm);

}  // namespace zr
