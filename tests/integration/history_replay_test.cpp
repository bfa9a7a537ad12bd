// The history replay (popup 62, control list 67) on the kit: it hands the
// history's owners to the strategic map while it is open and takes them back
// when it closes; the strip chooses a turn only in the turn view; the header
// names the realm's place; a battle under a popup reloads when it closes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/screens/boxes.h"
#include "game/screens/history_replay.h"
#include "game/screens/screen_common.h"
#include "game/state/game_record.h"
#include "game/state/history.h"
#include "game/state/turn_order_record.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

// Records a short history, drives the replay popup with hand-made events and reads the outcome
// from historyMapState, which the popup shares with the strategic map. SetUp appends a record for
// each of four turns and leaves the fifth running, so the open replay holds five rows of three
// cities, the last being the present. Owners are found at row times 3 plus city, row 0 being turn
// 1. TearDown closes the screens before it frees the texts and resets the globals they use.
enum : int32_t { kStrip = 7, kPresentView = 8, kTurnView = 9 };

class HistoryReplay : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        std::filesystem::create_directories("DATA");
        ASSERT_EQ(openMainMenuScreen(), 0);
        // Two sides, three cities; four turns of history, the third city
        // razed in turn 3; turn 5 running.
        for (int s = 0; s < 2; ++s) g.Side[s].present = g.Side[s].playing = 1;
        // Zero is a valid city index, so every side, not just the two in play, gets -1 for no
        // city.
        for (SideRecord& s : g.Side) s.capital = s.homeCity = -1;
        g.nCity = 3;
        for (int c = 0; c < 3; ++c) {
            g.City[c].status = 1;
            g.City[c].owner = uint8_t(c == 0 ? 0 : 1);
        }
        g.currentSide = 0;
        for (int t = 1; t <= 4; ++t) {
            setCurrentTurn(t);
            // The razing comes before the append, so turn 3's own record shows it: owners[8] is -1
            // while turn 2's owners[5] is still 1.
            if (t == 3) g.City[2].status = 0;
            ASSERT_TRUE(appendHistoryRecord());
        }
        setCurrentTurn(5);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static void send(int32_t type, int32_t id, int32_t localX = 0) {
        xcEvent ev;
        ev.xSet(type, id, 0, 0, 0, localX, 0);
        xScreenStack.xDispatchEvent(&ev);
    }
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
};

TEST_F(HistoryReplay, TheStripChoosesATurnInTheTurnViewAndClosingTakesTheOwnersBack) {
    ASSERT_EQ(openHistoryReplayScreen(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kHistoryReplayList);
    const HistoryMapState& h = historyMapState();
    ASSERT_TRUE(h.history);
    EXPECT_EQ(h.turns, 5);
    EXPECT_EQ(h.cities, 3);
    EXPECT_EQ(h.owners[2 * 3 + 2], -1) << "razed in turn 3";
    EXPECT_EQ(h.owners[1 * 3 + 2], 1);
    EXPECT_EQ(stateOf(kStrip), 2) << "the present view";
    EXPECT_EQ(stateOf(kTurnView), 0);
    testenv::keepScreenshot("history_replay_present");

    // Turn 2 already begins at x 47, so a press at 200 that leaves turn 1 chosen was ignored.
    send(xEV_HOT_PRESSED, kStrip, 200);
    EXPECT_EQ(historyReplayTurn(), 1) << "the strip waits for the turn view";
    send(xEV_RADIO_CHOSEN, kTurnView);
    EXPECT_TRUE(historyReplayShowsTurn());
    EXPECT_EQ(stateOf(kStrip), 0);
    // The values 46 and 47 lie on either side of the first border between turns; 500 and -20 lie
    // off the ends and are held to turns 5 and 1.
    struct Case {
        int32_t x;
        int turn;
    } const cases[] = {{0, 1}, {46, 1}, {47, 2}, {234, 5}, {500, 5}, {-20, 1}};
    for (const Case& c : cases) {
        send(xEV_HOT_MOVED, kStrip, c.x);
        EXPECT_EQ(historyReplayTurn(), c.turn) << c.x;
    }
    testenv::keepScreenshot("history_replay_turn");

    send(xEV_ACTIVATED, 2);
    EXPECT_NE(xScreenStack.xGetScreenId(), kHistoryReplayList);
    EXPECT_FALSE(historyMapState().history) << "emptied when the popup closed";
    EXPECT_EQ(historyMapState().owners, nullptr);
}

TEST_F(HistoryReplay, ABattleUnderAPopupReloadsWhenItCloses) {
    ASSERT_EQ(openHistoryReplayScreen(), 0);
    ASSERT_EQ(openMessageBoxScreen("Title", "Over the replay"), 0);
    g.City[0].owner = 1;  // a battle took it
    // Changing the owner alone tells the replay nothing; the hooks announce the change. Index 12
    // is the running turn's entry for city 0, and it keeps the old owner until the message box
    // above is closed.
    runSquareChangeHooks(0, 0, 1);
    EXPECT_EQ(historyMapState().owners[4 * 3 + 0], 0) << "not while covered";
    xScreenStack.xClosePopup();
    EXPECT_EQ(historyMapState().owners[4 * 3 + 0], 1) << "reloaded once uncovered";
}

}  // namespace
