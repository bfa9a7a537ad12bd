/*
 * Runs the engine's timer against the harness clock, which the tests can set and read, so waits
 * are compared to the millisecond. Periodic callbacks are driven by calling xTick by hand. For
 * waits that input can end, host events pass through a window procedure that posts engine events,
 * which the wait then picks up.
 */
#include <climits>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/tavr.h"
#include "engine/core/timer.h"
#include "tests/support/test_env.h"

namespace {

class Timer : public testenv::Headless {};

TEST_F(Timer, DeadlinesByUnit) {
    // The rows give the length of each unit: 100 ms for unit 0, 50 for 1, 10 for 2 and 2 for 3. An
    // unknown unit does not wait at all.
    struct Case {
        int16_t time;
        int unit;
        uint32_t waited;
    } cases[] = {{50, 3, 100}, {3, 0, 300}, {4, 1, 200}, {7, 2, 70}, {50, 7, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        uint64_t before = clock().ms();
        xTimer.xWait(c.time, c.unit, 1);
        EXPECT_EQ(clock().ms() - before, c.waited) << c.time << " in unit " << c.unit;
    }
}

TEST_F(Timer, WaitsSurviveTheMillisecondCounterWrapping) {
    clock().set(uint64_t(UINT32_MAX) - 50);  // 32-bit milliseconds wrap during this wait
    // This count is 64 bits wide, so the difference stays right across the wrap.
    uint64_t before = clock().ms();
    xTimer.xWait(2, 0, 0);
    EXPECT_EQ(clock().ms() - before, 200u);
    EXPECT_TRUE(xTimer.xDeadlinePassed());
}

int g_calls[2];
void cb0() { ++g_calls[0]; }
void cb1() { ++g_calls[1]; }

TEST_F(Timer, TicksPostAnEventAndRunCallbacksByPeriod) {
    g_calls[0] = g_calls[1] = 0;
    xTimer.xSetCallback(0, cb0, 5);
    xTimer.xSetCallback(3, cb1, 1);
    {
        testenv::MisuseTolerated tolerated;
        xTimer.xSetCallback(4, cb1, 1);  // no such slot
    }
    // With period 5 slot 0 fires on ticks 5 and 10, leaving two ticks towards the next call.
    for (int i = 0; i < 12; ++i) xTimer.xTick();
    EXPECT_EQ(g_calls[0], 2);
    EXPECT_EQ(g_calls[1], 12);
    for (int i = 0; i < 2; ++i) xTimer.xTick();  // four ticks into the next period
    xTimer.xSetCallback(0, cb0, 5);  // setting the slot again restarts its count
    for (int i = 0; i < 4; ++i) xTimer.xTick();
    EXPECT_EQ(g_calls[0], 2);
    xTimer.xTick();
    EXPECT_EQ(g_calls[0], 3);

    // Nineteen ticks have run by now, yet only one tick event is queued.
    xcEvent* ev = xGetEvent();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->type, xEV_TICK);
    EXPECT_EQ(ev->localX, -1);
    EXPECT_EQ(xGetEvent(), nullptr) << "ticks do not pile up";
}

TEST_F(Timer, WaitOrInputEndsOnAKeyAndDropsOtherEvents) {
    // A window procedure that turns key messages into key events, as the shell's view does.
    xShellSetWindowProc([](const xShellMsg& m) {
        xcEvent ev;
        if (m.msg == xMSG_KEYDOWN) ev.xSet(xEV_KEY, m.wparam, 0, 0, 0, 0, 0);
        else if (m.msg == xMSG_MOUSEMOVE) ev.xSet(xEV_POINTER_MOVED, 0, 0, m.x, m.y, 0, 0);
        else return;
        ev.xPost();
    });
    plat::HostEvent move;
    move.type = plat::HostEventType::PointerMove;
    host().push(move, 10);
    plat::HostEvent key;
    key.type = plat::HostEventType::KeyDown;
    key.key = 65;
    host().push(key, 250);
    uint64_t before = clock().ms();
    // Ten counts of unit 0 allow 1000 ms. The pointer move at 10 ms must not end the wait; the key
    // at 250 ms does.
    xcEvent* ev = xTimer.xWaitOrInput(10, 0);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->type, xEV_KEY);
    EXPECT_EQ(ev->id, 65);
    EXPECT_GE(clock().ms() - before, 250u);
    EXPECT_LT(clock().ms() - before, 1000u);

    before = clock().ms();
    EXPECT_EQ(xTimer.xWaitOrInput(5, 0), nullptr) << "time ran out";
    EXPECT_GE(clock().ms() - before, 500u);
}

TEST_F(Timer, TimeTexts) {
    char buf[32];
    EXPECT_STREQ(xFormatMinSec(125, buf), "2:05");
    EXPECT_STREQ(xFormatMinSec(0, buf), "0:00");
    EXPECT_STREQ(xFormatMinSec(3600, buf), "60:00");
    xGetTimeString(buf);
    // The time of day varies, so only the shape of the text is checked.
    EXPECT_EQ(std::string(buf).size(), 8u);
    EXPECT_EQ(buf[2], ':');
    EXPECT_EQ(buf[5], ':');
}

}  // namespace
