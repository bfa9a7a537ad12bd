// The application shell run whole, with hooks of the test's own and the
// kit's demo page: the start-up order, the error box of a failed open,
// closing and activation, clicks and keys turned into events, double clicks
// and repaints.
#include <gtest/gtest.h>

#include "engine/ui/ctrl_services.h"
#include "engine/core/event.h"
#include "engine/core/long_step.h"
#include "engine/ui/screen_stack.h"
#include "engine/message_box.h"
#include "engine/shell.h"
#include "engine/core/timer.h"
#include "tests/integration/screen_fixture.h"

namespace {

using screentest::KitScreens;
using screentest::rec;
using screentest::recCursor;
using screentest::recDraw;
using screentest::recEvent;
using screentest::recNotify;

// What the hooks did, and what openProgram is to report.
struct Program {
    int initResult = 1;
    int openResult = 0;
    int inits = 0, opens = 0, exits = 0;
    int quitQueries = 0, quitRefusals = 0;
    bool askToQuit = false;  // register the quit query once open
    int32_t page = 900, controlList = -1;  // what the open hook opens
};
Program& prog() {
    static Program p;
    return p;
}

void demoRefresh(xcScreen* s) {
    screentest::recRefresh(s);
    for (int32_t id : {901, 902, 903, 904}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

int testQuitQuery() {
    ++prog().quitQueries;
    return prog().quitRefusals-- > 0 ? 0 : 1;
}
int testInit() {
    ++prog().inits;
    return prog().initResult;
}
int testOpen() {
    ++prog().opens;
    if (prog().openResult) return prog().openResult;
    xResFile.xSetName("DATA\\THN3.RES");
    if (uint16_t r = xTavr.xOpenDefault()) return r;
    xPalette.xLoad("THN3.PAL", 0);
    if (prog().askToQuit) xTavr.quitQuery = testQuitQuery;
    return xScreenStack.xOpenScreen(prog().page, recEvent, demoRefresh, recCursor, recNotify, recDraw,
                                    prog().controlList);
}
void testExit() { ++prog().exits; }

class Shell : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        prog() = Program{};
    }
    int run(const std::string& script) { return runShell(script, testInit, testOpen, testExit); }
    std::vector<xcEvent> eventsOf(std::initializer_list<int32_t> types) const {
        std::vector<xcEvent> out;
        for (const xcEvent& e : rec().events())
            for (int32_t t : types)
                if (e.type == t) out.push_back(e);
        return out;
    }
};

TEST_F(Shell, AClickOnAButtonReachesTheEventCallbackAsEvent3) {
    rec().quitOnEvent = xEV_ACTIVATED;  // its callback's non-zero result ends the run
    run("wait 500\nclick 320 414\n");
    EXPECT_EQ(prog().inits, 1);
    EXPECT_EQ(prog().opens, 1);
    EXPECT_EQ(prog().exits, 1);
    // From the pointer's arrival on: entered, pressed, activated.
    auto seen = eventsOf({xEV_ACTIVATED, xEV_CONTROL_NORMAL, xEV_CONTROL_PRESSED, xEV_ENTER_LEAVE});
    while (!seen.empty() && seen.front().type != xEV_ENTER_LEAVE) seen.erase(seen.begin());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, xEV_ENTER_LEAVE);
    EXPECT_EQ(seen[0].id, 904);
    EXPECT_EQ(seen[1].type, xEV_CONTROL_PRESSED);
    EXPECT_EQ(seen[1].id, 904);
    const xcEvent& click = seen[2];
    EXPECT_EQ(click.type, xEV_ACTIVATED);
    EXPECT_EQ(click.id, 904);
    EXPECT_EQ(click.value, 0);
    EXPECT_EQ(click.x, 320);
    EXPECT_EQ(click.y, 414);
    EXPECT_EQ(click.localX, 80) << "relative to the button's corner";
    EXPECT_EQ(click.localY, 14);
    EXPECT_EQ(click.screen, 900);
    EXPECT_LT(xGetMs(), 700u) << "the run ended on the click";
}

TEST_F(Shell, AFailedOpenShowsTheStartUpErrorBoxFromInitErrs) {
    prog().openResult = 3;
    run("");
    ASSERT_EQ(host().messageBoxes().size(), 1u);
    EXPECT_EQ(host().messageBoxes()[0].caption, "Start-up error");
    EXPECT_EQ(host().messageBoxes()[0].text, "The main window has no drawing context.");
    EXPECT_EQ(xShellView.openFailure, 3);
    EXPECT_EQ(prog().exits, 1);
}

// A desktop that cannot show the platform's box: the engine's own box shows
// the same text in the program's window; a click on its button or Enter
// answers it, and the run ends as a failed start.
TEST_F(Shell, WithoutThePlatformsBoxTheStartUpErrorIsTheEnginesOwn) {
    const std::string text = "The main window has no drawing context.";
    xOwnBoxLayout l = xLayOutOwnBox(text, plat::kMbOk, true);
    const xRect& ok = l.buttons[0];
    const int x = (640 - l.width) / 2 + (ok.left + ok.right) / 2, y = (480 - l.height) / 2 + (ok.top + ok.bottom) / 2;
    const std::string answers[] = {"key 13\n", "click " + std::to_string(x) + " " + std::to_string(y) + "\n"};
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        KitScreens::TearDown();
        KitScreens::SetUp();
        prog() = Program{};
        prog().openResult = 3;
        host().failBoxes(true);
        run("wait 2000\n" + answer + "wait 60000\n");
        ASSERT_EQ(host().messageBoxes().size(), 1u);
        EXPECT_EQ(host().messageBoxes()[0].text, xWrapBoxText(text));
        EXPECT_EQ(xShellView.openFailure, 3);
        EXPECT_EQ(prog().exits, 1);
        EXPECT_GE(xGetMs(), 2000u);
        EXPECT_LT(xGetMs(), 3000u) << "the answer ended the run, not the script's end";
    }
}

// A first page that cannot open says which page or control list is missing.
TEST_F(Shell, AScreenMissingAtOpenIsNamedInTheBox) {
    struct Case {
        int32_t page, controlList;
        int failure;
        const char* text;
    } cases[] = {
        {777, -1, 36, "A page of the main menu could not be loaded.\nPage 777 is not in DATA\\THN3.RES."},
        {900, 4321, 38, "A control list could not be loaded.\nControl list 4321 is not in DATA\\THN3.RES."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        KitScreens::TearDown();
        KitScreens::SetUp();
        prog() = Program{};
        prog().page = c.page;
        prog().controlList = c.controlList;
        run("");
        EXPECT_EQ(xShellView.openFailure, c.failure);
        ASSERT_EQ(host().messageBoxes().size(), 1u);
        EXPECT_EQ(host().messageBoxes()[0].text, xWrapBoxText(c.text)) << "in the lines the box shows";
    }
}

TEST_F(Shell, AFailedOpenWhileInactiveShowsTheFixedText) {
    prog().openResult = 7;
    run("focus off\n");
    ASSERT_EQ(host().messageBoxes().size(), 1u);
    EXPECT_EQ(host().messageBoxes()[0].caption, "Message...");
    EXPECT_EQ(host().messageBoxes()[0].text, "Error initializing TAVR");
}

// A network game's machines open their engines after the waiting room, and
// an open is slow on a loaded machine: the session is served through the
// long-step hook after each of the open's steps and each font it makes, so
// that the others do not take the machine for gone while it opens.
int g_openServes = 0;
TEST_F(Shell, TheEnginesOpenServesTheSessionAfterEachStepAndEachFont) {
    struct Unhook {
        ~Unhook() { xSetLongStepHook(nullptr); }
    } unhook;
    g_openServes = 0;
    xSetLongStepHook([] { ++g_openServes; });
    openEngine();
    xSetLongStepHook(nullptr);
    xResChunkHeader fonts{};
    ASSERT_TRUE(xResFile.xFindChunk(xRES_FONTS, 0, &fonts));
    ASSERT_GT(fonts.count, 2);  // record 0 is none
    constexpr int kSteps = 8;   // the display objects to the image frames
    EXPECT_GE(g_openServes, kSteps + fonts.count - 1);
}

TEST_F(Shell, ARefusedInitEndsTheRunBeforeOpening) {
    prog().initResult = 0;
    run("");
    EXPECT_TRUE(xShellApp.initFailed);
    EXPECT_EQ(prog().opens, 0);
    EXPECT_EQ(prog().exits, 1);
}

TEST_F(Shell, CloseAsksTheQuitQueryWhileActiveOnly) {
    // The first close is refused; the second is accepted.
    prog().askToQuit = true;
    prog().quitRefusals = 1;
    run("wait 500\nclose\nwait 500\nclose\n");
    EXPECT_EQ(prog().quitQueries, 2);
    EXPECT_GE(xGetMs(), 1000u);
    EXPECT_LT(xGetMs(), 1100u);

    // Inactive, the window closes without asking.
    TearDown();
    SetUp();
    prog().askToQuit = true;
    prog().quitRefusals = 1;
    run("wait 500\nfocus off\nclose\n");
    EXPECT_EQ(prog().quitQueries, 0);
    EXPECT_EQ(xShell.active, 0);
}

// Behind another window the game goes on: the engine timer ticks and the
// screens hear its events; what the player does (moves, clicks, keys) waits
// for the window's return, in order, and then counts.
TEST_F(Shell, WhileInactiveTheGameGoesOnAndInputWaitsForTheWindow) {
    run("wait 500\nfocus off\nmove 10 10\nmove 300 400\nclick 320 414\nwait 1000\nfocus on\nwait 300\nclose\n");
    size_t ticks = 0, inputDuring = 0, clicks = 0, cursorsDuring = 0;
    for (const auto& c : rec().calls) {
        const bool during = c.at > 500 && c.at < 1500;
        if (c.what == 'c') cursorsDuring += during;
        if (c.what != 'e') continue;
        if (during && c.event.type == xEV_TICK) ++ticks;
        else if (during) ++inputDuring;
        if (c.event.type == xEV_ACTIVATED) {
            ++clicks;
            EXPECT_GE(c.at, 1500u) << "what came while inactive waits for the window's return";
        }
    }
    EXPECT_GE(ticks, 8u) << "the engine timer ticks on while inactive (100 ms)";
    EXPECT_EQ(inputDuring, 0u) << "no input reaches the screens while inactive";
    EXPECT_EQ(cursorsDuring, 0u) << "the pointer's part of a tick waits for the window";
    EXPECT_EQ(clicks, 1u);
    EXPECT_EQ(xShell.active, 1);
}

// The shell driven message by message, the program open on page 900.
class ShellMessages : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        openEngine();
        ASSERT_EQ(xScreenStack.xOpenScreen(900, recEvent, demoRefresh, recCursor, recNotify, recDraw, -1), 0);
        xShellView.programOpened = 1;
        xShell.display = &xDisplay;
        xEventQueue.xClear();
    }
    void send(uint32_t msg, int32_t x = 0, int32_t y = 0, int32_t wparam = 0) {
        xShellMsg m;
        m.msg = msg;
        m.x = x;
        m.y = y;
        m.wparam = wparam;
        xShellWindowProc(m);
    }
    std::vector<xcEvent> drain() {
        std::vector<xcEvent> out;
        while (xcEvent* e = xGetEvent()) out.push_back(*e);
        return out;
    }
};

std::vector<int> g_listPresses;
int recordListPress(int32_t, int32_t, int doubleClick, int button) {
    g_listPresses.push_back(doubleClick * 10 + button);
    return 0;
}

TEST_F(ShellMessages, APressUnder400MsAfterTheLastIsADoubleClick) {
    g_listPresses.clear();
    xInputHooks.listPress = recordListPress;
    auto press = [&](uint64_t at) {
        clock().set(at);
        send(xMSG_LBUTTONDOWN, 320, 414);
        send(xMSG_LBUTTONUP, 320, 414);
    };
    press(300);   // the first press of the run: single, though the clock is low
    press(699);   // 399 ms later: double
    press(1200);
    press(1600);  // 400 ms later: single
    press(1600);  // the same millisecond: single
    clock().set(1700);
    send(xMSG_RBUTTONDOWN, 5, 5);
    send(xMSG_RBUTTONUP, 5, 5);
    EXPECT_EQ(g_listPresses, (std::vector<int>{0, 10, 0, 0, 0, 1}));
    // The controls take a double click like a single one: five activations.
    size_t activations = 0;
    for (const xcEvent& e : drain()) activations += e.type == xEV_ACTIVATED && e.id == 904;
    EXPECT_EQ(activations, 5u);
}

TEST_F(ShellMessages, KeysMapAsTheTableGivesThem) {
    struct Case {
        int32_t vk, code;
    };
    const Case cases[] = {{33, 132}, {34, 133}, {35, 137},  {36, 136},  {37, 130},  {38, 128}, {39, 131},
                          {40, 129}, {45, 134}, {46, 135},  {112, 138}, {116, 142}, {120, 146}, {121, 0},
                          {122, 147}, {123, 148}, {65, 0},  {13, 0},    {16, 0},    {19, 0}};
    for (const Case& c : cases) {
        send(xMSG_KEYDOWN, 0, 0, c.vk);
        auto events = drain();
        if (c.code == 0) {
            EXPECT_TRUE(events.empty()) << "virtual key " << c.vk;
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << "virtual key " << c.vk;
        EXPECT_EQ(events[0].type, xEV_KEY);
        EXPECT_EQ(events[0].id, c.code) << "virtual key " << c.vk;
        EXPECT_EQ(events[0].value, 0);
        EXPECT_EQ(events[0].x, -1);
        EXPECT_EQ(events[0].localY, -1);
    }
    // Characters go as they are; a hot key presses its button instead.
    send(xMSG_CHAR, 0, 0, 'a');
    auto typed = drain();
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].type, xEV_KEY);
    EXPECT_EQ(typed[0].id, 97);
    send(xMSG_CHAR, 0, 0, 'c');
    auto hot = drain();
    ASSERT_EQ(hot.size(), 3u) << "activated, then the flash: pressed and back to normal";
    EXPECT_EQ(hot[0].type, xEV_ACTIVATED);
    EXPECT_EQ(hot[0].id, 901);
    EXPECT_EQ(hot[0].x, -1);
    EXPECT_EQ(hot[1].type, xEV_CONTROL_PRESSED);
    EXPECT_EQ(hot[2].type, xEV_CONTROL_NORMAL);
    // Shift and Ctrl set and clear their mouse-flag bits.
    send(xMSG_KEYDOWN, 0, 0, 16);
    send(xMSG_KEYDOWN, 0, 0, 17);
    EXPECT_EQ(xShell.mouseFlags & 12u, 12u);
    send(xMSG_KEYUP, 0, 0, 16);
    EXPECT_EQ(xShell.mouseFlags & 12u, 8u);
}

TEST_F(ShellMessages, BeforeTheProgramOpensInputOnlyMovesTheStoredState) {
    xShellView.programOpened = 0;
    send(xMSG_KEYDOWN, 0, 0, 16);
    send(xMSG_KEYDOWN, 0, 0, 37);
    send(xMSG_CHAR, 0, 0, 'a');
    send(xMSG_LBUTTONDOWN, 320, 414);
    send(xMSG_LBUTTONUP, 320, 414);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(xShell.mouseX, 320);
    EXPECT_EQ(xShell.mouseY, 414);
    EXPECT_FALSE(xShell.hadLeftPress);
}

TEST_F(ShellMessages, ButtonsOutsideControlsPostEvents19And20) {
    send(xMSG_LBUTTONDOWN, 5, 6);
    send(xMSG_LBUTTONUP, 5, 6);
    send(xMSG_RBUTTONDOWN, 7, 8);
    send(xMSG_RBUTTONUP, 7, 8);
    auto events = drain();
    ASSERT_EQ(events.size(), 4u);
    const int32_t want[4][3] = {{19, 1, 5}, {19, 0, 5}, {20, 1, 7}, {20, 0, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[size_t(i)].type, want[i][0]);
        EXPECT_EQ(events[size_t(i)].id, want[i][1]);
        EXPECT_EQ(events[size_t(i)].x, want[i][2]);
        EXPECT_EQ(events[size_t(i)].localX, want[i][2]);
    }
}

// Input held while inactive: a run of moves is one move (the last), the
// rest keeps its order, the hold is bounded, and the window's return posts
// it to the shell queue, where the pumps take it as they take new input.
TEST_F(ShellMessages, InputHeldWhileInactiveIsHandedOnInOrderOnReturn) {
    send(xMSG_ACTIVATE, 0, 0, 0);
    ASSERT_EQ(xShell.active, 0);
    send(xMSG_MOUSEMOVE, 1, 1);
    send(xMSG_MOUSEMOVE, 300, 400);
    send(xMSG_LBUTTONDOWN, 320, 414);
    send(xMSG_LBUTTONUP, 320, 414);
    send(xMSG_KEYDOWN, 0, 0, 16);
    for (int i = 0; i < 400; ++i) send(xMSG_CHAR, 0, 0, 'a');
    EXPECT_TRUE(drain().empty()) << "nothing reaches the screens while inactive";
    EXPECT_EQ(xShell.mouseFlags & 4u, 0u) << "not even Shift's bookkeeping";
    ASSERT_EQ(xShellView.heldInput.size(), xcShellView::kHeldInputLimit);
    send(xMSG_ACTIVATE, 0, 0, 1);
    EXPECT_TRUE(xShellView.heldInput.empty());
    std::vector<xShellMsg> posted;
    for (xShellMsg m; posted.size() < 2 * xcShellView::kHeldInputLimit && xShellPeek(m);)
        if (m.msg != xMSG_TIMER) posted.push_back(m);
    ASSERT_EQ(posted.size(), xcShellView::kHeldInputLimit);
    EXPECT_EQ(posted[0].msg, xMSG_MOUSEMOVE);
    EXPECT_EQ(posted[0].x, 300);
    EXPECT_EQ(posted[1].msg, xMSG_LBUTTONDOWN);
    EXPECT_EQ(posted[2].msg, xMSG_LBUTTONUP);
    EXPECT_EQ(posted[3].msg, xMSG_KEYDOWN);
    EXPECT_EQ(posted[4].msg, xMSG_CHAR);
    // Taken now, they reach the screen as input does.
    for (const xShellMsg& m : posted) xShellWindowProc(m);
    EXPECT_NE(xShell.mouseFlags & 4u, 0u);
    bool activated = false;
    for (const xcEvent& e : drain()) activated = activated || (e.type == xEV_ACTIVATED && e.id == 904);
    EXPECT_TRUE(activated) << "the held click presses the button";
}

TEST_F(ShellMessages, ARepaintDrawsEveryLevelAgain) {
    ASSERT_EQ(xScreenStack.xOpenPopup(902, recEvent, screentest::recRefresh, recCursor, recNotify, recDraw, 20, 30,
                                      -1, 0),
              0);
    auto drawn = screenCopy();
    xFillRect(-20, -30, 640, 480, 77);  // the window lost its pixels
    rec().calls.clear();
    send(xMSG_PAINT);
    EXPECT_EQ(screenCopy(), drawn);
    EXPECT_EQ(rec().trace(), "n7@900 n7@902") << "each level is told it was repainted";
}

}  // namespace
