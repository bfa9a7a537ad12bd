// The command popups on the kit: the current-stack menu (31), the map menu
// (79) and the stack popup (36). The release of the press that opened a menu
// chooses nothing; a move arms 31 and 79 only after two ticks; a disabled
// entry or a click outside only closes; a released entry runs after its
// popup closed; entries whose opener slot is empty are disabled; without a city
// the map menu's city entries are disabled; the stack popup shows the moves
// and, under the pointer, the entry's help. Screenshots go to the test
// output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/command_menu.h"
#include "game/screens/map_menu.h"
#include "game/screens/screen_openers.h"
#include "game/screens/stack_command_menu.h"
#include "game/screens/stack_menu.h"
#include "game/screens/stack_panel.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/world_lookups.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using namespace screeninput;

using screentest::KitScreens;

std::vector<int> g_opened;
template <int N>
void recordOpen(const OpenerPlace&) {
    g_opened.push_back(N);
}

class CommandMenus : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        gMapHeader = mapHeaderFor(16, 12, 4);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) mapCellAt(x, y)->setOwner(kNoSide);
        g.Side[0].present = g.Side[0].playing = 1;
        g.Side[0].control = kControlHuman;
        g.Side[0].capital = g.Side[0].homeCity = -1;
        g.currentSide = 0;
        g.viewingSide = 0;
        gTurnOrder.currentSide = 0;
        for (int i = 0; i < 3; ++i) {
            ArmyRecord* a = allocArmy(0);
            ASSERT_NE(a, nullptr);
            a->x = 3;
            a->y = 3;
            a->setStrength(4);
            a->setHits(2);
            a->setBaseMoves(12);
            armies[i] = armyIndexOf(a);
        }
        rebuildMapOwnership();
        selectStack(0, armies[0], false, false, false, false);
        gStackSelection[0].lowestMovesLeft = 9;
        fillShownStack(0);
        g_opened.clear();
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        resetScreenOpeners();
        resetGameGlobals();
        KitScreens::TearDown();
    }

    static int top() { return xScreenStack.xGetScreenId(); }

    int armies[3] = {};
};

TEST_F(CommandMenus, TheOpeningReleaseChoosesNothingThenAnEntryRuns) {
    setScreenOpener(kSlotArmyStack, recordOpen<kSlotArmyStack>);
    ASSERT_EQ(openStackCommandScreen(320, 240), 0);
    ASSERT_EQ(top(), kStackCommandScreen);
    testenv::keepScreenshot("stack_command_menu_31");
    int x = 0, y = 0;
    centreOf(17, x, y);  // "Armies of the stack"
    EXPECT_EQ(stateOf(17), 0);
    EXPECT_EQ(textOf(7), xTextTable.xGetText(355, 6));

    // The release of the opening press, over the entry: the menu stays.
    release(x, y);
    EXPECT_EQ(top(), kStackCommandScreen);
    EXPECT_TRUE(g_opened.empty());
    // Now armed: a release over the entry outside a held control runs it,
    // after the menu closed.
    release(x, y);
    EXPECT_NE(top(), kStackCommandScreen);
    EXPECT_EQ(g_opened, std::vector<int>{kSlotArmyStack});
}

TEST_F(CommandMenus, AMoveArmsOnlyAfterTwoTicks) {
    setScreenOpener(kSlotArmyStack, recordOpen<kSlotArmyStack>);
    ASSERT_EQ(openStackCommandScreen(320, 240), 0);
    int x = 0, y = 0;
    centreOf(17, x, y);
    moveTo(x, y);
    EXPECT_EQ(colourOf(7), 15) << "the entry under the pointer is lit";
    release(x, y);  // not armed by a move before two ticks: only arms
    EXPECT_EQ(top(), kStackCommandScreen);
    EXPECT_TRUE(g_opened.empty());
    xScreenStack.xClosePopup();

    ASSERT_EQ(openStackCommandScreen(320, 240), 0);
    tick();
    tick();
    moveTo(x, y);
    release(x, y);
    EXPECT_NE(top(), kStackCommandScreen);
    EXPECT_EQ(g_opened, std::vector<int>{kSlotArmyStack});
}

TEST_F(CommandMenus, ADisabledEntryOrAClickOutsideOnlyCloses) {
    g.Army[armies[0]].destX = 7;
    g.Army[armies[0]].destY = 7;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(openStackCommandScreen(320, 240), 0);
        release(320, 240);  // the opening release arms it
        int x = 0, y = 0;
        if (round == 0) {
            centreOf(22, x, y);  // undo: nothing to undo
            ASSERT_EQ(stateOf(22), 2);
            EXPECT_EQ(colourOf(21), kMenuColourDisabled);
        } else {
            x = 5, y = 5;  // outside the popup
        }
        click(x, y);
        EXPECT_NE(top(), kStackCommandScreen) << round;
        EXPECT_EQ(g.Army[armies[0]].destX, 7) << "nothing ran";
    }
    // A hot area pressed and released runs its entry: clear the destination.
    ASSERT_EQ(openStackCommandScreen(320, 240), 0);
    int x = 0, y = 0;
    centreOf(15, x, y);
    ASSERT_EQ(stateOf(15), 0);
    EXPECT_EQ(colourOf(5), 92);
    click(x, y);
    EXPECT_NE(top(), kStackCommandScreen);
    EXPECT_EQ(g.Army[armies[0]].destX, -1);
}

TEST_F(CommandMenus, EntriesOfEmptyOpenerSlotsAreDisabled) {
    // The army-type order and the stack dialog slots are emptied.
    setScreenOpener(kSlotArmyTypeOrder, nullptr);
    setScreenOpener(kSlotArmyStack, nullptr);
    ASSERT_EQ(openStackCommandScreen(-1, -1), 0);
    for (int id : {13, 17, 18, 20}) EXPECT_EQ(stateOf(id), 2) << id;
    for (int id : {11, 12, 14}) EXPECT_EQ(stateOf(id), 0) << id;
    xScreenStack.xClosePopup();
    setScreenOpener(kSlotArmyTypeOrder, recordOpen<kSlotArmyTypeOrder>);
    ASSERT_EQ(openStackCommandScreen(-1, -1), 0);
    EXPECT_EQ(stateOf(13), 0);
}

TEST_F(CommandMenus, WithoutACityTheMapMenusCityEntriesAreDisabled) {
    for (int slot : {kSlotCityScreen, kSlotVectoringOverview, kSlotCityInformation, kSlotCityHistory})
        setScreenOpener(slot, recordOpen<0>);
    ASSERT_EQ(openMapMenuScreen(320, 240), 0);
    ASSERT_EQ(top(), kMapMenuScreen);
    for (int id : {9, 10, 11, 16, 18}) EXPECT_EQ(stateOf(id), 2) << id;
    EXPECT_EQ(colourOf(1), kMenuColourDisabled);
    EXPECT_EQ(stateOf(13), 0) << "the history needs no city";
    EXPECT_EQ(stateOf(14), 2) << "no ruins";
    xScreenStack.xClosePopup();

    // A city of the side: the popup counts it when it opens.
    const int city = g.nCity++;
    g.City[city] = CityRecord{};
    g.City[city].x = 8;
    g.City[city].y = 8;
    g.City[city].status = 1;
    g.City[city].owner = 0;
    g.Side[0].capital = int16_t(city);
    ASSERT_EQ(openMapMenuScreen(320, 240), 0);
    for (int id : {9, 10, 11, 16, 18}) EXPECT_EQ(stateOf(id), 0) << id;
    EXPECT_EQ(textOf(17), xTextTable.xGetText(360, 8));
    testenv::keepScreenshot("map_menu_79");
    gTurnOrder.locked = 1;
    xScreenStack.xRefresh();
    for (int id : {9, 10, 11, 16, 18}) EXPECT_EQ(stateOf(id), 2) << "locked " << id;
    gTurnOrder.locked = 0;
}

TEST_F(CommandMenus, TheStackPopupShowsMovesHelpAndRunsAnIcon) {
    setScreenOpener(kSlotArmyStack, recordOpen<kSlotArmyStack>);
    ASSERT_EQ(openStackMenuScreen(200, 200), 0);
    ASSERT_EQ(top(), kStackMenuScreen);
    EXPECT_EQ(textOf(21), "Moves left: 9");
    EXPECT_EQ(stateOf(9), 0);
    for (int id : {12, 13, 14, 15, 20}) EXPECT_EQ(stateOf(id), 2) << id;
    EXPECT_EQ(stateOf(16), 0) << "the map location is built";
    int x = 0, y = 0;
    centreOf(9, x, y);
    // The cursor callback follows the pointer: the entry's help below.
    int lx = x, ly = y;
    xScreenStack.xScreenToLocal(&lx, &ly);
    xScreenStack.xCursor(lx, ly, 0);
    EXPECT_EQ(textOf(18), "The armies of the stack, one by one.");
    EXPECT_EQ(colourOf(18), 15);
    testenv::keepScreenshot("stack_menu_36");
    xScreenStack.xCursor(2, 2, 0);
    EXPECT_EQ(textOf(18), "");

    // A move arms this popup at once.
    moveTo(x, y);
    release(x, y);
    EXPECT_NE(top(), kStackMenuScreen);
    EXPECT_EQ(g_opened, std::vector<int>{kSlotArmyStack});
}

TEST_F(CommandMenus, KeysCloseAndTheScreenshotKeyDoesNot) {
    ASSERT_EQ(openMapMenuScreen(-1, -1), 0);
    xcEvent ev;
    ev.xSet(xEV_KEY, 19, 0, 0, 0, 0, 0);
    xScreenStack.xDispatchEvent(&ev);
    EXPECT_EQ(top(), kMapMenuScreen);
    ev.xSet(xEV_KEY, 'a', 0, 0, 0, 0, 0);
    xScreenStack.xDispatchEvent(&ev);
    EXPECT_NE(top(), kMapMenuScreen);
}

}  // namespace
