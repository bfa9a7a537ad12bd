// Standard output for the debug log, written on a thread of its own so that
// the program never waits for whoever reads it. Text waits in a queue of at
// most 64 KB; a line that finds no room is dropped and counted, and the count
// is reported on a line of its own once the queue has room again. At exit
// what is queued gets one second to go out.
#pragma once
#include <cstddef>

namespace plat {

// Queues the text (one whole line) for standard output; never blocks on the
// output.
void logToStdout(const char* text, size_t n);
// Waits until the queue is empty and written, at most `ms` milliseconds of
// real time; true when everything went out. What the writer's thread has not
// taken yet the caller writes itself (at exit that thread may not get to run
// in time on a busy machine), never waiting past the time for room in the
// output.
bool flushStdoutLog(int ms);

}  // namespace plat
