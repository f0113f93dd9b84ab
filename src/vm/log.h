// The boot log: every line goes to standard output and, while the log file
// is open, to the file as well (flushed after each line, so a crash loses
// nothing that was logged).
#pragma once

namespace zr {

void boot_log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Opens `path` for writing ("w", else "a"); false when neither works, and
// logging then goes to standard output only.
bool bootLogOpen(const char* path);
void bootLogClose();
void bootLogFlush();
bool bootLogIsOpen();
// Tools whose standard output belongs to the program they run (the headless
// runner) send the log's console copy to standard error instead.
void bootLogToStderr(bool enabled);

}  // namespace zr
