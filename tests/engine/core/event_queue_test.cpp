/*
 * Posts events and checks which of them come back, in what order and with which values. The
 * fixture installs currentScreen as the screen hook, so a test changes screens by setting
 * g_screen, which SetUp returns to 10. Most tests read the queue with drain; the last one goes
 * through xCheckEvent and the dispatch hook instead.
 */
#include <vector>

#include "engine/core/event.h"
#include "tests/support/test_env.h"

namespace {

int32_t g_screen = 10;
int32_t currentScreen() { return g_screen; }

class EventQueue : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        g_screen = 10;
        xSetScreenHooks(currentScreen, nullptr);
    }
    static void post(int32_t type, int32_t id = 0, int32_t x = 0) {
        xcEvent ev;
        ev.xSet(type, id, 0, x, 0, 0, 0);
        ev.xPost();
    }
    static std::vector<xcEvent> drain() {
        std::vector<xcEvent> out;
        while (xcEvent* ev = xGetEvent()) out.push_back(*ev);
        return out;
    }
};

TEST_F(EventQueue, HoldsNineteenAndDropsTheRest) {
    // Ids 100 to 118 fill the queue; 119 to 124 are lost, so a full queue keeps its oldest events.
    for (int i = 0; i < 25; ++i) post(xEV_KEY, 100 + i);
    auto got = drain();
    ASSERT_EQ(got.size(), 19u);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(got[size_t(i)].id, 100 + i);
    post(xEV_KEY, 1);
    EXPECT_EQ(drain().size(), 1u) << "the queue works again once read";
}

TEST_F(EventQueue, CoalescingRules) {
    post(xEV_TICK);
    post(xEV_TICK);
    post(xEV_HOLD_REPEAT);
    post(xEV_KEY, 65);
    post(xEV_HOLD_REPEAT);
    auto got = drain();
    ASSERT_EQ(got.size(), 3u) << "one tick, one hold repeat, the key";

    post(xEV_ENTER_LEAVE, 7);
    post(xEV_ENTER_LEAVE, 7);
    post(xEV_ENTER_LEAVE, 0);
    // The second 7 repeated the event just before it and was folded away; this one follows a 0, so
    // it stays.
    post(xEV_ENTER_LEAVE, 7);
    got = drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, 7);
    EXPECT_EQ(got[1].id, 0);
    EXPECT_EQ(got[2].id, 7);

    for (int i = 0; i < 10; ++i) post(xEV_POINTER_MOVED, 0, i);
    post(xEV_KEY, 1);
    // This move updates the one queued ahead of the key: x becomes 99, but the place in the queue
    // stays.
    post(xEV_POINTER_MOVED, 0, 99);
    got = drain();
    ASSERT_EQ(got.size(), 2u) << "moves fold into the first queued move";
    EXPECT_EQ(got[0].type, xEV_POINTER_MOVED);
    EXPECT_EQ(got[0].x, 99);
    EXPECT_EQ(got[1].type, xEV_KEY);
}

TEST_F(EventQueue, EventsOfAnotherScreenAreDropped) {
    post(xEV_KEY, 1);  // screen 10
    g_screen = 25;
    post(xEV_KEY, 2);  // screen 25
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 2);
    EXPECT_EQ(got[0].screen, 25);
    EXPECT_EQ(xGetEvent(), nullptr);
}

uint16_t g_seen = 0;
// Doubling the id lets the test tell the handler's result, 42, from the id it received, 21.
uint16_t dispatch(xcEvent* ev) {
    g_seen = uint16_t(ev->id);
    return uint16_t(ev->id * 2);
}

TEST_F(EventQueue, CheckEventHandsTheEventToTheScreen) {
    xSetScreenHooks(currentScreen, dispatch);
    EXPECT_EQ(xCheckEvent(), 0) << "no event";
    post(xEV_KEY, 21);
    EXPECT_EQ(xCheckEvent(), 42);
    EXPECT_EQ(g_seen, 21);
    post(xEV_KEY, 5);
    xPumpAllMessages();
    EXPECT_EQ(xCheckEvent(), 0) << "pumping all messages empties the queue";
}

}  // namespace
