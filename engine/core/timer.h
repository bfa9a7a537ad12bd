// The engine timer: the shell's 100 ms window timer becomes tick events and
// periodic callbacks; deadlines and waits run on the platform clock. Times
// are compared by signed difference, so the 32-bit millisecond counter may
// wrap without harm.
#pragma once
#include <cstdint>

#include "engine/core/event.h"

using xTimerCallbackFn = void (*)();

// Milliseconds of the clock, 32-bit (wraps).
uint32_t xGetMs();

class xcTimer {
public:
    // deadline = now + time x unit; unit 0 = 100 ms, 1 = 50, 2 = 10, 3 = 2;
    // any other unit sets the deadline to now.
    void xStart(int16_t time, int unit);
    // Until the deadline, running the idle step each pass when asked. Window
    // messages are not dispatched here.
    void xWaitUntil(int idle);
    int xWait(int16_t time, int unit, int idle);
    // Until the deadline or a key, hot-area press or outside click; that
    // event, or null when the time ran out. Other events read here are dropped.
    xcEvent* xWaitOrInput(int16_t time, int unit);
    void xSetCallback(int slot, xTimerCallbackFn fn, int16_t periodTicks);
    // One tick of the window timer: a tick event, then the due callbacks.
    void xTick();
    bool xDeadlinePassed() const;

    int32_t running = 0;
    int32_t windowTimerId = 666;
    uint32_t deadline = 0;
    xTimerCallbackFn callback[4] = {};
    int16_t period[4] = {};
    int16_t counter[4] = {};
};

extern xcTimer xTimer;

// Engine open: starts the 100 ms window timer (id 1) once.
int xTimerStartEngine();
// At exit: stops it.
void xTimerStopEngine();

// The time of day as "hh:mm:ss".
void xGetTimeString(char* buffer);
// "%ld:%02ld" of minutes and seconds.
char* xFormatMinSec(int32_t seconds, char* buffer);
