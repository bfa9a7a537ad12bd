// The diplomacy dialogs on the kit: dialog 85 lists the other sides in play
// and its row buttons send the current side's proposals (405); rows without
// a side are hidden, sending gold and the summary stay disabled; opening it
// and Escape clear the side's changed mark; All realms opens dialog 83,
// which names every side in play and their states. Screenshots go to the
// test output.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/screens/diplomacy_dialogs.h"
#include "game/state/game_record.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitGameScreens;

// Popup 85 (620 x 336) centred on 640 x 480; the buttons of row r at
// y = 58 + 34 (r - 1), Peace at x 308 (44 wide), Agree at 514 (46 wide).
constexpr int kPopupX = 10, kPopupY = 72;
constexpr int kAllRealmsX = kPopupX + 180 + 60, kAllRealmsY = kPopupY + 298 + 13;

class DiplomacyDialogs : public KitGameScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        std::filesystem::create_directories("DATA");
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        // Sides 0, 2 and 5 in play; 0 at war with 2, at peace with 5, which
        // offers it war.
        const char* names[3] = {"Ivory", "Amber", "Slate"};
        int k = 0;
        for (int s : {0, 2, 5}) {
            g.Side[s].present = g.Side[s].playing = 1;
            std::snprintf(g.Side[s].name, sizeof g.Side[s].name, "%s", names[k++]);
        }
        g.Diplomacy[0].state[2] = g.Diplomacy[2].state[0] = 2;
        g.Diplomacy[0].proposal[2] = g.Diplomacy[2].proposal[0] = 2;
        g.Diplomacy[5].proposal[0] = 2;
        g.Diplomacy[0].changed = 1;
        g.currentSide = 0;
    }
    static void click(int x, int y) {
        for (int i = 0; i < 100; ++i) xCheckEvent();
        xInput.xLeftDown(x, y, 0);
        xInput.xLeftUp(x, y, 0);
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    static void key(int code) {
        xcEvent ev;
        ev.xSet(xEV_KEY, code, 0, 0, 0, 0, 0);
        xScreenStack.xDispatchEvent(&ev);
    }
    static xcControl* control(int id) { return dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id)); }
    static std::string text(int id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? l->text : "?";
    }
    static int rowY(int r) { return kPopupY + 58 + 34 * (r - 1) + 11; }
};

TEST_F(DiplomacyDialogs, RowsProposeForTheCurrentSide) {
    ASSERT_EQ(openDiplomacyScreen(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kDiplomacyDialog);
    EXPECT_EQ(g.Diplomacy[0].changed, 0) << "opening clears the mark";
    testenv::keepScreenshot("dialog_85");
    // Peace first: side 5, then side 2 at war.
    EXPECT_EQ(text(61), "Slate");
    EXPECT_EQ(text(71), "Peace");
    EXPECT_EQ(text(81), "War") << "what side 5 offers";
    EXPECT_EQ(text(91), "") << "the own offer is the state";
    EXPECT_EQ(text(62), "Amber");
    EXPECT_EQ(text(72), "War");
    ASSERT_NE(control(3), nullptr);
    EXPECT_FALSE(control(3)->visible) << "no third side";
    EXPECT_EQ(control(8)->state, 0) << "Gold opens the send-gold screen";
    EXPECT_EQ(control(1)->state, 0);

    // Row 2 (side 2): Peace; then row 1 (side 5): Agree, to its war.
    click(kPopupX + 308 + 22, rowY(2));
    EXPECT_EQ(g.Diplomacy[0].proposal[2], 0);
    EXPECT_EQ(g.Diplomacy[0].state[2], 2) << "a proposal only";
    EXPECT_EQ(g.Diplomacy[2].changed, 1);
    EXPECT_EQ(text(92), "Peace") << "shown where it differs from the state";
    click(kPopupX + 514 + 23, rowY(1));
    EXPECT_EQ(g.Diplomacy[0].proposal[5], 2);
    // Withdraw row 2: the state again.
    click(kPopupX + 448 + 32, rowY(2));
    EXPECT_EQ(g.Diplomacy[0].proposal[2], 2);

    g.Diplomacy[0].changed = 1;
    key(27);
    EXPECT_NE(xScreenStack.xGetScreenId(), kDiplomacyDialog);
    EXPECT_EQ(g.Diplomacy[0].changed, 0);
}

TEST_F(DiplomacyDialogs, AllRealmsShowsEveryStateAndEscapeClosesIt) {
    ASSERT_EQ(openDiplomacyScreen(), 0);
    click(kAllRealmsX, kAllRealmsY);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kDiplomacyMatrixDialog);
    testenv::keepScreenshot("dialog_83");
    EXPECT_EQ(text(10), "1  Ivory");
    EXPECT_EQ(text(11), "2  Amber");
    EXPECT_EQ(text(12), "3  Slate");
    EXPECT_EQ(text(13), "");
    EXPECT_EQ(text(30 + 0 * 8 + 1), "War");
    EXPECT_EQ(text(30 + 0 * 8 + 2), "Peace");
    EXPECT_EQ(text(30 + 0 * 8 + 0), "") << "no state toward itself";
    key(27);
    EXPECT_NE(xScreenStack.xGetScreenId(), kDiplomacyMatrixDialog);
}

}  // namespace
