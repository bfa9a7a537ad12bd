// The editor's small popups on its kit: the notice (4), the text entry (2),
// the question box (3), the progress box (15) and the help popup (1), and
// the pixel read they are checked with. Screenshots of each popup go to the
// test output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/boxes.h"
#include "editor/screen_common.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/primitives.h"
#include "engine/tavr.h"
#include "engine/ui/text_entry.h"
#include "game/screens/progress.h"
#include "tests/integration/editor_screens.h"

namespace {

using namespace editortest;
using editor::popupScreen;

// Exercises the editor's popups through the calls that open them and checks what the caller gets
// back and what stands on the screen. A call that waits for its popup needs its steps armed first,
// because it returns only once one of those steps, or the clock, has closed the popup. Anything
// read from such a popup is therefore copied out by a step while it is still up. Popups that do
// not wait are driven after the call, by pressing a button or by posting an event and pumping it.
// Most cases end by expecting screen 1, the main menu, on top again.
class EditorBoxes : public EditorScreens {};

TEST_F(EditorBoxes, ATimedNoticeClosesOnTheVirtualClock) {
    openEditor();
    const uint32_t before = xGetMs();
    // The call returns only after the notice has gone, so the difference of the two clock readings
    // is the time it was shown: at least the 1500 asked for and less than 100 more.
    editor::showEditorNotice("Saved.", nullptr, 1500, 0);
    const uint32_t took = xGetMs() - before;
    EXPECT_GE(took, 1500u);
    EXPECT_LT(took, 1600u);
    EXPECT_EQ(screenId(), 1) << "the notice closed itself";
}

TEST_F(EditorBoxes, AnUntimedNoticeWaitsForOkAKeyOrAPressOutside) {
    openEditor();
    struct Case {
        const char* what;
        Step closing;
    } const cases[] = {
        {"OK", activate(3)},
        {"a key", typeKey('x')},
        {"a press outside", pressOutside()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled by the first step, since the popup's controls are gone by the time the call
        // returns. The closing step comes last, so the check before it proves that the earlier
        // events left the notice open.
        int during = 0;
        std::string first, alone;
        armSteps({check([&] {
                      during = screenId();
                      first = textOf(1);
                      alone = textOf(4);
                  }),
                  // A tick and a press's release do not close it.
                  check([] {
                      xcEvent ev{};
                      ev.xSet(xEV_LEFT_OUTSIDE, 0, 0, 2, 2, 2, 2);
                      ev.xPost();
                  }),
                  check([&] { EXPECT_EQ(screenId(), popupScreen(4)); }), c.closing});
        editor::showEditorNotice("Only one line.", nullptr, 0, 0);
        // Had the notice closed early, the closing step would still be waiting; this shows that
        // the whole sequence was used up.
        EXPECT_TRUE(stepsDone());
        EXPECT_EQ(during, popupScreen(4));
        // A notice with a single line puts it in control 4 and leaves control 1 empty; a notice
        // with two lines uses controls 1 and 2 instead.
        EXPECT_EQ(alone, "Only one line.");
        EXPECT_EQ(first, "");
        EXPECT_EQ(screenId(), 1);
    }
}

TEST_F(EditorBoxes, TheTextEntryHoldsSixtyFourAndCancelGivesNothing) {
    openEditor();
    // Narrow letters, so that 70 of them would fit the entry's width.
    const std::string seventy(70, 'i');
    // Key 13 is Enter and confirms the entry. The call allows 100 letters and 70 are typed, yet 64
    // come back, so that cap belongs to the entry itself and not to the limit passed in.
    armSteps({typing(seventy), typeKey(13)});
    const char* got = editor::askEditorText("Name", "A new name:", nullptr, nullptr, 100);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(got), std::string(64, 'i'));

    // Button 6 cancels: the caller gets null, neither the typed text nor the initial "Old".
    armSteps({typing("Westmarch"), activate(6)});
    EXPECT_EQ(editor::askEditorText("Name", "A new name:", nullptr, "Old", 8), nullptr);

    // The initial text stands until it is typed over; OK takes it.
    std::string title, third;
    armSteps({check([&] {
                  title = textOf(1);
                  third = textOf(4);
              }),
              keep("editor_popup_2"), activate(5)});
    got = editor::askEditorText("Copy scenario", "Folder name:", "At most 8 letters.", "TWINFEN", 8);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, "TWINFEN");
    EXPECT_EQ(title, "Copy scenario");
    EXPECT_EQ(third, "At most 8 letters.");
}

// Reset before each case. The callback receives 1 for yes and 0 for no, so a g_lastAnswer still at
// -1 means it never ran.
int g_calls = 0, g_lastAnswer = -1;
void countAnswer(int yes) {
    ++g_calls;
    g_lastAnswer = yes;
}

TEST_F(EditorBoxes, AQuestionAnswersAndCallsBackByItsFlags) {
    openEditor();
    // Button 2 is yes and button 3 is no. A modal question returns the pressed button negated, -2
    // or -3, while one that is not modal returns 0 at once and reports only through the callback.
    // A yes calls back whenever there is a callback; a no does so only with callOnNo set.
    struct Case {
        const char* what;
        editor::EditorAnswerFn callback;
        bool callOnNo, modal;
        int32_t button;
        int result, calls, answer;
    } const cases[] = {
        {"modal yes", countAnswer, false, true, 2, -2, 1, 1},
        {"modal no without the flag", countAnswer, false, true, 3, -3, 0, -1},
        {"modal no with the flag", countAnswer, true, true, 3, -3, 1, 0},
        {"not modal yes", countAnswer, false, false, 2, 0, 1, 1},
        {"not modal no without the flag", countAnswer, false, false, 3, 0, 0, -1},
        {"not modal no with the flag", countAnswer, true, false, 3, 0, 1, 0},
        {"not modal without a callback only closes", nullptr, true, false, 2, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls = 0;
        g_lastAnswer = -1;
        int result = 99;
        if (c.modal) {
            // Armed before the call, because a modal question does not return until a button has
            // closed it.
            armSteps({activate(c.button)});
            result = editor::askEditorQuestion("Leave", "Leave the map", "without saving?", nullptr, nullptr,
                                               c.callback, c.callOnNo, true);
        } else {
            result = editor::askEditorQuestion("Leave", "Leave the map", "without saving?", nullptr, nullptr,
                                               c.callback, c.callOnNo, false);
            // The call has already returned with the popup still open, so the button is pressed
            // from here.
            EXPECT_EQ(screenId(), popupScreen(3));
            press(c.button);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(g_lastAnswer, c.answer);
        EXPECT_EQ(screenId(), 1);
    }
}

TEST_F(EditorBoxes, TheProgressBarIsFullAboveAHundredAndEmptyBelowNothing) {
    openEditor();
    // The loaders' opener brings up the editor's box.
    beginProgress("Loading the map");
    ASSERT_EQ(screenId(), popupScreen(15));
    xcScreenElement* bar = xScreenStack.xFindCtrl(4);
    ASSERT_NE(bar, nullptr);
    // The bar's top left corner on the screen; column k of the bitmap is compared with screen
    // column x + k.
    const int32_t x = bar->x1, y = bar->y1;
    // Whether column k of the bar on the screen shows the full (lower) or
    // the empty (upper) half of bitmap 109, wherever that half is not the
    // key colour.
    auto shows = [&](int32_t k, bool full) {
        // Stays false when the whole column is key colour, so a column with nothing to compare
        // counts as a failure and not as a match.
        bool any = false;
        for (int32_t r = 0; r < 80; ++r) {
            // The full half starts 80 rows down: for r = 5 the full bar is read from bitmap row
            // 105 - 20 = 85 and the empty one from row 5, and both are compared with screen row y
            // + 5.
            const int32_t ink = xGetPixel(109, k, r + (full ? 80 : 0));
            if (ink == 11) continue;
            if (xGetPixel(0, x + k, y + r) != ink) return false;
            any = true;
        }
        return any;
    };
    // The two halves differ at both ends, so each check tells them apart.
    auto halvesDiffer = [](int32_t k) {
        for (int32_t r = 0; r < 80; ++r)
            if (xGetPixel(109, k, r) != xGetPixel(109, k, r + 80)) return true;
        return false;
    };
    ASSERT_TRUE(halvesDiffer(20) && halvesDiffer(280));
    // The order matters, since the -1 case expects the 150 left by the case before it. At 50 the
    // bar is filled from the left, so column 20 is full and column 280 is empty.
    struct Case {
        int percent;
        bool leftFull, rightFull;
        const char* text;
    } const cases[] = {
        {150, true, true, "150 %"},
        {-1, true, true, "150 %"},  // -1 keeps the percent
        {50, true, false, "50 %"},
        {0, false, false, "0 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        editor::setEditorProgress("Cities", c.percent);
        EXPECT_TRUE(shows(20, c.leftFull));
        EXPECT_TRUE(shows(280, c.rightFull));
        EXPECT_EQ(textOf(2), c.text);
        EXPECT_EQ(textOf(3), "Cities");
    }
    // Added to the 0 of the last case this gives -80: the stored percent is not clamped, only the
    // drawn bar stops at empty.
    editor::addEditorProgress(-80);
    EXPECT_EQ(editor::editorProgress(), -80);
    EXPECT_TRUE(shows(20, false)) << "a negative percent shows an empty bar";
    editor::setEditorProgress(nullptr, 70);
    testenv::keepScreenshot("editor_popup_15");
}

TEST_F(EditorBoxes, APixelIsReadFromABitmapOrTheScreenAndZeroOutside) {
    openEditor();
    // The square covers columns 10 to 13 and rows 20 to 23, so the point (11, 21) lies inside it;
    // the same point is read again later through a popup.
    xFillRect(10, 20, 4, 4, 77);
    // Columns run from 0 to width - 1, so the width itself is the first one outside.
    const int32_t sheetWidth = xBmapList.xFind(133)->width;
    struct Case {
        const char* what;
        int32_t bitmap, x, y, want;
    } const cases[] = {
        {"the screen", 0, 11, 21, 77},
        {"the screen outside", 0, 640, 10, 0},
        {"the screen at a negative point", 0, -1, 10, 0},
        {"a bitmap not in the list", 4321, 1, 1, 0},
        {"a bitmap outside", 133, sheetWidth, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xGetPixel(c.bitmap, c.x, c.y), c.want);
    }
    // A popup's local point is the screen's pixel under it.
    editor::openEditorHelpScreen("Help", "Some help.", 320, 240);
    // Starting from (0, 0) this gives the screen's corner in the popup's own coordinates. For a
    // popup placed at (200, 100) that would be (-200, -100), and adding (11, 21) leads back to the
    // coloured square.
    int32_t lx = 0, ly = 0;
    xScreenStack.xScreenToLocal(&lx, &ly);
    EXPECT_EQ(xGetPixel(0, lx + 11, ly + 21), 77);
    // A bitmap is loaded for the read.
    xcBmap* bar = xBmapList.xFind(109);
    // Unloaded on purpose: a read that did not load the bitmap again would have no pixel to
    // return, and zero is the answer for a point that cannot be read.
    bar->xUnload();
    EXPECT_NE(xGetPixel(109, 150, 120), 0);
}

TEST_F(EditorBoxes, HelpShowsAtThePointerAndClosesOnAKeyOrAPressOutside) {
    openEditor();
    // A help request on the main menu's Quit button.
    xcEvent ev{};
    // The second argument names control 1, the Quit button, whose help title and text are expected
    // below. Posting only queues the event; the pump handles it.
    ev.xSet(xEV_HELP, 1, 0, 100, 100, 100, 100);
    ev.xPost();
    pump();
    ASSERT_EQ(screenId(), popupScreen(1));
    EXPECT_EQ(textOf(1), "Quit");
    EXPECT_EQ(textOf(2), "Leave the editor.");
    testenv::keepScreenshot("editor_popup_1");
    // typeKey gives back a step; the second pair of parentheses runs it right away, as the help
    // popup does not hold up its caller.
    typeKey('a')();
    pump();
    EXPECT_EQ(screenId(), 1);
    editor::openEditorHelpScreen("Help", "Some help.", -1, -1);
    pressOutside()();
    pump();
    EXPECT_EQ(screenId(), 1);
}

TEST_F(EditorBoxes, ShotsOfTheNoticeAndTheQuestion) {
    openEditor();
    // The picture has to be kept before the button is activated, while the popup is still drawn.
    armSteps({keep("editor_popup_4"), activate(3)});
    editor::showEditorNotice("SCENARIO\\WESTMARCH\\MAP.DAT could not be written.", "Check the folder.", 0, 0);
    armSteps({keep("editor_popup_3"), activate(3)});
    EXPECT_EQ(editor::askEditorQuestion("Leave the map", "Leave without saving?", "The pictures go back",
                                        "to what they were.", nullptr, nullptr, false, true),
              -3);
}

TEST_F(EditorBoxes, AFileNotWrittenIsNoticedByName) {
    openEditor();
    std::string first, second;
    armSteps({check([&] {
                  first = textOf(1);
                  second = textOf(2);
              }),
              activate(3)});
    // The path must appear somewhere in the first line and the second line must say something; the
    // exact wording is left free.
    editor::reportEditorFileNotWritten("SCENARIO\\WEST\\MAP.DAT");
    EXPECT_NE(first.find("SCENARIO\\WEST\\MAP.DAT"), std::string::npos) << first;
    EXPECT_FALSE(second.empty());
}

}  // namespace
