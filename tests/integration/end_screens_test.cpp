// The screens of a game's end on the kit: the notice box (what closes it,
// its time-out, the stay-open form, the timed form), the game-over dialog in
// both forms and its refresh, the notice of a fallen realm (waiting on one
// machine only), the roster of sides whose boxes send SideController, the
// surrender offer and the turn time-limit dialog. Screenshots of each go to
// the test output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/display.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "engine/pump.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/markup_box.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/game_end.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/screens/game_over.h"
#include "game/screens/game_over_roster.h"
#include "game/screens/notice.h"
#include "game/screens/side_eliminated.h"
#include "game/screens/surrender_offer.h"
#include "game/screens/turn_time_limit.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

constexpr int kTimerSlot = 3;

std::string labelText(int32_t id) {
    auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
    return l ? l->text : "<no label>";
}
std::string markupText(int32_t id) {
    auto* m = dynamic_cast<xcMarkupText*>(xScreenStack.xFindCtrl(id));
    if (!m) return "<no mark-up box>";
    return m->text ? m->text.get() : "";
}
xcEvent event(int32_t type, int32_t id = 0) {
    xcEvent ev;
    ev.xSet(type, id, 0, -1, -1, -1, -1);
    return ev;
}
uint16_t dispatch(xcEvent ev) { return xScreenStack.xDispatchEvent(&ev); }
// An event for the screen on top, through the queue a modal wait reads.
void post(int32_t type, int32_t id = 0) {
    xcEvent ev = event(type, id);
    ev.screen = xScreenStack.xGetScreenId();
    ev.xPost();
}

// What the timer callback does on each tick while a modal box waits.
struct Ticker {
    int ticks = 0;
    int screen = 0;    // the screen that was on top at the last tick
    int pressAt = -1;  // the tick at which it posts `press`
    int32_t pressType = 0, pressId = 0;
    std::string shot;  // a screenshot at the first tick, by this name
    std::string text;  // the mark-up box 1 at the first tick
};
Ticker g_tick;

class EndScreens : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        g_tick = Ticker{};
    }
    void open() {
        openEngine(640, 480);
        ASSERT_TRUE(xTextTable.xLoad());
        std::filesystem::create_directories("DATA");
        ASSERT_EQ(openMainMenuScreen(), 0);
        xNetSession.xReset();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
        // Ticks while a box waits, each handed to the callback below.
        xShellSetWindowProc([](const xShellMsg& m) {
            if (m.msg == xMSG_TIMER) xTimer.xTick();
        });
        xShellSetTimer(1, 100);
        xTimer.xSetCallback(
            kTimerSlot,
            [] {
                Ticker& t = g_tick;
                ++t.ticks;
                t.screen = int(xScreenStack.xGetScreenId());
                if (t.ticks == 1 && !t.shot.empty()) testenv::keepScreenshot(t.shot);
                if (t.ticks == 1) t.text = markupText(1);
                if (t.ticks == t.pressAt) post(t.pressType, t.pressId);
            },
            1);
    }
    void TearDown() override {
        xTimer.xSetCallback(kTimerSlot, nullptr, 0);
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.xReset();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // Sides 0..n-1 present and in play, a city each.
    static void sides(int n) {
        const char* names[] = {"The Ivory Court", "The Amber League", "The Ember Clans", "The Crimson Host"};
        for (int s = 0; s < kSides; ++s) g.Side[s].present = g.Side[s].playing = 0;
        g.nCity = 0;
        for (int s = 0; s < n; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = s == 0 ? kControlHuman : 0;
            g.Side[s].const238 = int16_t(140 + 8 * s + 6);
            g.Side[s].const240 = int16_t(140 + 8 * s + 1);
            rec::setName(g.Side[s].name, names[s]);
            g.City[s].status = 1;
            g.City[s].owner = uint8_t(s);
            g.nCity = int16_t(s + 1);
        }
    }
};

TEST_F(EndScreens, ANoticeWaitsForThePlayerUnlessItsTimeOutPasses) {
    open();
    struct Case {
        const char* what;
        int timeout;  // tenths
        int pressAt;  // -1 none
        int32_t pressType;
        int answer;
        int minTicks, maxTicks;
    } const cases[] = {
        {"no time-out: OK after 40 ticks", 0, 40, xEV_ACTIVATED, xEV_ACTIVATED, 40, 41},
        {"no time-out: a key", 0, 3, xEV_KEY, xEV_KEY, 3, 4},
        {"no time-out: a click outside", 0, 3, xEV_LEFT_OUTSIDE, xEV_LEFT_OUTSIDE, 3, 4},
        {"a time-out of 2 seconds", 20, -1, 0, xEV_TICK, 19, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_tick = Ticker{};
        g_tick.pressAt = c.pressAt;
        g_tick.pressType = c.pressType;
        g_tick.pressId = kNoticeOkButton;
        EXPECT_EQ(openNoticeScreen("Word", "A realm has fallen.", 0, 0, c.timeout), c.answer);
        EXPECT_EQ(g_tick.screen, kNoticeScreen) << "open while it waited";
        EXPECT_GE(g_tick.ticks, c.minTicks);
        EXPECT_LE(g_tick.ticks, c.maxTicks);
        EXPECT_EQ(xScreenStack.depth, 0);
    }
}

TEST_F(EndScreens, ANoticeLeftOpenIgnoresItsButtonKeysAndTimeOutUntilItsOwnerClosesIt) {
    open();
    EXPECT_EQ(openNoticeScreen("Saving", "Writing the game...", 0, 0, 5, 7), 7);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kNoticeScreen);
    for (int32_t type : {int32_t(xEV_KEY), int32_t(xEV_LEFT_OUTSIDE)}) dispatch(event(type));
    dispatch(event(xEV_ACTIVATED, kNoticeOkButton));
    // Ticks past its time-out, each handed to the box.
    for (int i = 0; i < 20; ++i) {
        plat::clock().sleep(100);
        xTimer.xTick();
        xPumpMessage(1);
    }
    EXPECT_EQ(xScreenStack.xGetScreenId(), kNoticeScreen) << "past its time-out and every closing event";
    closeNoticeScreen();
    EXPECT_EQ(xScreenStack.depth, 0);
}

// A notice nobody waits for (one over a popup of the game) closes under the
// loop of the screen below it: whatever closes it, that loop is not told to
// end; and a notice that must be waited for takes its place.
TEST_F(EndScreens, APassingNoticeClosesWithoutEndingTheLoopBelowIt) {
    open();
    const int below = int(xScreenStack.xGetScreenId());
    const int depth = xScreenStack.depth;
    struct Case {
        const char* what;
        int32_t type, id;
        int tenths;
    } const cases[] = {
        {"its OK button", xEV_ACTIVATED, kNoticeOkButton, 0},
        {"a key", xEV_KEY, 0, 0},
        {"a click outside", xEV_LEFT_OUTSIDE, 0, 0},
        {"its time-out", xEV_TICK, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openPassingNotice("Word", "The host has left.", c.tenths);
        ASSERT_EQ(xScreenStack.xGetScreenId(), kNoticeScreen);
        if (c.tenths > 0) plat::clock().sleep(100 * c.tenths + 50);
        EXPECT_EQ(dispatch(event(c.type, c.id)), 0) << "the loop below would end";
        EXPECT_EQ(int(xScreenStack.xGetScreenId()), below);
        EXPECT_EQ(xScreenStack.depth, depth);
    }
    openPassingNotice("Word", "The host has left.", 0);
    g_tick.pressAt = 2;
    g_tick.pressType = xEV_KEY;
    EXPECT_EQ(openNoticeScreen("Word", "A realm has fallen.", 0, 0, 0), xEV_KEY);
    EXPECT_EQ(int(xScreenStack.xGetScreenId()), below) << "both closed";
    EXPECT_EQ(xScreenStack.depth, depth);
}

TEST_F(EndScreens, ATimedNoticeShowsForItsTimeAndATitleAloneStandsInItsOwnField) {
    open();
    g_tick.shot = "notice_box";
    const uint32_t start = xGetMs();
    EXPECT_EQ(openNoticeScreen("No realm stands any longer.", nullptr, 15), xEV_TICK);
    EXPECT_GE(xGetMs() - start, 1500u);
    EXPECT_EQ(xScreenStack.depth, 0);
    ASSERT_EQ(openNoticeScreen("Title only", nullptr, 0, 0, 0, 1), 1);
    EXPECT_EQ(labelText(4), "Title only");
    EXPECT_EQ(labelText(1), "");
    closeNoticeScreen();
    ASSERT_EQ(openNoticeScreen("Results", "RESULTS.TXT", 0, 0, 0, 1), 1);
    EXPECT_EQ(labelText(1), "Results");
    EXPECT_EQ(markupText(2), "RESULTS.TXT");
    testenv::keepScreenshot("notice_box_text");
    closeNoticeScreen();
}

TEST_F(EndScreens, TheGameOverDialogShowsThePictureOrTheRankingAndFollowsTheGold) {
    open();
    sides(3);
    TurnOrder::reset();
    gTurnOrder.currentSide = 0;
    g.Side[1].playing = g.Side[2].playing = 0;
    checkGameEnd();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kGameOverScreen);
    EXPECT_EQ(labelText(1), xTextTable.xGetText(211, 0));
    EXPECT_EQ(labelText(2), xTextTable.xGetText(211, 2));
    testenv::keepScreenshot("game_over_victory");
    // The screenshot key leaves it open; its button closes it and the map
    // stays, locked.
    dispatch(event(xEV_KEY, 19));
    EXPECT_EQ(xScreenStack.xGetScreenId(), kGameOverScreen);
    dispatch(event(xEV_ACTIVATED, 3));
    EXPECT_EQ(xScreenStack.depth, 0);
    EXPECT_TRUE(TurnOrder::isLocked());

    resetGameEnd();
    sides(3);
    g.gameOver = 0;
    g.scenarioKind = 3;
    g.Side[0].gold = 500;
    g.Side[1].gold = 500;
    g.Side[2].gold = 200;
    TurnOrder::reset();
    gTurnOrder.currentSide = 0;
    gTurnOrder.turn = 7;
    gTurnOrder.lastTurn = 6;
    checkGameEnd();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kGameOverScreen);
    EXPECT_EQ(labelText(1), xTextTable.xGetText(213, 0));
    testenv::keepScreenshot("game_over_ranking");
    // Gold that changes hands while it is up redraws the ranking.
    sendAddGold(2, 400);
    EXPECT_EQ(g.Side[2].gold, 600);
    EXPECT_EQ(rankSides()[0].side, 2);
    testenv::keepScreenshot("game_over_ranking_after_gold");
}

TEST_F(EndScreens, AFallenRealmsNoticeWaitsForItsButtonOnOneMachineOnly) {
    open();
    sides(2);
    g_tick.shot = "side_eliminated";
    g_tick.pressAt = 5;
    g_tick.pressType = xEV_ACTIVATED;
    g_tick.pressId = kSideEliminatedOkButton;
    EXPECT_TRUE(openSideEliminatedDialog(1));
    EXPECT_EQ(g_tick.screen, kSideEliminatedScreen);
    EXPECT_GE(g_tick.ticks, 5);
    EXPECT_EQ(xScreenStack.depth, 0) << "closed by its button";

    // Over the network it only opens.
    g_tick = Ticker{};
    xNetSession.playerCount = 2;
    EXPECT_TRUE(openSideEliminatedDialog(1));
    xNetSession.playerCount = 1;
    EXPECT_EQ(g_tick.ticks, 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kSideEliminatedScreen);
    EXPECT_NE(labelText(1).find("The Amber League"), std::string::npos);
    // Its OK closes it and answers nothing: the program's own loop ends on
    // an answer when no wait is under way.
    EXPECT_EQ(dispatch(event(xEV_ACTIVATED, kSideEliminatedOkButton)), 0);
    EXPECT_EQ(xScreenStack.depth, 0);
}

// At 640 x 480 every words of a realm's fall, with the widest realm's
// name, stand clear of the box's borders as drawn: at least 8 pixels of the
// box's face on either side of the line.
TEST_F(EndScreens, AFallenRealmsWordsStandClearOfTheBoxBorders) {
    open();
    sides(2);
    xNetSession.playerCount = 2;  // it only opens
    const int widest = 1;
    rec::setName(g.Side[widest].name, "The Violet Circle");  // the kit's widest realm name
    ASSERT_TRUE(openSideEliminatedDialog(widest));
    xNetSession.playerCount = 1;
    xcScreen* box = xScreenStack.xCurrentScreen();
    ASSERT_NE(box, nullptr);
    auto* label = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(1));
    ASSERT_NE(label, nullptr);
    const std::string name = rec::nameOf(g.Side[widest].name);
    const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
    for (int v = 0; v < xTextTable.xVariantCount(210); ++v) {
        const std::string words = formatTextName(xTextTable.xGetText(210, v), name.c_str());
        SCOPED_TRACE(words);
        xSetCtrlText(1, words.c_str());
        xScreenStack.xRedrawDirty();
        xDisplay.xPresent();
        int first = -1, last = -1;
        for (int y = box->y + 40; y < box->y + box->height - 40; ++y)
            for (int x = box->x; x < box->x + box->width; ++x)
                if (shown.frame()[size_t(y) * size_t(shown.width()) + size_t(x)] == label->colour) {
                    if (first < 0 || x < first) first = x;
                    last = std::max(last, x);
                }
        ASSERT_GE(first, 0) << "no words drawn";
        EXPECT_GE(first - box->x, 8 + 2) << "the words touch the left border";
        EXPECT_GE(box->x + box->width - 1 - last, 8 + 2) << "the words touch the right border";
    }
    testenv::keepScreenshot("side_eliminated_widest_640");
}

TEST_F(EndScreens, TheRostersBoxesSendSideControllerAndShowWhoIsOutOrAbsent) {
    open();
    sides(3);
    g.Side[0].control = 0;
    g.Side[2].playing = 0;
    ASSERT_TRUE(openGameOverRosterDialog());
    EXPECT_EQ(labelText(31), "The Ivory Court");
    EXPECT_EQ(labelText(33), xTextTable.xGetText(8, 0)) << "present but out";
    EXPECT_EQ(labelText(34), xTextTable.xGetText(3, 0)) << "absent";
    testenv::keepScreenshot("game_over_roster");
    xSetCtrlCheck(21, 1);
    dispatch(event(xEV_CHECK_TOGGLED, 21));
    EXPECT_EQ(g.Side[0].control, kControlHuman);
    xSetCtrlCheck(21, 0);
    dispatch(event(xEV_CHECK_TOGGLED, 21));
    EXPECT_EQ(g.Side[0].control, 2);
    // The box of a side out of play sends nothing.
    xSetCtrlCheck(23, 1);
    dispatch(event(xEV_CHECK_TOGGLED, 23));
    EXPECT_EQ(g.Side[2].control, 0);
}

TEST_F(EndScreens, TheSurrenderOfferShowsItsTextAndARefusalItsWords) {
    open();
    sides(2);
    rec::setName(g.surrender.offerText, "The Amber League offers to yield its towns.");
    rec::setName(g.surrender.refusalText, "The heralds ride home.");
    ASSERT_TRUE(openSurrenderOfferDialog());
    EXPECT_EQ(markupText(1), "The Amber League offers to yield its towns.");
    testenv::keepScreenshot("surrender_offer");
    g_tick.shot = "surrender_refused";
    const uint32_t start = xGetMs();
    dispatch(event(xEV_ACTIVATED, 3));
    EXPECT_GE(xGetMs() - start, 4900u) << "the refusal's words held for 5 seconds";
    EXPECT_EQ(g_tick.text, "The heralds ride home.");
    EXPECT_EQ(xScreenStack.depth, 0);
    EXPECT_EQ(g.surrenderAccepted, 0);
}

TEST_F(EndScreens, TheTimeLimitDialogShowsTheLimitAndSendsItOnlyWithItsButton) {
    open();
    sides(2);
    TurnOrder::reset();
    gTurnOrder.currentSide = 0;
    gTurnOrder.turn = 20;
    g.Options.byte[3] = uint8_t(0x05 | 5 << 3);
    ASSERT_TRUE(openTurnTimeLimitDialog());
    EXPECT_EQ(labelText(6), "2 and a half minutes");
    EXPECT_NE(labelText(3).find("20"), std::string::npos);
    testenv::keepScreenshot("turn_time_limit");
    xSetSliderPos(5, 8);
    dispatch(event(xEV_SLIDER, 5));
    EXPECT_EQ(labelText(6), "4 minutes");
    EXPECT_EQ(g.Options.byte[3] >> 3, 5) << "the slider changes the dialog's copy only";
    dispatch(event(xEV_ACTIVATED, 2));
    EXPECT_EQ(g.Options.byte[3] >> 3, 8);
    EXPECT_EQ(g.Options.byte[3] & 0x07, 0x05) << "the other options stay";
    EXPECT_EQ(xScreenStack.depth, 0);
}

}  // namespace
