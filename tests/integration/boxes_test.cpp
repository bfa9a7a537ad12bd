// The small boxes of play on the kit: the message box (popup 1, screen
// 201) with its text in the label or the wrapping box by its width, help on
// a control at the pointer, what closes it; the question box and its
// answers; the tip box's wait; a popup that cannot open; the program's own
// cursors with wincurs. Screenshots of each box at three widths go to the
// test output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/shell.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/font_list.h"
#include "engine/system_cursor.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/markup_box.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "engine/pump.h"
#include "game/state/turn_order_record.h"
#include "game/rules/saved_game.h"
#include "game/screens/boxes.h"
#include "game/screens/main_screen.h"
#include "game/screens/rules_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/tip_box.h"
#include "game/state/command_line.h"
#include "game/state/data_dir.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

// The tests that wait in a modal box put their callback in this one slot and set it back to null
// after the wait, so that a callback does not run on into a later test.
constexpr int kTimerSlot = 3;

// Gathers the values the question box hands to recordAnswer, a plain function with no state of its
// own. SetUp empties it, and the table test empties it again for each case.
std::vector<int> g_answers;
void recordAnswer(int yes) { g_answers.push_back(yes); }

std::string labelText(int32_t id) {
    // The cast gives null both for an id that is not found and for a control of another kind. The
    // placeholder then makes the comparison fail with a readable text in place of a crash.
    auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
    return l ? l->text : "<no label>";
}
std::string markupText(int32_t id) {
    auto* m = dynamic_cast<xcMarkupText*>(xScreenStack.xFindCtrl(id));
    if (!m) return "<no mark-up box>";
    // A box without a text counts as empty, which differs from having no box at all. The message
    // box test relies on this when the text went to the label instead.
    return m->text ? m->text.get() : "";
}

// A text exactly `width` pixels wide in the message font, from runs of two
// letters of different widths.
std::string textOfWidth(int width) {
    // Each pair reaches its own set of widths. If the letters were 7 and 3 pixels wide and widths
    // simply added up, 20 would be found at n = 2, m = 2, after n = 0 and n = 1 had left 20 and
    // 13, which 3 does not divide.
    const char* pairs[][2] = {{"n", "i"}, {"m", "l"}, {"a", "t"}, {"W", "."}, {"e", "j"}};
    for (const auto& p : pairs)
        for (int n = 0; n < 60; ++n)
            for (int m = 0; m < 60; ++m) {
                std::string s;
                for (int i = 0; i < n; ++i) s += p[0];
                for (int i = 0; i < m; ++i) s += p[1];
                if (xGetTextWidth(s.c_str(), 1) == width) return s;
            }
    // No combination of up to 59 of each letter fitted. The caller has to check for the empty
    // string, or it would test the box with no text.
    return {};
}

xcEvent event(int32_t type, int32_t id = 0, int32_t x = 0, int32_t y = 0) {
    xcEvent ev;
    // Only the type, control and point vary between these tests; the other fields are zero.
    ev.xSet(type, id, 0, x, y, 0, 0);
    return ev;
}
// The event comes by value, so the handler gets the address of a copy and the events in the
// constant case tables stay as they were written.
uint16_t dispatch(xcEvent ev) { return xScreenStack.xDispatchEvent(&ev); }
// OK of the tip box, through the queue the modal wait reads.
void pressOk() {
    xcEvent ok = event(xEV_ACTIVATED, 2);
    // The event is addressed to the screen on top at the moment of posting, so this must be called
    // while the tip box is up.
    ok.screen = xScreenStack.xGetScreenId();
    ok.xPost();
}

// Fixture for the boxes. SetUp does not open the engine: a test that needs screens calls open()
// itself, which lets the screenshot test choose its sizes. TearDown closes the screens first and
// only then frees the texts and resets the globals.
class Boxes : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        g_answers.clear();
    }
    // Brings up the engine, then the texts, then the main menu as the base screen. Popups are
    // counted above that base, so a depth of 0 in these tests means that just the menu is open. A
    // failed ASSERT leaves this function but not the test that called it.
    void open(int w = 640, int h = 480) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        std::filesystem::create_directories("DATA");
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // Takes popups off from the top down and stops at the base screen, which is not part of the
    // depth.
    static void closePopups() {
        while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
    }
    // Runs a fixed number of event checks, so it ends even if events go on arriving.
    static void drain() {
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    // The centre of a control of the top popup, in the popup's own
    // coordinates (those of the cursor callback).
    static void centreOf(int32_t id, int32_t* x, int32_t* y) {
        // If the control is missing, the ASSERT returns before the outputs are written, so the
        // caller should give them starting values.
        xcScreenElement* e = xScreenStack.xFindCtrl(id);
        ASSERT_TRUE(e);
        const xLocalRect r = e->xGetRect();
        *x = (r.x1 + r.x2) / 2;
        *y = (r.y1 + r.y2) / 2;
    }
};

// The limit is tested from both sides: 159 pixels must land in label 3 and 160 in mark-up box 2.
// The control that is not used must be empty, so that the text cannot show twice.
TEST_F(Boxes, AMessageOf160PixelsOrMoreWrapsInTheMarkupBoxANarrowerOneStandsInTheLabel) {
    open();
    struct Case {
        int width;
        bool wraps;
    } const cases[] = {{159, false}, {160, true}, {161, true}, {20, false}};
    for (const Case& c : cases) {
        // Measuring needs the message font, so the text can be made only after open().
        const std::string text = textOfWidth(c.width);
        ASSERT_FALSE(text.empty()) << "no text of " << c.width << " pixels";
        ASSERT_EQ(openMessageBoxScreen("Title", text.c_str()), 0);
        EXPECT_EQ(xScreenStack.xGetScreenId(), kMessageBoxScreen);
        EXPECT_EQ(labelText(1), "Title");
        EXPECT_EQ(markupText(2), c.wraps ? text : "") << c.width;
        EXPECT_EQ(labelText(3), c.wraps ? "" : text) << c.width;
        xScreenStack.xClosePopup();
    }
}

TEST_F(Boxes, HelpOnAControlOpensTheMessageBoxAtThePointerKeptEightPixelsInside) {
    open();
    // The first point leaves room on every side. The others lie close to a corner or an edge,
    // where a box centred on the pointer would stick out and has to be pushed back.
    struct Case {
        int x, y;
    } const cases[] = {{320, 240}, {2, 2}, {638, 478}, {636, 10}, {5, 470}};
    for (const Case& c : cases) {
        ASSERT_EQ(openQuestionScreen("Q", nullptr, 0, nullptr), 0);
        // An event's point is local to the screen on top.
        int32_t lx = c.x, ly = c.y;
        // The conversion works in place and depends on which popup is on top, so it must come
        // after the question box opens and before the help box covers it.
        xScreenStack.xScreenToLocal(&lx, &ly);
        showControlHelp(event(xEV_HELP, 2, lx, ly));
        ASSERT_EQ(xScreenStack.xGetScreenId(), kMessageBoxScreen) << c.x << "," << c.y;
        EXPECT_EQ(labelText(1), "Yes");
        // The help text stands in the label or in the mark-up box by its width, and the other one
        // is empty. Joining the two checks the text without knowing which was used.
        EXPECT_EQ(labelText(3) + markupText(2), "Agree to what the question asks.");
        const xcScreen* s = xScreenStack.xCurrentScreen();
        EXPECT_GE(s->x, 8) << c.x;
        EXPECT_GE(s->y, 8) << c.y;
        // With a display of 640 by 480 the right edge may reach 632 and the bottom edge 472.
        EXPECT_LE(s->x + s->width, 640 - 8) << c.x;
        EXPECT_LE(s->y + s->height, 480 - 8) << c.y;
        // Only the middle point needs no pushing back, so only there must the box be centred
        // exactly on the pointer.
        if (c.x == 320) {
            EXPECT_EQ(s->x + s->width / 2, 320);
            EXPECT_EQ(s->y + s->height / 2, 240);
        }
        // Two popups are open here, the message box and the question box under it. Both must go
        // before the next case.
        closePopups();
    }
}

TEST_F(Boxes, AnyKeyOrAClickOutsideClosesTheMessageBoxAndTheScreenshotKeyTakesNoPicture) {
    open();
    // The same box is opened afresh for each event. The last two rows are events that must leave
    // it open, so that the ticks arriving all the time do not close a message before it is read.
    struct Case {
        const char* what;
        xcEvent ev;
        bool closes;
    } const cases[] = {
        {"key 19", event(xEV_KEY, 19), true},
        {"a letter", event(xEV_KEY, 'A'), true},
        {"right button released", event(xEV_RIGHT_RELEASED), true},
        {"left press outside", event(xEV_LEFT_OUTSIDE), true},
        {"right press outside", event(xEV_RIGHT_OUTSIDE), true},
        {"a tick", event(xEV_TICK), false},
        {"a help request", event(xEV_HELP, 3), false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(openMessageBoxScreen("Note", "Short"), 0);
        // The handler returns 0 whether or not the event closes the box, so the depth is what
        // tells the two apart.
        EXPECT_EQ(dispatch(c.ev), 0) << c.what;
        EXPECT_EQ(xScreenStack.depth, c.closes ? 0 : 1) << c.what;
        closePopups();
    }
    // Lets anything still in the queue be handled first; a picture written late would otherwise be
    // missed by the check for the file.
    drain();
    EXPECT_FALSE(std::filesystem::exists("SCR_0000.BMP"));
}

TEST_F(Boxes, TheQuestionAnswersByItsButtonsAndItsCallOnNoFlag) {
    open();
    // The flag matters for one row only: button 3 with a callback and a flag of 0 calls nothing.
    // Yes calls the callback whatever the flag is, and a null callback is allowed with either
    // button.
    struct Case {
        const char* what;
        int button;
        QuestionAnswerFn answer;
        int callOnNo;
        std::vector<int> answers;
    } const cases[] = {
        {"yes", 2, recordAnswer, 1, {1}},
        {"yes without calling on no", 2, recordAnswer, 0, {1}},
        {"no, called", 3, recordAnswer, 1, {0}},
        {"no without the flag calls nothing", 3, recordAnswer, 0, {}},
        {"yes without a callback", 2, nullptr, 1, {}},
        {"no without a callback", 3, nullptr, 1, {}},
    };
    for (const Case& c : cases) {
        g_answers.clear();
        // The null in the middle checks that a missing line gives an empty label and that the
        // third line keeps its own row, label 6, and does not move up.
        const char* lines[] = {"one", nullptr, "three"};
        ASSERT_EQ(openQuestionScreen("Question", lines, 3, c.answer, c.callOnNo), 0);
        EXPECT_EQ(labelText(1), "Question");
        EXPECT_EQ(labelText(4), "one");
        EXPECT_EQ(labelText(5), "");
        EXPECT_EQ(labelText(6), "three");
        // Keys other than the screenshot's and clicks outside leave it.
        dispatch(event(xEV_KEY, 'Y'));
        // These clicks would close a message box. A question has to stay, since closing it here
        // would leave the caller without an answer.
        dispatch(event(xEV_LEFT_OUTSIDE));
        dispatch(event(xEV_RIGHT_RELEASED));
        // An ASSERT, because the button event below would go to the wrong screen if the question
        // had closed.
        ASSERT_EQ(xScreenStack.xGetScreenId(), kQuestionBoxLayout) << c.what;
        // Button 2 reports 1 to the callback and button 3 reports 0.
        dispatch(event(xEV_ACTIVATED, c.button));
        EXPECT_EQ(xScreenStack.depth, 0) << c.what;
        EXPECT_EQ(g_answers, c.answers) << c.what;
    }
}

TEST_F(Boxes, TheAnswerRunsAfterTheBoxIsClosedSoItMayOpenAnother) {
    open();
    ASSERT_EQ(openQuestionScreen("First", nullptr, 0,
                                 [](int) {
                                     // Records how many popups are open while the answer runs. The
                                     // 0 expected below shows that the question had already gone
                                     // by then.
                                     g_answers.push_back(xScreenStack.depth);
                                     openMessageBoxScreen("Next", "Opened by the answer");
                                 }),
              0);
    dispatch(event(xEV_ACTIVATED, 2));
    EXPECT_EQ(g_answers, std::vector<int>{0});
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMessageBoxScreen);
    // If the question closed after its answer ran, that close would take away the new message box
    // and the depth would be 0.
    EXPECT_EQ(xScreenStack.depth, 1);
}

TEST_F(Boxes, AFifthPopupWritesNothingAndAWaitingOneKeepsItsAnswer) {
    open();
    // Three message boxes and the question fill the popup stack, whose limit is four. The question
    // is on top, so the refused openings below have a caller's answer they could spoil.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(openMessageBoxScreen("Below", "Text"), 0);
    ASSERT_EQ(openQuestionScreen("Fourth", nullptr, 0, recordAnswer, 1), 0);
    ASSERT_EQ(xScreenStack.depth, 4);

    // A refused opening returns a value other than 0. It must also leave the stored title, lines
    // and callback alone, since the open question still uses them.
    EXPECT_NE(openMessageBoxScreen("Fifth", "Fifth"), 0);
    EXPECT_NE(openTextPopupScreen("Fifth", "Fifth", 10, 10), 0);
    EXPECT_NE(openQuestionScreen("Fifth", nullptr, 0, nullptr, 0), 0);
    // No timer is running in this test, so a tip that waited without its box on the screen would
    // never return.
    EXPECT_EQ(openTipBoxScreen(0, "T_ENDTRN.TXT", 1), xMODAL_CLOSED) << "the tip's wait answers cancel at once";
    EXPECT_EQ(xScreenStack.depth, 4);
    EXPECT_EQ(labelText(1), "Fourth") << "the fourth box's title stays";

    // The fourth box still answers its own caller, no too.
    dispatch(event(xEV_ACTIVATED, 3));
    // The refused question passed a null callback and a flag of 0. Getting the 0 here proves that
    // neither replaced what the fourth box was opened with.
    EXPECT_EQ(g_answers, std::vector<int>{0});
    EXPECT_EQ(xScreenStack.depth, 3);
}

TEST_F(Boxes, TheDescriptionPopupHoldsItsTextInTheMarkupBoxAndClosesAsTheMessageBox) {
    open();
    // The point is close to the top right corner, so the popup is held back on two sides at once:
    // its right edge ends at 632 and its top at 8.
    ASSERT_EQ(openTextPopupScreen("Flight", "The hero's stack flies over every kind of land.", 600, 20), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kTextPopupLayout);
    EXPECT_EQ(labelText(1), "Flight");
    EXPECT_EQ(markupText(2), "The hero's stack flies over every kind of land.");
    const xcScreen* s = xScreenStack.xCurrentScreen();
    EXPECT_EQ(s->x + s->width, 640 - 8);
    EXPECT_EQ(s->y, 8);
    // A tick must not close the popup, but the key after it must.
    dispatch(event(xEV_TICK));
    EXPECT_EQ(xScreenStack.depth, 1);
    dispatch(event(xEV_KEY, 13));
    EXPECT_EQ(xScreenStack.depth, 0);
}

TEST_F(Boxes, WithWincursTheCursorResourceIsLoadedOnlyWhenItChanges) {
    open();
    gWindowsCursors = 1;
    ASSERT_EQ(openQuestionScreen("Q", nullptr, 0, nullptr), 0);
    // From the hover cursor, counting afresh.
    setWindowsCursor(kCursorResourceOverControl);
    // The hover cursor is set before the count restarts, so the first step, which asks for the
    // pointer, is a real change and counts as load 1.
    resetScreenCursor();
    int32_t bx = 0, by = 0;
    centreOf(2, &bx, &by);
    const int32_t ox = 10, oy = 40;  // the box's background
    // The loads are a running total, not a number per step. Moving one pixel within the same area
    // keeps the total; each crossing between background and button adds one, giving 1, 1, 2, 2, 3,
    // 4.
    struct Step {
        int32_t x, y;
        int cursor, loads;
    } const steps[] = {
        {ox, oy, kCursorResourcePointer, 1},     {ox + 1, oy, kCursorResourcePointer, 1},
        {bx, by, kCursorResourceOverControl, 2}, {bx + 1, by, kCursorResourceOverControl, 2},
        {ox, oy, kCursorResourcePointer, 3},     {bx, by, kCursorResourceOverControl, 4},
    };
    for (const Step& st : steps) {
        standardScreenCursor(st.x, st.y, 0);
        EXPECT_EQ(xGetSystemCursor(), st.cursor) << st.x << "," << st.y;
        EXPECT_EQ(windowsCursorLoads(), st.loads) << st.x << "," << st.y;
    }
    // A disabled button is no control to use; the plain cursor never looks.
    xSetCtrlState(2, 2);
    // The same point showed the hover cursor in the last step. With the button disabled it gives
    // the pointer, which is load 5.
    standardScreenCursor(bx, by, 0);
    EXPECT_EQ(xGetSystemCursor(), kCursorResourcePointer);
    xSetCtrlState(2, 0);
    // The button is usable again, yet this callback shows the pointer over it. The pointer is
    // loaded already, so the total stays at 5.
    plainScreenCursor(bx, by, 0);
    EXPECT_EQ(xGetSystemCursor(), kCursorResourcePointer);
    EXPECT_EQ(windowsCursorLoads(), 5);
}

// The tip box waits: its own ticks do nothing, OK ends the wait with -2.
// The timer presses OK once the box has waited a while.
TEST_F(Boxes, TheTipBoxWaitsUntilOkAndShowsTheTipFile) {
    open();
    testenv::writeFile("T_TIP.TXT", "Armies that rest heal.");
    // Passes the shell's timer messages on to the engine's timer. Without this the callback below
    // would not run, and the wait in openTipBoxScreen would have nothing to end it.
    xShellSetWindowProc([](const xShellMsg& m) {
        if (m.msg == xMSG_TIMER) xTimer.xTick();
    });
    xShellSetTimer(1, 100);
    // The callback captures nothing, so what it shares with the test has to be static. Statics
    // keep their values between runs, hence the reset before use.
    static int ticks;
    static std::string shown;
    ticks = 0;
    shown.clear();
    xTimer.xSetCallback(kTimerSlot, [] {
        // The count goes up only while the tip box is on top, because the left side of the
        // condition is tested first. Ticks 1 to 4 return here and the fifth goes on to press OK.
        if (xScreenStack.xGetScreenId() != kTipBoxLayout || ++ticks < 5) return;
        // The text has to be read now, since the box and its controls are gone once the wait
        // returns.
        shown = markupText(3);
        pressOk();
    }, 1);
    EXPECT_EQ(openTipBoxScreen(6, "T_TIP.TXT", 0), xMODAL_ACCEPT);
    xTimer.xSetCallback(kTimerSlot, nullptr, 0);
    EXPECT_EQ(shown, "Armies that rest heal.");
    EXPECT_EQ(xScreenStack.depth, 0);
    // At least 5 and not exactly 5: another tick may come between the posting of OK and the
    // closing of the box.
    EXPECT_GE(ticks, 5);
}

// Escape closes a tip as its OK does (the key a player reaches for first:
// it once left "The First Turn" open), through the shell's key path.
TEST_F(Boxes, EscapeClosesTheTipBox) {
    open();
    testenv::writeFile("T_TIP.TXT", "Armies that rest heal.");
    xShellSetWindowProc([](const xShellMsg& m) {
        if (m.msg == xMSG_TIMER) xTimer.xTick();
    });
    xShellSetTimer(1, 100);
    static int ticks;
    ticks = 0;
    xTimer.xSetCallback(kTimerSlot, [] {
        if (xScreenStack.xGetScreenId() != kTipBoxLayout) return;
        // Equality sends the key a single time, on the third tick, after the box has been up for a
        // moment.
        if (++ticks == 3) xShellView.xDispatchKey(27, 1);
        if (ticks > 20) pressOk();  // the test's own way out
    }, 1);
    EXPECT_EQ(openTipBoxScreen(14, "T_TIP.TXT", 0), xMODAL_ACCEPT);
    xTimer.xSetCallback(kTimerSlot, nullptr, 0);
    EXPECT_EQ(xScreenStack.depth, 0);
    // Escape and the fallback OK both end the wait with xMODAL_ACCEPT, so the result cannot tell
    // them apart. The number of ticks can: the fallback acts only after more than 20.
    EXPECT_LT(ticks, 20) << "Escape did not close the tip";
}

TEST_F(Boxes, ScreenshotsOfTheBoxesAtThreeWidths) {
    struct Size {
        int w, h;
    } const sizes[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.w);
        // open() runs once per size, so the screens and texts of the size before must go first.
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        open(size.w, size.h);
        const std::string w = std::to_string(size.w);
        ASSERT_EQ(openMessageBoxScreen("Gold", "Your treasury holds 320 gold pieces and earns 45 each turn."), 0);
        testenv::keepScreenshot("message_box_" + w);
        xScreenStack.xClosePopup();

        const std::string title = xTextTable.xGetText(327, 0);
        // The strings own the text while the question is opened; the array below holds only
        // pointers into them.
        std::string l[3];
        for (int i = 0; i < 3; ++i) l[i] = xTextTable.xGetText(327, i + 1);
        const char* lines[] = {l[0].c_str(), l[1].c_str(), l[2].c_str()};
        ASSERT_EQ(openQuestionScreen(title.c_str(), lines, 3, nullptr, 0), 0);
        testenv::keepScreenshot("question_box_" + w);
        xScreenStack.xClosePopup();

        ASSERT_EQ(openTextPopupScreen("Flight", "The hero's stack flies over every kind of land, water and "
                                                "mountains too, and ends its move where it likes.",
                                      size.w / 2, size.h / 2),
                  0);
        testenv::keepScreenshot("description_popup_" + w);
        xScreenStack.xClosePopup();

        // The tip box waits; its picture is taken from inside the wait.
        std::filesystem::create_directories("SCENARIO/TWINFEN");
        // This tip lies in the scenario's folder and is opened with a last argument of 1. The
        // tests that pass 0 put their file straight into the working directory.
        testenv::writeFile("SCENARIO/TWINFEN/T_ENDTRN.TXT",
                           "When every army has done what you want this turn, press End Turn.\n"
                           "Armies with moves left and an order walk on by themselves next turn.\n");
        registerGamePaths();
        ASSERT_TRUE(setScenarioName("TWINFEN"));
        xShellSetWindowProc([](const xShellMsg& m) {
            if (m.msg == xMSG_TIMER) xTimer.xTick();
        });
        xShellSetTimer(1, 100);
        // Static because the callback captures nothing and so cannot see the local width text.
        static std::string name;
        name = "tip_box_" + w;
        xTimer.xSetCallback(kTimerSlot, [] {
            if (xScreenStack.xGetScreenId() != kTipBoxLayout) return;
            EXPECT_NE(markupText(3), "") << "the tip read from the scenario's folder";
            testenv::keepScreenshot(name);
            pressOk();
        }, 1);
        EXPECT_EQ(openTipBoxScreen(0, "T_ENDTRN.TXT", 1), xMODAL_ACCEPT);
        xTimer.xSetCallback(kTimerSlot, nullptr, 0);
    }
}

// The tips of play: shown once while the tips are on, at a turn of a
// human side of this machine with the order unlocked; the timer answers
// each box with OK and counts them.
TEST_F(Boxes, ATipShowsOnceAndNeverAtAComputersTurnOrWhileTheOrderIsLocked) {
    open();
    std::filesystem::create_directories("SCENARIO/TWINFEN");
    testenv::writeFile("SCENARIO/TWINFEN/T_SEARCH.TXT", "Search the ruin.");
    ASSERT_TRUE(setScenarioName("TWINFEN"));
    xShellSetWindowProc([](const xShellMsg& m) {
        if (m.msg == xMSG_TIMER) xTimer.xTick();
    });
    xShellSetTimer(1, 100);
    static int shown;
    xTimer.xSetCallback(kTimerSlot, [] {
        if (xScreenStack.xGetScreenId() != kTipBoxLayout) return;
        ++shown;
        pressOk();
    }, 1);
    // The bit asked for is 0x20. It is added to the bits already there, so 0x41 becomes 0x61, and
    // it is set only when the tip was really shown: a tip held back by the lock or by a computer's
    // turn can still come later.
    struct Case {
        const char* what;
        uint8_t tipsOn, bitsBefore;
        bool locked;
        int16_t control;
        int shown;
        uint8_t bitsAfter;
    } const cases[] = {
        {"first time", 1, 0x00, false, kControlHuman, 1, 0x20},
        {"already shown", 1, 0x20, false, kControlHuman, 0, 0x20},
        {"other bits leave it", 1, 0x41, false, kControlHuman, 1, 0x61},
        {"tips off", 0, 0x00, false, kControlHuman, 0, 0x00},
        {"order locked: kept for later", 1, 0x00, true, kControlHuman, 0, 0x00},
        {"a computer's turn: kept for later", 1, 0x00, false, 1, 0, 0x00},
    };
    for (const Case& c : cases) {
        shown = 0;
        // The first byte switches the tips on or off, and the second holds one bit for each tip
        // already shown.
        g.hintFlags[0] = c.tipsOn;
        g.hintFlags[1] = c.bitsBefore;
        // Both records keep a current side, and they are set together so that the turn belongs to
        // side 0 in each.
        g.currentSide = gTurnOrder.currentSide = 0;
        g.Side[0].control = c.control;
        gTurnOrder.locked = c.locked;
        // Asked twice: the second time never shows.
        presenter().openHintScreen(9, "T_SEARCH.TXT", 1, 0x20);
        // In the rows that show the tip, the first call has set the bit and this one is refused
        // because of it. In the others both calls are refused for the same reason.
        presenter().openHintScreen(9, "T_SEARCH.TXT", 1, 0x20);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(g.hintFlags[1], c.bitsAfter) << c.what;
        EXPECT_EQ(xScreenStack.depth, 0) << c.what;
    }
    gTurnOrder.locked = 0;
    xTimer.xSetCallback(kTimerSlot, nullptr, 0);
}

// Quit and abandon ask in the question box; no leaves the game as it is,
// the quit's yes leaves the session and quits the program.
TEST_F(Boxes, QuitAndAbandonAskInTheQuestionBox) {
    open();
    struct Case {
        const char* what;
        void (*ask)();
        int text;
    } const cases[] = {{"quit", askQuitProgram, 327}, {"abandon", askAbandonGame, 328}};
    for (const Case& c : cases) {
        c.ask();
        ASSERT_EQ(xScreenStack.xGetScreenId(), kQuestionBoxLayout) << c.what;
        // Row 0 of the text is the title. Rows 1 to 3 go to labels 4 to 6, which the loop below
        // reaches as 3 + line.
        EXPECT_EQ(labelText(1), xTextTable.xGetText(c.text, 0)) << c.what;
        for (int line = 1; line <= 3; ++line)
            EXPECT_EQ(labelText(3 + line), xTextTable.xGetText(c.text, line)) << c.what;
        dispatch(event(xEV_ACTIVATED, 3));
        EXPECT_EQ(xScreenStack.depth, 0) << c.what;
        EXPECT_FALSE(xQuitPending()) << c.what;
    }
    // The yes comes last, because it leaves a quit pending and the loop above checks that none is.
    askQuitProgram();
    dispatch(event(xEV_ACTIVATED, 2));
    EXPECT_TRUE(xQuitPending());
}

// Right after a save the questions do not say that the game is not saved;
// a change to the game after it brings the line back.
TEST_F(Boxes, TheQuestionsSayTheGameIsNotSavedOnlyWhenItChangedSinceASave) {
    open();
    std::filesystem::create_directories("SAVES");
    const std::string notSaved = xTextTable.xGetText(327, 3);
    ASSERT_FALSE(notSaved.empty());
    // Answers no each time, so the game stays as it is and the next question opens over the menu
    // again. The line is copied before the box closes.
    auto lastLine = [](void (*ask)()) {
        ask();
        EXPECT_EQ(xScreenStack.xGetScreenId(), kQuestionBoxLayout);
        const std::string line = labelText(6);
        dispatch(event(xEV_ACTIVATED, 3));
        return line;
    };
    EXPECT_EQ(lastLine(askQuitProgram), notSaved) << "never saved";
    ASSERT_TRUE(msgSaveGame("Quitter", 0));
    EXPECT_EQ(lastLine(askQuitProgram), "") << "just saved";
    EXPECT_EQ(lastLine(askAbandonGame), "") << "just saved";
    // The gold is changed straight in the record with no other call, so the question has to notice
    // the difference from the record itself.
    g.Side[0].gold += 5;
    EXPECT_EQ(lastLine(askQuitProgram), notSaved) << "changed after the save";
    EXPECT_EQ(lastLine(askAbandonGame), xTextTable.xGetText(328, 3)) << "changed after the save";
}

// A close request from outside: at once when the screen is on top, else
// when it is uncovered; a request for a screen that is not open does
// nothing to what is on top.
ScreenCloseRequest g_close{kTextPopupLayout};
// The standard handling runs first. The request is looked at only on being uncovered, when this
// screen is on top again and may be closed.
void closingNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_UNCOVERED) g_close.closeIfRequested();
}
// Leaves each event unanswered, so that the popup can be closed only by a request or by the test.
uint16_t ignoreEvent(xcEvent*) { return 0; }

TEST_F(Boxes, ACloseRequestClosesAtOnceOnTopElseWhenUncovered) {
    open();
    auto openClosable = [] {
        return openScreenPopup(kTextPopupLayout, ignoreEvent, nullptr, standardScreenCursor, closingNotify,
                               emptyScreenDraw);
    };
    // The request object is global, so a mark left by an earlier run is cleared first.
    g_close.pending = false;
    ASSERT_EQ(openClosable(), 0);
    EXPECT_TRUE(g_close.request());
    EXPECT_EQ(xScreenStack.depth, 0);

    ASSERT_EQ(openClosable(), 0);
    ASSERT_EQ(openMessageBoxScreen("Over", "it"), 0);
    // False means that the screen was covered and the request was only noted. It is carried out by
    // closingNotify.
    EXPECT_FALSE(g_close.request());
    EXPECT_EQ(xScreenStack.depth, 2) << "covered: nothing closes yet";
    xScreenStack.xClosePopup();
    // One close by the test takes the depth from 2 to 0: uncovering the lower popup runs its
    // waiting request.
    EXPECT_EQ(xScreenStack.depth, 0) << "closed as it was uncovered";
    // The mark must be used up, or the popup opened next would close on its first uncovering.
    EXPECT_FALSE(g_close.pending);

    // Uncovered without a request, it stays.
    ASSERT_EQ(openClosable(), 0);
    ASSERT_EQ(openMessageBoxScreen("Over", "it"), 0);
    xScreenStack.xClosePopup();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kTextPopupLayout);
}

// The hooks write here because they are plain functions without captures. The order of the entries
// is the order in which the hooks ran.
std::vector<std::string> g_hooks;
TEST_F(Boxes, TheRefreshOfASquareOrACityRunsTheScreensHooksOnce) {
    g_hooks.clear();
    const SquareChangeHook square = [](int x, int y, int winner) {
        g_hooks.push_back("square " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(winner));
    };
    const CityChangeHook city = [](int c) { g_hooks.push_back("city " + std::to_string(c)); };
    addSquareChangeHook(square);
    // Added a second time on purpose: a hook that is already in the list must not run twice for
    // one change.
    addSquareChangeHook(square);
    addCityChangeHook(city);
    presenter().refreshAfterSquareChange(4, 7, 2);
    presenter().refreshAfterCityChange(11);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"square 4,7 2", "city 11"}));
    resetScreenCommon();
    presenter().refreshAfterCityChange(11);
    // The reset has dropped the hooks, so the third refresh adds nothing to the two entries.
    EXPECT_EQ(g_hooks.size(), 2u);
}

}  // namespace
