// Start-up, the frame loop and the crash handler of the executable.
#pragma once

#include <string>

namespace zr {

// The data directory: argv[1] when given, else the first directory of the
// search list whose manifest can be read, else "reference/extracted".
std::string chooseDataDir(int argc, char** argv);

// Logs the crash with the current Java stack and ends the process with
// 128 + sig, at once.
void posixSignalHandler(int sig);
void installCrashHandlers();

// Puts the SDL host and the features behind the VM and the class library
// (assets, error box, sound, synthesizer, the game-method bridge's rows and
// cheat switches). Once, before the first VM starts.
void installHostServices();

// Puts the host features in the platform's table, replacing what was
// there, in routing order: the updater (whose init is libcurl's global
// set-up, needed by every other network worker), the cloud save, the cheat
// menu.
void registerHostFeatures();

// The whole program: boot, frame loop, shutdown. Returns the exit status.
int runGame(int argc, char** argv);

}  // namespace zr
