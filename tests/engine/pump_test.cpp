/*
 * Drives the engine's message pump and the headless host that feeds it, on a clock the tests move
 * themselves. Events come from a script or a direct push, are polled from the host when due,
 * become shell messages and reach the window procedure, which may post them on as screen events.
 * Some tests read the host directly and others go through the shell queue or the full loop.
 * Callbacks and probes capture nothing, so they share state with the tests through static
 * variables, which each test must set before use. Script gates are checked only while the host is
 * polled, so a test has to alternate polling with moving the clock.
 */
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/tavr.h"
#include "tests/support/test_env.h"

namespace {

// Holds a positive depth for each level entered and a negative one for each level left.
std::vector<int> g_trace;

// Clears the trace before each test, because the global outlives the fixture.
class Pump : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        g_trace.clear();
    }
};

// Each user message opens a loop one deeper; the third posts the quit.
void nestingProc(const xShellMsg& m) {
    if (m.msg != xMSG_USER) return;
    int depth = m.wparam;
    g_trace.push_back(depth);
    if (depth < 3) {
        xShellMsg next;
        next.msg = xMSG_USER;
        next.wparam = depth + 1;
        // Must be posted before the inner loop starts: that loop returns only on a quit, and this
        // message is what leads to it.
        xShellPost(next);
        if (depth == 2) {
            // The middle level waits on a flag with the plain pump, as wait loops do.
            while (!xQuitPending()) xPumpMessage(1);
        } else {
            // The inner loop hands the posted message to this same procedure, which makes the
            // nesting real recursion on the stack.
            xTavr.xMessageLoop();
        }
        // Reached only once the inner loop has ended, so a missing negative number shows a level
        // that never unwound.
        g_trace.push_back(-depth);
    } else {
        xTavr.xQuit(0);
    }
}

TEST_F(Pump, QuitInsideThreeNestedPumpsEndsAllOfThem) {
    xShellSetWindowProc(nestingProc);
    xShellMsg first;
    first.msg = xMSG_USER;
    first.wparam = 1;
    xShellPost(first);
    EXPECT_EQ(xTavr.xMessageLoop(), 0);
    // Levels 1, 2 and 3 go in; level 3 posts the quit and logs no exit, then 2 and 1 unwind in
    // that order.
    EXPECT_EQ(g_trace, (std::vector<int>{1, 2, 3, -2, -1}));
    EXPECT_TRUE(xQuitPending());
    EXPECT_EQ(xPumpMessage(1), 0) << "the quit stays pending for every later loop";
}

int g_answer = 0;
int quitQuery() { return g_answer; }

TEST_F(Pump, QuitAsksTheRegisteredQuery) {
    EXPECT_EQ(xTavr.xQuit(1), 1) << "no query: allowed";
    // Clears the quit left pending by the call above; otherwise the check after the refused quit
    // would see it.
    xShellReset();
    xTavr.quitQuery = quitQuery;
    g_answer = 0;
    // An argument of 1 consults the query, and its answer of 0 refuses, so no quit is posted.
    EXPECT_EQ(xTavr.xQuit(1), 0);
    EXPECT_FALSE(xQuitPending());
    EXPECT_EQ(xTavr.xQuit(0), 1) << "without asking the query is not consulted";
    EXPECT_TRUE(xQuitPending());
}

// Returning 0 keeps the loop running, so only a key event can end it, with the key as the result.
uint16_t screenEvent(xcEvent* ev) { return ev->type == xEV_KEY ? uint16_t(ev->id) : 0; }

TEST_F(Pump, MessageLoopEndsWithTheScreensResult) {
    // A modal screen ends its loop by returning non-zero from its Event callback.
    xSetScreenHooks(nullptr, screenEvent);
    // Turns the key message into a screen event. The 27 travels from the host event to wparam,
    // then to the event's id, and comes back as the loop's result.
    xShellSetWindowProc([](const xShellMsg& m) {
        if (m.msg == xMSG_KEYDOWN) {
            xcEvent ev;
            ev.xSet(xEV_KEY, m.wparam, 0, 0, 0, 0, 0);
            ev.xPost();
        }
    });
    plat::HostEvent key;
    key.type = plat::HostEventType::KeyDown;
    key.key = 27;
    host().push(key, 300);
    EXPECT_EQ(xTavr.xMessageLoop(), 27);
    EXPECT_GE(clock().ms(), 300u) << "the loop waited on the clock for the key";
}

TEST_F(Pump, WindowTimerFiresOnTheClock) {
    int fired = 0;
    // The window procedure captures nothing, so it reaches the local count through this static
    // pointer, set anew on each run.
    static int* counter;
    counter = &fired;
    xShellSetWindowProc([](const xShellMsg& m) {
        if (m.msg == xMSG_TIMER && m.wparam == 1) ++*counter;
    });
    xShellSetTimer(1, 100);
    while (clock().ms() < 1050) xPumpMessage(0);
    // The timer is due at 100, 200 and so on up to 1000, which makes ten; the eleventh at 1100
    // lies past the loop's end.
    EXPECT_EQ(fired, 10);
    // A late timer gives one message, not a burst.
    clock().advance(1000);
    // The jump of 1000 ms spans ten periods. The second pump would reveal any further message
    // still waiting.
    fired = 0;
    xPumpMessage(0);
    xPumpMessage(0);
    EXPECT_EQ(fired, 1);
}

TEST_F(Pump, HeadlessScriptDrivesTheHost) {
    std::string error;
    ASSERT_TRUE(host().loadScript("move 5 6\nwait 100\nclick 10 20\nkey 13 shift\ntext Hi\nclose\n", &error)) << error;
    std::vector<uint32_t> seen;
    xShellMsg m;
    // The clock moves only when no message is ready; without that step the script's wait would
    // never pass.
    while (clock().ms() < 500) {
        if (xShellPeek(m)) seen.push_back(m.msg);
        else clock().waitStep();
    }
    // The move gives one message, the click three (move, down, up), the key two, the text one per
    // character and the close one: 1 + 3 + 2 + 2 + 1 = 9.
    EXPECT_EQ(seen, (std::vector<uint32_t>{xMSG_MOUSEMOVE, xMSG_MOUSEMOVE, xMSG_LBUTTONDOWN, xMSG_LBUTTONUP,
                                           xMSG_KEYDOWN, xMSG_KEYUP, xMSG_CHAR, xMSG_CHAR, xMSG_CLOSE}));
    int32_t x, y;
    host().pointerPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_FALSE(host().loadScript("jump 1 2\n", &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

// Whether input may still come: a script's events, or the close that ends a
// script given when the run closes at its end; never the close of a run
// given nothing (that is no one's input), nor anything once all is taken.
TEST_F(Pump, InputMayComeWhileAScriptHasEventsOrItsClosingLeft) {
    struct Case {
        const char* script;  // null: none given
        bool closeAtEnd;
        bool before;
    } cases[] = {
        {nullptr, true, false},         // a headless run given nothing
        {nullptr, false, false},
        {"wait 5000\n", true, true},     // waits, then the run closes
        {"wait 5000\n", false, false},   // under the harness: no event ever
        {"wait 100\nmove 1 1\n", false, true},
        {"wait 100\nmove 1 1\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script ? c.script : "no script") + (c.closeAtEnd ? ", closing" : ""));
        // Each case needs a new host and clock, or the time and script of the case before would
        // carry over.
        TearDown();
        SetUp();
        std::string error;
        if (c.script) {
            ASSERT_TRUE(host().loadScript(c.script, &error)) << error;
        }
        host().setCloseWhenScriptEnds(c.closeAtEnd);
        // Asked before the clock moves. A script of only a wait counts as input when the closing
        // follows it, and as none when it does not.
        EXPECT_EQ(host().inputMayCome(), c.before);
        plat::HostEvent ev;
        // Runs to 10000 ms, well past the longest wait of 5000, so the closing has been taken too.
        while (clock().ms() < 10000)
            if (!host().pollEvent(ev)) clock().waitStep();
        EXPECT_FALSE(host().inputMayCome()) << "everything taken";
    }
    // Drops the last case's script and its closing, so that the pushed event is the only possible
    // input.
    TearDown();
    SetUp();
    host().push(plat::HostEvent{});
    EXPECT_TRUE(host().inputMayCome()) << "a test's event";
    plat::HostEvent ev;
    EXPECT_TRUE(host().pollEvent(ev));
    EXPECT_FALSE(host().inputMayCome());
}

// A turn of the wheel comes at the pointer, which moves there first.
TEST_F(Pump, AScriptedWheelTurnComesWhereThePointerIs) {
    std::string error;
    ASSERT_TRUE(host().loadScript("wheel 30 40 -2\n", &error)) << error;
    std::vector<xShellMsg> seen;
    xShellMsg m;
    while (clock().ms() < 100) {
        if (xShellPeek(m)) seen.push_back(m);
        else clock().waitStep();
    }
    // Stops here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, xMSG_MOUSEMOVE);
    EXPECT_EQ(seen[1].msg, xMSG_MOUSEWHEEL);
    EXPECT_EQ(seen[1].wparam, -2);
    EXPECT_EQ(seen[1].x, 30);
    EXPECT_EQ(seen[1].y, 40);
    EXPECT_FALSE(host().loadScript("wheel 1 2\n", &error));
    // A turn of zero notches is refused, just like a missing count.
    EXPECT_FALSE(host().loadScript("wheel 1 2 0\n", &error));
}

TEST_F(Pump, AScriptedClickCarriesTheKeysHeldWithIt) {
    std::string error;
    ASSERT_TRUE(host().loadScript("click 10 20 shift\ndown right 3 4 ctrl shift\nup right 3 4\n", &error)) << error;
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    xShellMsg m;
    while (clock().ms() < 300) {
        // The mask keeps other flag bits out of the comparison.
        if (xShellPeek(m)) seen.emplace_back(m.msg, m.flags & (plat::kModShift | plat::kModCtrl));
        else clock().waitStep();
    }
    const uint32_t both = plat::kModShift | plat::kModCtrl;
    // Keys belong to their own script line: the last release names none and carries 0, though the
    // press before it had both. The down line also adds no move of its own, unlike click.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{xMSG_MOUSEMOVE, plat::kModShift},
                                                                 {xMSG_LBUTTONDOWN, plat::kModShift},
                                                                 {xMSG_LBUTTONUP, plat::kModShift},
                                                                 {xMSG_RBUTTONDOWN, both},
                                                                 {xMSG_RBUTTONUP, 0}}));
    EXPECT_FALSE(host().loadScript("click 1 2 alt\n", &error));
}

int g_topScreen = 0;

TEST_F(Pump, AScreenLineHoldsTheLaterEventsUntilThatScreenIsOnTop) {
    g_topScreen = 0;
    host().setScreenProbe([] { return g_topScreen; });
    std::string error;
    ASSERT_TRUE(host().loadScript("move 1 1\nscreen 10 5000\nwait 100\nmove 2 2\n", &error)) << error;
    plat::HostEvent ev;
    ASSERT_TRUE(host().pollEvent(ev));
    EXPECT_EQ(ev.x, 1);
    EXPECT_FALSE(host().pollEvent(ev));
    // Longer than the script's wait of 100 but below the gate's limit of 5000, so a wait that had
    // wrongly begun would show in the next poll.
    clock().advance(1000);
    EXPECT_FALSE(host().pollEvent(ev));  // screen 10 is not on top yet
    g_topScreen = 10;
    EXPECT_FALSE(host().pollEvent(ev));  // the gate opens; the wait counts from now
    // 99 ms is one short of the wait and 1 more completes it, which pins the start to the poll
    // that opened the gate.
    clock().advance(99);
    EXPECT_FALSE(host().pollEvent(ev));
    clock().advance(1);
    ASSERT_TRUE(host().pollEvent(ev));
    EXPECT_EQ(ev.x, 2);

    EXPECT_FALSE(host().loadScript("screen 10\n", &error));
    EXPECT_FALSE(host().loadScript("screen 0 100\n", &error));
    host().setScreenProbe(nullptr);
}

TEST_F(Pump, AScreenThatNeverComesFailsTheRunAtItsLimit) {
    // The block runs in a child process, so its probe, script and global do not change this one.
    // The loop has no end of its own: only the host's exit with code 3 leaves it.
    EXPECT_EXIT(
        {
            g_topScreen = 3;
            host().setScreenProbe([] { return g_topScreen; });
            std::string error;
            host().loadScript("screen 10 2000\nmove 2 2\n", &error);
            plat::HostEvent ev;
            while (true) {
                // The limit is noticed during a poll, so polling must go on as the clock advances
                // in steps of 100.
                host().pollEvent(ev);
                clock().advance(100);
            }
        },
        ::testing::ExitedWithCode(3), "screen 10 not on top after 2000 ms");
}

// `control N` clicks the middle of control N of the top screen when it is
// due; a control the top screen lacks fails the run.
TEST_F(Pump, AControlLineClicksTheMiddleOfThatControl) {
    // Knows only control 5. The coordinates are written only when it returns true.
    host().setControlProbe([](int id, int32_t* x, int32_t* y) {
        if (id != 5) return false;
        *x = 40, *y = 60;
        return true;
    });
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 50\ncontrol 5\n", &error)) << error;
    plat::HostEvent ev;
    EXPECT_FALSE(host().pollEvent(ev));
    clock().advance(50);
    std::vector<plat::HostEventType> types;
    // One script line gives three events, all at the point the probe reported.
    while (host().pollEvent(ev)) {
        types.push_back(ev.type);
        EXPECT_EQ(ev.x, 40);
        EXPECT_EQ(ev.y, 60);
    }
    EXPECT_EQ(types, (std::vector<plat::HostEventType>{plat::HostEventType::PointerMove,
                                                        plat::HostEventType::ButtonDown,
                                                        plat::HostEventType::ButtonUp}));
    ASSERT_TRUE(host().loadScript("control 5 rdown\n", &error)) << error;
    types.clear();
    while (host().pollEvent(ev)) {
        types.push_back(ev.type);
        // Holds for the move as well as the press: both carry the right button.
        EXPECT_EQ(ev.button, plat::kButtonRight);
    }
    EXPECT_EQ(types, (std::vector<plat::HostEventType>{plat::HostEventType::PointerMove,
                                                        plat::HostEventType::ButtonDown}))
        << "the right press stays held";
    // Refused on loading are a missing number, zero, a non-number and an unknown action.
    for (const char* bad : {"control\n", "control 0\n", "control x\n", "control 5 up\n"})
        EXPECT_FALSE(host().loadScript(bad, &error)) << bad;
    // Loading accepts control 9, because whether the control exists is asked only when the line is
    // due.
    EXPECT_EXIT(
        {
            host().loadScript("control 9\n", &error);
            plat::HostEvent e;
            host().pollEvent(e);
        },
        ::testing::ExitedWithCode(3), "no control 9 on the screen on top");
    host().setControlProbe(nullptr);
}

// `usable N MS` holds the later events until control N of the top screen
// can be clicked (shown and enabled); one that never can fails the run.
bool g_usable = false;
TEST_F(Pump, AUsableLineWaitsUntilItsControlCanBeClicked) {
    // Answers false both for another control and for one that is disabled, so the gate waits the
    // same way in either case.
    host().setControlProbe([](int id, int32_t* x, int32_t* y) {
        if (id != 35 || !g_usable) return false;
        *x = 40, *y = 60;
        return true;
    });
    std::string error;
    ASSERT_TRUE(host().loadScript("usable 35 5000\nwait 100\nmove 2 2\n", &error)) << error;
    plat::HostEvent ev;
    clock().advance(1000);
    EXPECT_FALSE(host().pollEvent(ev)) << "disabled";
    g_usable = true;
    EXPECT_FALSE(host().pollEvent(ev)) << "the gate opens; the wait counts from now";
    // The 100 ms count from the poll that opened the gate, not from loading, which was already
    // 1000 ms ago.
    clock().advance(100);
    ASSERT_TRUE(host().pollEvent(ev));
    EXPECT_EQ(ev.x, 2);
    for (const char* bad : {"usable 35\n", "usable 0 100\n", "usable x 100\n"})
        EXPECT_FALSE(host().loadScript(bad, &error)) << bad;
    // Setting the flag to false here affects only the child process.
    EXPECT_EXIT(
        {
            g_usable = false;
            host().loadScript("usable 35 2000\nmove 2 2\n", &error);
            while (true) {
                host().pollEvent(ev);
                clock().advance(100);
            }
        },
        ::testing::ExitedWithCode(3), "control 35 not usable after 2000 ms");
    host().setControlProbe(nullptr);
}

// `settle N MS` closes what lies above screen N, one action at a time as its
// close probe says (a click, else Escape), and lets the later events go once
// N is on top; never reaching it fails the run.
int g_popups = 0;
TEST_F(Pump, ASettleLineClosesThePopupsAboveItsScreen) {
    g_popups = 2;
    // Reports screen 96 while any popup is left, and the awaited screen 10 once the count reaches
    // 0.
    host().setScreenProbe([] { return g_popups > 0 ? 96 : 10; });
    // The first popup (count 2) asks for a click at 7, 8 and the second (count 1) for Escape, so
    // one run covers both ways of closing.
    host().setCloseProbe([](int32_t* x, int32_t* y) {
        if (g_popups == 0) return int(plat::kScriptCloseNone);
        if (g_popups == 2) {
            *x = 7, *y = 8;
            return int(plat::kScriptCloseClick);
        }
        return int(plat::kScriptCloseEscape);
    });
    std::string error;
    ASSERT_TRUE(host().loadScript("settle 10 5000\nmove 3 3\n", &error)) << error;
    std::vector<std::string> seen;
    plat::HostEvent ev;
    // At most 100 steps of 50 ms, 5000 ms in all. Four entries are expected, so the loop runs on
    // after them and lets surplus actions show; six entries stop it early.
    for (int step = 0; step < 100 && seen.size() < 6; ++step) {
        while (host().pollEvent(ev)) {
            // The popup goes on the release, not the press, so a second action sent before the
            // first is complete would be recorded as an extra entry.
            if (ev.type == plat::HostEventType::ButtonUp) --g_popups, seen.push_back("click");
            if (ev.type == plat::HostEventType::KeyDown) seen.push_back("escape " + std::to_string(ev.key));
            if (ev.type == plat::HostEventType::Char) seen.push_back("typed " + std::to_string(ev.ch));
            // The Escape popup goes only when the key is released, after both the key press and
            // its character have been recorded.
            if (ev.type == plat::HostEventType::KeyUp) --g_popups;
            // The x of 3 tells the script's own move from the pointer's move to the popup at 7.
            if (ev.type == plat::HostEventType::PointerMove && ev.x == 3) seen.push_back("after");
        }
        clock().advance(50);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "escape 27", "typed 27", "after"}));
    EXPECT_FALSE(host().loadScript("settle 10\n", &error));

    // The popup here never closes: screen 96 stays on top however often Escape is sent, so the
    // limit of 1000 ms must end the run.
    EXPECT_EXIT(
        {
            g_popups = 1;
            host().setScreenProbe([] { return 96; });
            host().setCloseProbe([](int32_t*, int32_t*) { return int(plat::kScriptCloseEscape); });
            host().loadScript("settle 10 1000\n", &error);
            plat::HostEvent e;
            while (true) {
                host().pollEvent(e);
                clock().advance(100);
            }
        },
        ::testing::ExitedWithCode(3), "screen 10 not on top after 1000 ms");
    host().setScreenProbe(nullptr);
    host().setCloseProbe(nullptr);
}

}  // namespace
