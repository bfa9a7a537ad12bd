/*
 * Formats log lines, filters them by level and sends each to standard output or a replacement
 * function, and also to a file if one is set. Misuse reports go through the same log and may then
 * end the program. All settings are plain globals without locking.
 */
#include "engine/core/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/core/timer.h"
#include "engine/platform/log_writer.h"

namespace {
int g_level = 0;
int g_prefix = 0;
std::string g_file;
uint32_t g_start = 0;
// A flag of its own, so that a start time of 0 need not mean "not started".
bool g_started = false;
xLogOutputFn g_output = nullptr;
#ifdef THN3_MISUSE_FATAL
bool g_misuseFatal = true;
#else
bool g_misuseFatal = false;
#endif
xMisuseFn g_misuseHandler = nullptr;
int g_misuses = 0;

}  // namespace

void xSetLogLevel(int level) { g_level = level; }
int xGetLogLevel() { return g_level; }
void xSetLogTimePrefix(int on) { g_prefix = on; }
void xSetLogFile(const char* path) { g_file = path ? path : ""; }
void xSetLogOutput(xLogOutputFn fn) { g_output = fn; }

void xLogRestartClock() {
    g_start = xGetMs();
    g_started = true;
}

void xLog(int level, const char* format, ...) {
    // The clock starts with the first call, even if that line is then dropped for its level.
    if (!g_started) {
        g_start = xGetMs();
        g_started = true;
    }
    if (level > g_level) return;
    // Standard output gets the line whole, through a queue that never makes
    // the program wait for its reader; an output function of the program's
    // own gets it piece by piece, at once.
    std::string toStdout;
    auto out = [&](const char* text) {
        if (g_output) {
            g_output(text);
        } else {
            toStdout += text;
        }
    };
    xcFile file;
    if (!g_file.empty()) file.xOpen(g_file.c_str(), xFILE_APPEND, 0);
    if (g_prefix) {
        // For example, 3725042 ms gives "01:02:05.042: ".
        uint32_t t = xGetMs() - g_start;
        char prefix[48];
        std::snprintf(prefix, sizeof prefix, "%02ld:%02ld:%02ld.%03ld: ", long(t / 3600000), long(t / 60000 % 60),
                      long(t / 1000 % 60), long(t % 1000));
        out(prefix);
        file.xWriteText(prefix, 0x8000);
    }
    // Indents by level: a level 3 line gets three spaces on the output but twelve in the file.
    for (int i = 0; i < level; ++i) {
        out(" ");
        file.xWriteText("    ", 4);
    }
    char line[256];
    va_list args;
    va_start(args, format);
    // Text beyond 255 characters is cut off, including a newline at its end.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A leading '@' is not written, unless it is the whole line.
    const char* text = (line[0] == '@' && line[1]) ? line + 1 : line;
    out(text);
    file.xWriteText(text, 0x8000);
    file.xClose();
    plat::logToStdout(toStdout.data(), toStdout.size());
}

void xReportMisuse(const char* file, int line, const char* condition, const char* function) {
    // Counted before the fatal test, so tolerated misuses count too.
    ++g_misuses;
    xLog(0, "misuse: %s: %s failed at %s:%d\n", function, condition, file, line);
    if (!g_misuseFatal) return;
    if (g_misuseHandler) {
        g_misuseHandler(file, line, condition, function);
        // If the handler returns, the check macro still makes the calling function return.
        return;
    }
    std::fprintf(stderr, "misuse: %s: %s failed at %s:%d\n", function, condition, file, line);
    std::abort();
}

void xSetMisuseFatal(bool on) { g_misuseFatal = on; }
bool xMisuseFatal() { return g_misuseFatal; }
void xSetMisuseHandler(xMisuseFn fn) { g_misuseHandler = fn; }
int xMisuseCount() { return g_misuses; }

// Clearing g_started makes the next xLog call start the clock afresh.
void xResetLog() {
    g_level = 0;
    g_prefix = 0;
    g_file.clear();
    g_start = 0;
    g_started = false;
    g_output = nullptr;
    g_misuses = 0;
}
