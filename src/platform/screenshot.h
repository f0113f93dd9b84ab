// Screenshots: the game's frame as the game drew it (unscaled, without
// bezels, overlay or dialogs), as a PNG in the storage directory's
// "screenshots", named by the local time: "ember_saga_YYYYMMDD_HHMMSS.png",
// with "_2", "_3"... when several land in the same second. The file is
// written whole under a temporary name and then renamed, so a screenshot
// is either all there or not there.
#pragma once

#include <string>

namespace zr {

struct VM;

// Writes the screenshot and says so on the OSD (in the current language,
// with the file's name, or that it failed). Takes the global lock for the
// copy of the frame when a VM is given.
void takeScreenshot(VM* vm);

// The same without the message: the file's path, or empty with the reason.
std::string saveScreenshot(VM* vm, std::string& error);

}  // namespace zr
