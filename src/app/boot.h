// Start-up, the frame loop and the crash handler of the executable.
#pragma once

#include <string>

namespace zr {

struct VM;

// The data directory: argv[1] when given, else the first directory of the
// search list whose manifest can be read, else the only "*.jar" file of the
// first place of that list holding exactly one, else "reference/extracted".
std::string chooseDataDir(int argc, char** argv);
// When the data directory names a file, it is the game's archive: opened
// and checked whole, or refused with a log line naming the file and the
// reason and the error box (false: the program ends with 1).
bool openDataArchive(const std::string& dataDir);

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

// One frame of the game on the main thread, under the global lock: the
// pending serial callback, then the current screen's paint, each followed
// by the cheats' enforcement. The frame loop is pollEvents, this, present
// and the pacer's wait.
void runGameFrame(VM& vm);

// The whole program: boot, frame loop, shutdown. Returns the exit status.
int runGame(int argc, char** argv);

}  // namespace zr
