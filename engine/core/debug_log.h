// The engine's debug log: a line is written when its level is at most the
// log level (0 at start), to the output function (standard output), with an
// optional "hh:mm:ss.mmm: " prefix and an optional file. Standard output is
// written without ever holding up the program (engine/platform/log_writer.h):
// when nobody reads it, lines are dropped and counted instead.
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
