// Scripted input for a whole run: a benchmark, a packaging check or an
// end-to-end test drives the real program, window-less, through the same
// event queue a player's keys go through. The script is the file named by
// ZR_INPUT_SCRIPT, one event per line:
//
//   <milliseconds after start> <SDL key name> down|up
//   <milliseconds after start> quit
//   <milliseconds after start> touch <x> <y> down|up
//
// (a touch's place in fractions 0..1 of the window's width and height)
//
// with blank lines and '#' comments allowed. A line that does not parse is
// logged and skipped. Without the variable nothing changes.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

// Reads the script named by ZR_INPUT_SCRIPT, if any; the clock starts now.
void loadInputScript();
// Queues every scripted event that is due at `nowMs` (host ticks).
void pumpInputScript(uint32_t nowMs);

// The events of a script's text, for tests: how many lines were taken.
int parseInputScript(const std::string& text);

}  // namespace zr
