// The text entry (popup 4) and the message line (popup 115) on the kit.
// The entry's modal wait is driven from the window timer: each tick runs
// the next step of a case (keys typed, Enter, Escape, a quit, the popup
// closed from outside) while the wait goes on. The message line takes its
// keys through the input state as the shell hands them over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/font_list.h"
#include "engine/net/net_session.h"
#include "engine/shell.h"
#include "engine/ui/label.h"
#include "engine/ui/text_entry.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/screens/chat.h"
#include "game/screens/key_bindings.h"
#include "game/screens/map_commands.h"
#include "game/screens/text_entry.h"
#include "game/state/game_record.h"
#include "game/state/side.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;
using Step = std::function<void()>;

// The script of the wait under way: stepOnTick takes g_steps in order and g_next is the index of
// the one to run next. A test fills g_steps only after armTimer, which empties it.
std::vector<Step> g_steps;
size_t g_next = 0;
// Counts only ticks that come once the steps have run out, so a long script uses up none of the
// 50.
int g_idleTicks = 0;

// Each tick of window timer 1 runs the engine's tick and the next step; a
// wait that outlives its steps is ended so that the test fails, not hangs.
void stepOnTick(const xShellMsg& m) {
    if (m.msg != xMSG_TIMER) return;
    xTimer.xTick();
    if (g_next < g_steps.size()) {
        // g_next moves on before the step is called, so a step that brought in another tick would
        // run its successor and not itself again.
        g_steps[g_next++]();
    } else if (++g_idleTicks == 50) {
        // The test is for exactly 50, so the failure is reported once however many ticks follow.
        // Closing every screen is what ends the modal wait.
        ADD_FAILURE() << "the wait went on after its last step";
        xScreenStack.xCloseAll();
    }
}

// A typed key as the shell's view hands it over.
void typeKey(int32_t code) { xShellView.xDispatchKey(code, 1); }
// The text is captured by value because the step runs long after the argument is gone. All of its
// letters are typed within a single tick.
Step typing(const std::string& text) {
    return [text] {
        for (char ch : text) typeKey(static_cast<unsigned char>(ch));
    };
}
Step key(int32_t code) {
    return [code] { typeKey(code); };
}

// Looked up afresh on each call and null when control 3 is missing or of another type, so it is of
// use only from a step, while the popup is up.
xcTextEntry* entry() { return dynamic_cast<xcTextEntry*>(xScreenStack.xFindCtrl(3)); }
std::string labelText(int32_t id) {
    auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
    // A missing label gives a text of its own, so that it can't pass for a label that is there but
    // empty.
    return l ? l->text : "(no label)";
}

class TypingScreens : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
    }
    void open(int w, int h) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        ASSERT_EQ(openMainMenuScreen(), 0);
        armTimer();
    }
    // Run again before each case of a table: it rewinds g_next and the idle count, without which
    // the next case would start past its first step.
    static void armTimer() {
        g_steps.clear();
        g_next = 0;
        g_idleTicks = 0;
        xShellSetWindowProc(stepOnTick);
        xShellSetTimer(1, 100);
    }
    void TearDown() override {
        // The timer and the window procedure go first, so that no tick reaches stepOnTick while
        // the screens and the text table are being taken down.
        xShellKillTimer(1);
        xShellSetWindowProc(nullptr);
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        // The network cases leave 2 here, which would carry over into later tests.
        xNetSession.playerCount = 1;
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // Handles the events a key has raised. The count is fixed, so the loop ends even if events
    // keep coming.
    static void drain() {
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    // For the message line, whose opener returns at once: no modal wait handles its events, so
    // each key is worked off before the next one.
    static void press(int32_t code) {
        typeKey(code);
        drain();
    }
};

// ---- the text entry ----------------------------------------------------------

TEST_F(TypingScreens, TheTextEntryAnswersWithWhatWasTypedOrWithNull) {
    open(640, 480);
    // These strings must outlive the table, as its cases keep only pointers from c_str().
    const std::string longDefault(80, 'd');
    const std::string sixtyFourIs(64, 'i'), sixtyFourDs(64, 'd');
    struct Case {
        const char* what;
        const char* defaultText;
        // Handed to the opener as it stands. The cases expect 5 and 20 to be kept, 100 to come
        // down to 64, and 0 to leave 64.
        int maxLength;
        std::vector<Step> steps;
        const char* result;  // null: none
        int entryMax;        // the entry's maximum while the box waited
    } const cases[] = {
        {"typed over the default and confirmed with Enter", "Gorm", 20,
         {key(8), key(8), key(8), key(8), typing("Ulla"), key(13)}, "Ulla", 20},
        {"a maximum of 100 is held to 64", nullptr, 100, {typing(std::string(70, 'i')), key(13)}, sixtyFourIs.c_str(), 64},
        {"a maximum of 0 keeps the layout's", nullptr, 0, {typing("Bren"), key(13)}, "Bren", 64},
        {"a maximum of 5 takes five letters", nullptr, 5, {typing("Dunmore"), key(13)}, "Dunmo", 5},
        {"a default longer than the buffer is cut to 64", longDefault.c_str(), 0, {key(13)}, sixtyFourDs.c_str(), 64},
        {"one Escape while typing cancels despite the default", "Gorm", 0, {typing("x"), key(27)}, nullptr, 64},
        {"Cancel despite a typed text", nullptr, 0,
         {typing("Ulla"), [] { xcEvent ev; ev.xSet(xEV_ACTIVATED, 6, 0, -1, -1, -1, -1); ev.xPost(); }}, nullptr, 64},
        {"the popup closed under the wait, as the turn's time does", "Gorm", 0, {[] { xScreenStack.xCloseAll(); }},
         nullptr, 64},
        {"a quit during the wait", "Gorm", 0, {[] { xShellPostQuit(0); }}, nullptr, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        armTimer();
        int entryMax = -1;
        g_steps = c.steps;
        // A probe put before the case's own steps, since the maximum can be read only while the
        // box is up. If its ASSERT fails, only the lambda returns; entryMax then stays -1 and the
        // check after the wait fails too.
        g_steps.insert(g_steps.begin(), [&] {
            ASSERT_EQ(xScreenStack.xGetScreenId(), kTextEntryLayout);
            if (entry()) entryMax = entry()->maxLength;
        });
        // Returns only when the wait ends; all the steps run inside this call.
        const char* got = openTextEntryScreen("Hero", "Name your hero.", nullptr, c.defaultText, c.maxLength);
        EXPECT_EQ(entryMax, c.entryMax);
        if (c.result) {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, c.result);
        } else {
            EXPECT_EQ(got, nullptr);
        }
        // A quit leaves the box to the program's end; the next case starts
        // afresh.
        xShellReset();
        while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
    }
}

TEST_F(TypingScreens, TheTextEntrySetsOnlyTheTextsItIsGiven) {
    open(640, 480);
    std::string title, first, second;
    // The labels are read on the first tick and Enter comes on the second, because the popup is
    // gone once the opener returns.
    g_steps = {[&] {
                   title = labelText(1);
                   first = labelText(2);
                   second = labelText(4);
               },
               key(13)};
    openTextEntryScreen("Hero", nullptr, "Up to 64 letters.", nullptr, 0);
    EXPECT_EQ(title, "Hero");
    EXPECT_EQ(first, "");  // the layout's own, empty
    EXPECT_EQ(second, "Up to 64 letters.");
}

// ---- the message line --------------------------------------------------------

TEST_F(TypingScreens, TheMessageLineRefusesWhatDoesNotFit) {
    open(640, 480);
    // How many capital Ws fit in 470 pixels of the line's font.
    std::string ws;
    while (ws.size() < 63 && xGetTextWidth((ws + 'W').c_str(), kMessageLineFont) <= kMessageLineWidth) ws += 'W';
    // At 63 letters the count would stop the line before the width did, and the 470 pixel case
    // would prove nothing.
    ASSERT_LT(ws.size(), 63u) << "the font's W is too narrow for this case";

    struct Case {
        const char* what;
        std::string typed;
        std::string line;
    } const cases[] = {
        {"63 narrow letters, the 64th refused", std::string(64, 'i'), std::string(63, 'i')},
        {"wide letters stop at 470 pixels", std::string(63, 'W'), ws},
        {"Backspace takes the last letter", "abc\b", "ab"},
        {"Backspace on the empty line does nothing", "\b\b", ""},
        {"keys that type nothing are ignored", std::string("a") + char(130) + char(9) + char(1) + "b", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openMessageEntryScreen();
        ASSERT_EQ(xScreenStack.xGetScreenId(), kMessageEntryLayout);
        // Where char is signed, char(130) is negative; the cast hands it over as 130.
        for (char ch : c.typed) press(static_cast<unsigned char>(ch));
        EXPECT_EQ(std::string(messageLine()), c.line);
        // The label shows "-" for an empty line, while messageLine() itself is empty.
        EXPECT_EQ(labelText(1), c.line.empty() ? "-" : c.line);
        EXPECT_EQ(xScreenStack.xGetScreenId(), kMessageEntryLayout);
        xScreenStack.xClosePopup();
    }
}

TEST_F(TypingScreens, EnterSendsANonEmptyLineAndEscapeNothing) {
    open(640, 480);
    struct Case {
        const char* what;
        int players;
        std::string typed;
        int closeKey;
        std::vector<std::string> sent;
    } const cases[] = {
        {"Enter on one machine", 1, "hello all", 13, {"hello all"}},
        {"Enter in a network game", 2, "well met", 13, {"well met"}},
        {"Enter on the empty line in a network game", 2, "", 13, {}},
        {"Enter on a line typed and taken back", 1, "x\b", 13, {}},
        {"Escape", 1, "never mind", 27, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before sent, as chatLinesSent() is compared whole.
        resetChat();
        xNetSession.playerCount = int16_t(c.players);
        openMessageEntryScreen();
        for (char ch : c.typed) press(static_cast<unsigned char>(ch));
        press(c.closeKey);
        // Enter and Escape both close the popup, even when nothing is sent. The main menu beneath
        // doesn't count towards the depth.
        EXPECT_EQ(xScreenStack.depth, 0);
        EXPECT_EQ(chatLinesSent(), c.sent);
    }
}

TEST_F(TypingScreens, KeyCommand68OpensTheMessageLineForTheSidePlayedHere) {
    open(640, 480);
    g.currentSide = 0;
    for (int16_t control : {int16_t(kControlHuman), int16_t(0)}) {
        SCOPED_TRACE(control);
        g.Side[0].control = control;
        resetKeyBindings();
        setKeyBinding(kCmdMessageLine, 'k');
        // The key counts as handled for both kinds of side; only the screen on top tells whether
        // the line opened. Screen 1 is the one open() left there.
        EXPECT_EQ(handleMapCommandKey('k'), 1);
        EXPECT_EQ(xScreenStack.xGetScreenId(), control == kControlHuman ? kMessageEntryLayout : 1);
        xScreenStack.xCloseAll();
    }
    resetKeyBindings();
}

// ---- pictures at the three widths -------------------------------------------

class TypingShots : public TypingScreens, public ::testing::WithParamInterface<int> {};

TEST_P(TypingShots, BothPopupsFitTheDisplay) {
    // Gives 640x480, 800x600 and 1024x768.
    const int w = GetParam(), h = w * 3 / 4;
    open(w, h);
    const std::string size = std::to_string(w);
    // Three ticks: the name is typed, the picture is taken with it in the box, and Enter ends the
    // wait.
    g_steps = {typing("Ulla of the Fens"),
               [&] {
                   EXPECT_EQ(xScreenStack.xGetScreenId(), kTextEntryLayout);
                   testenv::keepScreenshot("text_entry_4_" + size);
               },
               key(13)};
    EXPECT_STREQ(openTextEntryScreen("Hero", "Name your new hero.", "Up to 64 letters.", nullptr, 0),
                 "Ulla of the Fens");

    openMessageEntryScreen();
    // These 41 letters stay below the limit of 63.
    for (char ch : std::string("Meet me at the ford before the moon is up")) press(static_cast<unsigned char>(ch));
    testenv::keepScreenshot("message_line_115_" + size);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMessageEntryLayout);
}

INSTANTIATE_TEST_SUITE_P(Widths, TypingShots, ::testing::Values(640, 800, 1024));

}  // namespace
