/*
 * Formats each boot-log message once to standard output, or to standard error after
 * bootLogToStderr(true), and also to the open log file, which is flushed after every write.
 */
#include "vm/log.h"

#include <cstdarg>
#include <cstdio>

namespace zr {

static FILE* s_bootLog = nullptr;
static bool s_toStderr = false;

void boot_log(const char* fmt, ...) {
    if (!fmt) return;
    va_list ap;
    va_start(ap, fmt);
    // The second vfprintf needs its own copy, because the first one uses up ap.
    va_list copy;
    va_copy(copy, ap);
    vfprintf(s_toStderr ? stderr : stdout, fmt, ap);
    if (s_bootLog) {
        vfprintf(s_bootLog, fmt, copy);
        fflush(s_bootLog);
    }
    va_end(copy);
    va_end(ap);
}

bool bootLogOpen(const char* path) {
    s_bootLog = fopen(path, "w");
    // Appending is the fallback when truncating fails.
    if (!s_bootLog) s_bootLog = fopen(path, "a");
    return s_bootLog != nullptr;
}

void bootLogClose() {
    if (s_bootLog) fclose(s_bootLog);
    s_bootLog = nullptr;
}

void bootLogFlush() {
    if (s_bootLog) fflush(s_bootLog);
}

bool bootLogIsOpen() { return s_bootLog != nullptr; }

}  // namespace zr

namespace zr {
void bootLogToStderr(bool enabled) { s_toStderr = enabled; }
}  // namespace zr
