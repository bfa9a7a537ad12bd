// Standard output is the benchmarks' report (--benchmark_format=json must
// parse): from the program's start the game's log is off unless
// THN3_LOG_LEVEL asks for it, and then goes to standard error.
#include <cstdio>
#include <cstdlib>

#include "engine/core/debug_log.h"

namespace {

void logToStandardError(const char* text) { std::fputs(text, stderr); }

struct QuietLog {
    QuietLog() {
        xSetLogOutput(logToStandardError);
        const char* level = std::getenv("THN3_LOG_LEVEL");
        xSetLogLevel(level ? std::atoi(level) : -1);
    }
} gQuietLog;

}  // namespace
