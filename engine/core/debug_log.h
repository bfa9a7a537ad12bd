// The engine's debug log: a line is written when its level is at most the
// log level (0 at start), to the output function (standard output), with an
// optional "hh:mm:ss.mmm: " prefix and an optional file. Standard output is
// written without ever holding up the program (engine/platform/log_writer.h):
// when nobody reads it, lines are dropped and counted instead.
//
// It also reports misuse: a caller that broke a function's contract (a timer
// or file slot out of range, a screen level that does not exist, a null
// out-pointer). Such a call is a fault in the program, never in its input;
// outside input (files, peers, the player) keeps its status codes and is not
// checked this way. In a normal build a misuse is logged and the function
// returns its tolerant result. With misuse fatal (the tests turn it on, and
// the sanitizer build starts with it on) it fails at once: the misuse handler
// is called (the tests make it a test failure), and without a handler the
// program aborts.
#pragma once
#include <cstdint>

using xLogOutputFn = void (*)(const char* text);

void xLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

void xSetLogLevel(int level);
int xGetLogLevel();
void xSetLogTimePrefix(int on);
// A file that gets every line too (opened for appending per line); null stops it.
void xSetLogFile(const char* path);
// The prefix counts from now.
void xLogRestartClock();
// Null restores standard output.
void xSetLogOutput(xLogOutputFn fn);

// Misuse checks (our extension, like the rest of this family).
// X_CHECK_RET(cond, value): when cond is false, reports the
// misuse and returns value from the calling function. X_CHECK(cond): the
// same for a function returning void.
#define X_CHECK_RET(cond, value)                                \
    do {                                                        \
        if (!(cond)) {                                          \
            xReportMisuse(__FILE__, __LINE__, #cond, __func__); \
            return value;                                       \
        }                                                       \
    } while (0)
#define X_CHECK(cond)                                           \
    do {                                                        \
        if (!(cond)) {                                          \
            xReportMisuse(__FILE__, __LINE__, #cond, __func__); \
            return;                                             \
        }                                                       \
    } while (0)

using xMisuseFn = void (*)(const char* file, int line, const char* condition, const char* function);

// Logs the misuse (level 0, "misuse: FUNCTION: CONDITION failed at FILE:LINE"),
// then, when misuse is fatal, calls the handler or aborts.
void xReportMisuse(const char* file, int line, const char* condition, const char* function);
// Off at start, unless the build defines THN3_MISUSE_FATAL.
void xSetMisuseFatal(bool on);
bool xMisuseFatal();
// Called on a fatal misuse instead of aborting; null restores the abort.
void xSetMisuseHandler(xMisuseFn fn);
// Misuses reported since the last xResetLog (fatal or not).
int xMisuseCount();
// Log level, prefix, file, output, clock and misuse count as at start (our
// extension, for tests); the misuse switch and handler stay as they are.
void xResetLog();
