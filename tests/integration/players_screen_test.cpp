// The players screen and the side summary on the kit: who plays each side,
// the counts of human sides only, the player's notice from its button and
// from help on it, the roster opened from here (cancel puts everything back,
// OK keeps the game's name and the new players), the key that opens the
// screen; the summary from the diplomacy dialog's names, its
// rows in the order and colours of the relations, and the presses that
// close it. Screenshots of both at each width go to the test output.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/palette.h"
#include "engine/shell.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_image.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/side_roster.h"
#include "game/rules/diplomacy.h"
#include "game/screens/diplomacy_dialogs.h"
#include "game/screens/key_bindings.h"
#include "game/screens/map_commands.h"
#include "game/screens/notice.h"
#include "game/screens/players_screen.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/turn_order_record.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/integration/tick_steps.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screeninput::centreOf;
using screeninput::colourOf;
using screeninput::post;
using screeninput::pump;
using screeninput::stateOf;
using screeninput::textOf;

// Steps run one a tick of a modal wait; a wait that outlives them closes its
// popup.
using ticksteps::Step;

int top() { return xScreenStack.xGetScreenId(); }

int frameOf(int32_t id) {
    auto* image = dynamic_cast<xcImage*>(xScreenStack.xFindCtrl(id));
    return image ? image->frameId : -9;
}

bool shown(int32_t id) {
    auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
    return c && c->visible;
}

class PlayersScreen : public screentest::KitGameScreens {
protected:
    void TearDown() override {
        xShellKillTimer(1);
        xShellSetWindowProc(nullptr);
        resetKeyBindings();
        screentest::KitGameScreens::TearDown();
    }
    // Side 0 Ann's and side 2 Bob's (both people), side 1 the computer's,
    // side 5 the computer's and at war with side 0; turn 4 of an e-mail game.
    void open(int w = 640, int h = 480) {
        openKitGame(w, h);
        if (HasFatalFailure()) return;
        const char* names[] = {"Ivory", "Amber", "Slate", "", "", "Ochre"};
        for (int s : {0, 1, 2, 5}) {
            SideRecord& side = g.Side[s];
            side.present = side.playing = 1;
            side.control = s == 0 || s == 2 ? kControlHuman : int16_t(2);
            rec::setName(side.name, names[s]);
            g.emailWins[s] = int16_t(s + 3);
            g.emailLosses[s] = int16_t(s + 1);
        }
        g.Diplomacy[0].state[5] = g.Diplomacy[5].state[0] = kDiplomacyWar;
        g.Diplomacy[0].state[1] = g.Diplomacy[1].state[0] = kDiplomacyNeutral;
        rec::setName(g.EmailGame.gameName, "duel");
        rec::setName(g.EmailGame.playerName[0], "Ann");
        rec::setName(g.EmailGame.address[0], "ann@example.org");
        rec::setName(g.EmailGame.playerName[2], "Bob");
        rec::setName(g.EmailGame.address[2], "bob@example.org");
        g.Options.byte[3] |= 0x01;
        setCurrentTurn(4);
        g.currentSide = 0;
    }
    static void armSteps(std::vector<Step> steps) {
        ticksteps::armSteps(std::move(steps), ticksteps::AfterSteps::ClosePopup);
    }
    // A click on a control; what opening a screen queued is read first.
    static void pressControl(int32_t id) {
        pump();
        int x = 0, y = 0;
        centreOf(id, x, y);
        screeninput::click(x, y);
    }
};

// Every side's names and lines (the players screen, the event ticker, the
// turn banner) are written in its colour on black: on the kit's palette no
// side's colour is less than half as bright as white, so no side's words
// are far dimmer than another's.
TEST_F(PlayersScreen, EverySidesColourReadsOnBlack) {
    openKitGame(640, 480);
    if (HasFatalFailure()) return;
    loadKitSample("GRANDVEL");
    if (HasFatalFailure()) return;
    auto luminance = [](int entry) {
        uint8_t rgb[3] = {};
        xPalette.xGetEntries(entry, 1, rgb);
        return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000;
    };
    ASSERT_EQ(luminance(10), 0) << "the ground is black";
    const int white = luminance(27);
    ASSERT_GT(white, 60);
    for (int side = 0; side < kSides; ++side) {
        ASSERT_TRUE(g.Side[side].present) << "GRANDVEL has every side";
        EXPECT_GE(2 * luminance(g.Side[side].const238), white)
            << g.Side[side].name << " in colour " << g.Side[side].const238;
    }
}

TEST_F(PlayersScreen, HumanSidesShowTheirNamesAndCountsAndOnlyTheirButtonsWork) {
    open();
    ASSERT_FALSE(HasFatalFailure());
    openPlayersScreen();
    ASSERT_EQ(top(), kPlayersScreen);
    EXPECT_EQ(textOf(3), "Turn 4");
    const struct {
        int side;
        std::string name, wins, losses;
        int button;
    } rows[] = {
        {0, "Ivory", "3", "1", 0},       {1, xTextTable.xGetText(208, 0), "", "", 2},
        {2, "Slate", "5", "3", 0},       {3, xTextTable.xGetText(209, 0), "", "", 2},
        {5, xTextTable.xGetText(208, 0), "", "", 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.side);
        EXPECT_EQ(textOf(14 + r.side), r.name);
        EXPECT_EQ(textOf(22 + r.side), r.wins);
        EXPECT_EQ(textOf(30 + r.side), r.losses);
        EXPECT_EQ(stateOf(38 + r.side), r.button);
    }
    EXPECT_EQ(stateOf(46), 0) << "the roster";
    pressControl(2);
    EXPECT_NE(top(), kPlayersScreen);
}

TEST_F(PlayersScreen, APlayersButtonAndHelpOnItShowTheSamePlayerNotice) {
    open();
    ASSERT_FALSE(HasFatalFailure());
    openPlayersScreen();
    int noticeOpen = 0;
    armSteps({[&] { noticeOpen += top() == kNoticeScreen; }});
    pressControl(38);
    EXPECT_EQ(noticeOpen, 1);
    EXPECT_STREQ(lastNoticeTitle(), "Ann");
    EXPECT_STREQ(lastNoticeText(), "ann@example.org");
    ASSERT_EQ(top(), kPlayersScreen) << "the notice closed, the screen stays";

    armSteps({[&] { noticeOpen += top() == kNoticeScreen; }});
    post(xEV_HELP, 40, 300, 200);
    pump();
    EXPECT_EQ(noticeOpen, 2);
    EXPECT_STREQ(lastNoticeTitle(), "Bob");
    EXPECT_STREQ(lastNoticeText(), "bob@example.org");

    // Help on anything else is the control's help, not a notice.
    ASSERT_EQ(top(), kPlayersScreen);
    post(xEV_HELP, 46, 300, 200);
    pump();
    EXPECT_NE(top(), kNoticeScreen);
    EXPECT_STREQ(lastNoticeTitle(), "Bob");
}

TEST_F(PlayersScreen, TheRosterFromHereKeepsTheGameNameAndShowsTheCountsItLeaves) {
    open();
    ASSERT_FALSE(HasFatalFailure());
    openPlayersScreen();
    // Cancel: everything as it was.
    g.Password[0][0] = 'x';
    armSteps({[] { post(xEV_ACTIVATED, 3, -1, -1); }});
    pressControl(46);
    ASSERT_EQ(top(), kPlayersScreen);
    EXPECT_STREQ(g.EmailGame.gameName, "duel");
    EXPECT_EQ(g.Password[0][0], 'x');
    EXPECT_EQ(textOf(22), "3");

    // OK, once both people are named again: usable, for the game's name
    // stayed; the new players stay, the counts and passwords are cleared
    // and the screen shows them so.
    int okBefore = -9, okAfter = -9;
    armSteps({[&] {
                  okBefore = stateOf(2);
                  for (int s : {0, 2}) {
                      xSetEntryText(23 + s, s == 0 ? "Cora" : "Dan");
                      post(xEV_TEXT_CHANGED, 23 + s, -1, -1);
                      xSetEntryText(31 + s, s == 0 ? "cora@example.org" : "dan@example.org");
                      post(xEV_TEXT_CHANGED, 31 + s, -1, -1);
                  }
              },
              [&] {
                  okAfter = stateOf(2);
                  post(xEV_ACTIVATED, 2, -1, -1);
              }});
    pressControl(46);
    EXPECT_EQ(okBefore, 2) << "the people are not named yet";
    EXPECT_EQ(okAfter, 0);
    ASSERT_EQ(top(), kPlayersScreen);
    EXPECT_STREQ(g.EmailGame.gameName, "duel");
    EXPECT_STREQ(g.EmailGame.playerName[2], "Dan");
    EXPECT_STREQ(g.EmailGame.address[0], "cora@example.org");
    EXPECT_EQ(g.Password[0][0], 0);
    EXPECT_EQ(g.emailWins[0], 0);
    EXPECT_EQ(textOf(22), "0");
    EXPECT_EQ(textOf(32), "0");
}

TEST_F(PlayersScreen, TheKeyOpensItOnlyInAnEmailGameOnTheHost) {
    open();
    ASSERT_FALSE(HasFatalFailure());
    resetKeyBindings();
    setKeyBinding(kCmdPlayers, 'P');
    const struct {
        const char* what;
        bool email, host;
        bool opens;
    } cases[] = {
        {"an e-mail game", true, true, true},
        {"not an e-mail game", false, true, false},
        {"another machine", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g.Options.byte[3] = uint8_t(c.email ? 0x01 : 0x00);
        xNetSession.ownIndex = int16_t(c.host ? 0 : 1);
        EXPECT_EQ(handleMapCommandKey('P'), 1);
        pump();
        EXPECT_EQ(top() == kPlayersScreen, c.opens);
        if (top() == kPlayersScreen) xScreenStack.xClosePopup();
    }
    xNetSession.ownIndex = 0;
}

TEST_F(PlayersScreen, TheSummaryListsTheRelationsInOrderAndAPressOutsideClosesIt) {
    open();
    ASSERT_FALSE(HasFatalFailure());
    // From the diplomacy dialog: row 1 is side 2 (peace comes first).
    ASSERT_EQ(openDiplomacyScreen(), 0);
    ASSERT_EQ(stateOf(23), 0);
    pressControl(23);
    ASSERT_EQ(top(), kSideSummaryScreen);
    EXPECT_EQ(textOf(1), "Slate");
    EXPECT_EQ(colourOf(1), g.Side[2].const238);
    // Side 2 is at peace with 0, 1 and 5 (all at 0 by default).
    int sides[8] = {}, states[8] = {};
    ASSERT_EQ(listSideRelations(2, sides, states), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frameOf(2 + i), 105 + sides[i]);
        EXPECT_EQ(textOf(9 + i), xTextTable.xGetText(kDiplomacyStateText, states[i]));
    }
    EXPECT_FALSE(shown(5)) << "no fourth side";
    EXPECT_FALSE(shown(12));
    // The release of the press that opened it, a key and a release outside
    // leave it; a press outside closes it.
    screeninput::release(5, 5);
    post(xEV_KEY, 'a', 0, 0);
    pump();
    ASSERT_EQ(top(), kSideSummaryScreen);
    screeninput::press(5, 5);
    EXPECT_EQ(top(), kDiplomacyDialog);
    xScreenStack.xClosePopup();

    // Side 0: peace with 2, neutral with 1, war with 5, each in its colour.
    ASSERT_EQ(openSideSummaryScreen(0, 300, 200), 0);
    const struct {
        int side, state;
    } rows[] = {{2, kDiplomacyPeace}, {1, kDiplomacyNeutral}, {5, kDiplomacyWar}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frameOf(2 + i), 105 + rows[i].side);
        EXPECT_EQ(textOf(9 + i), xTextTable.xGetText(kDiplomacyStateText, rows[i].state));
        EXPECT_EQ(colourOf(9 + i), relationColour(rows[i].state));
    }
    EXPECT_NE(relationColour(kDiplomacyPeace), relationColour(kDiplomacyWar));
    post(xEV_RIGHT_OUTSIDE, 0, 5, 5);
    pump();
    ASSERT_EQ(top(), kSideSummaryScreen) << "a right release outside";
    post(xEV_RIGHT_OUTSIDE, 1, 5, 5);
    pump();
    EXPECT_NE(top(), kSideSummaryScreen) << "a right press outside closes it too";
    EXPECT_EQ(openSideSummaryScreen(8, -1, -1), 1);
}

TEST_F(PlayersScreen, BothScreensAtEveryWidth) {
    for (int w : {640, 800, 1024}) {
        SCOPED_TRACE(w);
        TearDown();
        SetUp();
        open(w, w == 640 ? 480 : w == 800 ? 600 : 768);
        ASSERT_FALSE(HasFatalFailure());
        openPlayersScreen();
        ASSERT_EQ(top(), kPlayersScreen);
        testenv::keepScreenshot("players_" + std::to_string(w));
        xScreenStack.xClosePopup();
        ASSERT_EQ(openSideSummaryScreen(0, w / 2, w / 3), 0);
        testenv::keepScreenshot("side_summary_" + std::to_string(w));
    }
}

}  // namespace
