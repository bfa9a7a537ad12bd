/*
 * Turns 100 ms shell timer ticks into queued events and callbacks in four slots, and keeps one
 * deadline on the millisecond clock. xTimerStartEngine requests the shell timer, and xTick then
 * does the work of one tick. The callbacks count ticks, while the deadline compares clock
 * readings, so the two run independently.
 */
#include "engine/core/timer.h"

#include <cstdio>

#include "engine/core/debug_log.h"
#include "engine/core/shell_queue.h"
#include "engine/platform/backend.h"

xcTimer xTimer;

uint32_t xGetMs() { return uint32_t(plat::clock().ms()); }

void xcTimer::xStart(int16_t time, int unit) {
    static const int32_t kUnitMs[4] = {100, 50, 10, 2};
    uint32_t now = xGetMs();
    if (unit >= 0 && unit <= 3) deadline = now + uint32_t(int32_t(time) * kUnitMs[unit]);
    else deadline = now;
    // 0 means "no deadline"; a deadline that lands on 0 by wrapping moves by 1 ms.
    if (deadline == 0) deadline = 1;
}

// The signed difference survives the wrap: deadline 0xFFFFFFF0 and clock 0x10 differ by 32, so it
// has passed.
bool xcTimer::xDeadlinePassed() const { return deadline == 0 || int32_t(xGetMs() - deadline) >= 0; }

void xcTimer::xSetCallback(int slot, xTimerCallbackFn fn, int16_t periodTicks) {
    X_CHECK(slot >= 0 && slot <= 3);
    callback[slot] = fn;
    period[slot] = periodTicks;
    counter[slot] = 0;
}

void xcTimer::xTick() {
    int32_t x = 0, y = 0;
    plat::host().pointerPosition(x, y);
    xcEvent ev;
    ev.xSet(xEV_TICK, 0, 0, x, y, -1, -1);
    ev.xPost();
    for (int i = 0; i < 4; ++i) {
        if (!callback[i]) continue;
        // Period 3 fires on every third tick, about 300 ms; 0 or 1 fires on each tick.
        if (++counter[i] >= period[i]) {
            counter[i] = 0;
            callback[i]();
        }
    }
}

int xTimerStartEngine() {
    if (!xTimer.running) {
        xTimer.running = 1;
        xTimer.windowTimerId = 1;
        xShellSetTimer(1, 100);
    }
    return 0;
}

void xTimerStopEngine() {
    if (xTimer.running) {
        xShellKillTimer(xTimer.windowTimerId);
        xTimer.running = 0;
    }
}

void xGetTimeString(char* buffer) {
    X_CHECK(buffer);
    std::tm t = plat::localTime(plat::clock().unixSeconds());
    std::snprintf(buffer, 9, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

char* xFormatMinSec(int32_t seconds, char* buffer) {
    X_CHECK_RET(buffer, buffer);
    // 125 seconds gives "2:05".
    std::sprintf(buffer, "%ld:%02ld", long(seconds / 60), long(seconds % 60));
    return buffer;
}
