// The stack dialog (popup 14, screen 17), the army-type order (popup 104)
// and the army-type information (popup 92) on the kit at each display size:
// the dialog with two groups, OK sending the groups; a stack of one; a
// battle on the stack's square closing it at once or when it is uncovered;
// the order grid's presses and arrows and what OK sends. Screenshots are
// kept in the test output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/army_info.h"
#include "game/screens/hero_details_screen.h"
#include "game/screens/army_type_order.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_openers.h"
#include "game/screens/stack_screen.h"
#include "game/screens/status_line.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "game/state/world_lookups.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screeninput::activate;
using screeninput::pump;

using screentest::KitGameScreens;

struct Size {
    int w, h;
};
// The widths differ, so the screenshots of each size get file names of their own. Tests that need
// only one size take kSizes[0], 640 by 480.
const Size kSizes[] = {{640, 480}, {800, 600}, {1024, 768}};

// Each test calls start() to open the engine and build the world, then presses controls by id and
// checks the open dialog's list, the control states and the records in g. The session is solo and
// hands its messages to the game's dispatcher, so an order sent by OK shows up in g of this same
// process.
class StackDialogs : public KitGameScreens {
protected:
    // Names KitScreens::SetUp directly and leaves opening the engine to start(), the first place
    // that knows the display size.
    void SetUp() override { KitScreens::SetUp(); }
    // The engine at a size, side 0 with `n` armies at (3, 3), the first
    // selected.
    void start(Size s, int n) {
        // The reset comes before the lines that fill the same globals. The tests that loop over
        // the sizes run start() several times within one test.
        resetGameGlobals();
        registerMessageHandlers();
        openEngine(s.w, s.h);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xStartSolo();
        // What a dialog sends comes back through this receiver to the handlers registered above;
        // without it OK would leave g as it was.
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        gMapHeader = mapHeaderFor(16, 12, 4);
        g.Side[0].present = g.Side[0].playing = 1;
        g.Side[0].control = kControlHuman;
        g.Side[0].capital = g.Side[0].homeCity = -1;
        g.currentSide = g.viewingSide = 0;
        gTurnOrder.currentSide = 0;
        const char* names[] = {"Pikemen", "Archers", "Knights", "Wolves"};
        // Type 2, for example, gets strength 4, build time 3 and price 300. moveKind equals the
        // type number except for type 3, which gets 4.
        for (int t = 0; t < 4; ++t) {
            ArmyTypeRecord& r = g.ArmyType[t];
            rec::setName(r.name, names[t]);
            // The order dialog lists a type only if it has a short name: a later test blanks three
            // of the four and expects the count to be 1.
            rec::setName(r.shortName, names[t]);
            r.strength = uint8_t(2 + t);
            r.hits = 1;
            r.moves = 12;
            r.buildTime = uint8_t(1 + t);
            r.moveKind = uint8_t(t == 3 ? 4 : t);
            r.price = int16_t(100 * (t + 1));
        }
        g.ArmyType[2].ability.opcode = 1;
        g.ArmyType[2].ability.operand1 = 1;
        // Runs once the types are named. The grid test relies on the order this leaves: types 0,
        // 1, 2, 3 in places 0 to 3.
        normalizeArmyTypeOrder(0);
        // n must not exceed 8, the room in armies. Type and strength repeat after four armies:
        // with n = 5 the last one is type 0 again with strength 2, one hit and 8 moves left. Moves
        // left drops by one per army, so it differs for each.
        for (int i = 0; i < n; ++i) {
            ArmyRecord* a = allocArmy(0);
            ASSERT_NE(a, nullptr);
            a->x = 3;
            a->y = 3;
            a->setType(i % 4);
            a->setStrength(2 + i % 4);
            a->setHits(1 + i % 2);
            a->setBaseMoves(12);
            a->setMovesLeft(12 - i);
            armies[i] = armyIndexOf(a);
        }
        // The armies got their square by plain writes to x and y, so the map is brought in line
        // with them before the stack there is selected.
        rebuildMapOwnership();
        selectStack(0, armies[0], false, false, false, false);
    }
    // Gives -1 when no screen is open, so a check that a dialog has closed also holds on an empty
    // screen stack.
    static int top() { return xScreenStack.depth > 0 ? xScreenStack.xGetScreenId() : -1; }
    // In these tests 0 is an enabled control and 2 a disabled one. An id that is missing, or is
    // not an xcControl, gives -99, which matches neither and fails the check.
    static int16_t state(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -99;
    }
    // Indices into g.Army in the order of creation. A dialog's rows may be ordered differently, so
    // look an army's row up instead of using its position here.
    int armies[8] = {};
};

TEST_F(StackDialogs, TwoGroupsFormedAndSentAtEachSize) {
    for (const Size s : kSizes) {
        SCOPED_TRACE(s.w);
        start(s, 5);
        ASSERT_TRUE(openScreenByTable(kSlotArmyStack));
        pump();
        ASSERT_EQ(top(), kStackScreenNumber);
        EXPECT_EQ(stackScreenList().count, 5);
        // Pick a second army into the first group, then pick the group of a
        // third row and join a fourth: two groups.
        const StackPanelList& l = stackScreenList();
        // Button ids are a base plus the row, so each press needs the army's present row. The
        // reference l follows the open dialog: the groups read from it below are those the presses
        // made.
        auto rowOf = [&](int army) {
            for (int i = 0; i < l.count; ++i)
                if (l.army[i] == army) return i;
            return -1;
        };
        activate(kStackPickButton + rowOf(armies[1]));
        // The group button makes the third army's group the one being picked, so the next Pick
        // joins the fourth army to it and not to the first group.
        activate(kStackGroupButton + rowOf(armies[2]));
        activate(kStackPickButton + rowOf(armies[3]));
        // Copied into plain ints while the dialog is open, because they are compared with the army
        // records after OK has closed it.
        const int first = l.group[rowOf(armies[0])], second = l.group[rowOf(armies[2])];
        EXPECT_GE(first, 2);
        EXPECT_GE(second, 2);
        EXPECT_NE(first, second);
        EXPECT_EQ(l.group[rowOf(armies[1])], first);
        EXPECT_EQ(l.group[rowOf(armies[3])], second);
        // Five armies fill rows 0 to 4, so row 7 is empty.
        EXPECT_EQ(state(kStackPickButton + 7), 2) << "an empty row's buttons are disabled";
        EXPECT_EQ(state(kStackAllButton), 0);
        testenv::keepScreenshot("stack_dialog_" + std::to_string(s.w));
        activate(kStackOkButton);
        EXPECT_NE(top(), kStackScreenNumber);
        EXPECT_EQ(int(g.Army[armies[0]].group), first) << "OK sent ReorderStack";
        EXPECT_EQ(int(g.Army[armies[3]].group), second);
        // The fifth army was never pressed and stays in group 0, which stands for no group.
        EXPECT_EQ(int(g.Army[armies[4]].group), 0);
        EXPECT_EQ(gStackSelection[0].count, 2) << "the picked group is the selection";
        // The next size needs a freshly opened engine, so the fixture is taken down and set up by
        // hand. The last round also ends with a set-up fixture, which the framework's own TearDown
        // then takes down.
        TearDown();
        KitScreens::SetUp();
    }
}

TEST_F(StackDialogs, AStackOfOneAndCancel) {
    start(kSizes[0], 1);
    ASSERT_TRUE(openStackScreen());
    pump();
    EXPECT_EQ(state(kStackAllButton), 2);
    // Row 0 is already picked, so this press would unpick it in a larger stack; with one army the
    // selection must not become empty.
    activate(kStackPickButton);
    EXPECT_EQ(stackScreenList().selected[0], 1) << "its only row stays picked";
    EXPECT_EQ(stackScreenList().group[0], 0);
    activate(kStackCancelButton);
    EXPECT_NE(top(), kStackScreenNumber);
    // Without a selected stack there is nothing to open.
    gStackSelection[0].leader = 0;
    EXPECT_FALSE(openStackScreen());
}

TEST_F(StackDialogs, ABattleOnTheSquareClosesTheDialogAtOnceOrWhenUncovered) {
    start(kSizes[0], 3);
    ASSERT_TRUE(openStackScreen());
    pump();
    // The stack stands on (3, 3), so a change at (9, 9) must leave the dialog open.
    presenter().refreshAfterSquareChange(9, 9, 1);  // elsewhere
    EXPECT_EQ(top(), kStackScreenNumber);
    presenter().refreshAfterSquareChange(3, 3, 1);
    EXPECT_NE(top(), kStackScreenNumber);
    EXPECT_EQ(statusMessage(0), xTextTable.xGetText(23, 0));
    EXPECT_EQ(statusMessage(1), xTextTable.xGetText(23, 1));

    // Emptied so that the same text found at the end of the second round must have been set anew.
    clearStatusMessages();
    ASSERT_TRUE(openStackScreen());
    pump();
    // Puts the type information over the stack dialog, which makes the dialog a covered one when
    // the square changes.
    ASSERT_TRUE(showArmyTypeOfSide(-1, -1, 0, 2));
    pump();
    ASSERT_EQ(top(), kArmyTypeInfoScreen);
    presenter().refreshAfterSquareChange(3, 3, 1);
    EXPECT_EQ(top(), kArmyTypeInfoScreen) << "a covered dialog waits";
    xScreenStack.xClosePopup();
    pump();
    EXPECT_NE(top(), kStackScreenNumber) << "and closes when it comes back on top";
    EXPECT_EQ(statusMessage(0), xTextTable.xGetText(23, 0));

    // A stack that lost an army closes the dialog through the presenter.
    ASSERT_TRUE(openStackScreen());
    pump();
    // The open dialog still lists three armies while the stack now has two; that difference is
    // what the presenter call below acts on.
    deleteArmy(armies[2], false);
    presenter().closeStackScreenIfChanged(0);
    EXPECT_NE(top(), kStackScreenNumber);
}

TEST_F(StackDialogs, TheTypeOrderGridAtEachSize) {
    for (const Size s : kSizes) {
        SCOPED_TRACE(s.w);
        start(s, 2);
        ASSERT_TRUE(openScreenByTable(kSlotArmyTypeOrder));
        pump();
        ASSERT_EQ(top(), kArmyTypeOrderScreen);
        const ArmyTypeOrderState& st = armyTypeOrderState();
        ASSERT_EQ(st.count, 4);
        EXPECT_EQ(std::vector<int>(st.type, st.type + 4), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(state(kTypeOrderEarlier), 2);
        EXPECT_EQ(state(kTypeOrderLater), 2);
        // The presses in this test fit cells 50 pixels wide: x 10, 60, 110, 160 and 210 hit places
        // 0 to 4 of the first row, and y 60 falls in the second row.
        pressArmyTypeGrid(60, 10, false);  // the second place
        EXPECT_EQ(st.picked, 1);
        EXPECT_EQ(state(kTypeOrderEarlier), 0);
        testenv::keepScreenshot("type_order_" + std::to_string(s.w));
        // The picked type 1 moves from place 1 to 2 and then 3, and the pick moves with it. The
        // list is now 0, 2, 3, 1.
        activate(kTypeOrderLater);
        activate(kTypeOrderLater);
        EXPECT_EQ(st.picked, 3);
        EXPECT_EQ(state(kTypeOrderLater), 2) << "the last place";
        pressArmyTypeGrid(10, 10, false);  // after the arrows: picks instead
        EXPECT_EQ(st.picked, 0);
        // Place 0 is picked, so pressing place 2 exchanges the two: 0, 2, 3, 1 becomes 3, 2, 0, 1,
        // and the pick is dropped.
        pressArmyTypeGrid(110, 10, false);  // a swap
        EXPECT_EQ(st.picked, -1);
        EXPECT_EQ(std::vector<int>(st.type, st.type + 4), (std::vector<int>{3, 2, 0, 1}));
        pressArmyTypeGrid(210, 10, false);  // an empty cell
        pressArmyTypeGrid(10, 60, false);   // the second row is empty
        EXPECT_EQ(st.picked, -1);
        // Place 3 holds type 1 after the swap, hence the name Archers below.
        pressArmyTypeGrid(160, 10, true);  // right: the type's information
        pump();
        EXPECT_EQ(top(), kArmyTypeInfoScreen);
        EXPECT_EQ(shownArmyTypeInfo().name, "Archers");
        testenv::keepScreenshot("army_type_info_" + std::to_string(s.w));
        xScreenStack.xClosePopup();
        pump();
        activate(kTypeOrderOk);
        EXPECT_NE(top(), kArmyTypeOrderScreen);
        // The record runs the other way from the dialog's list: it is indexed by type and holds
        // the place. From the list 3, 2, 0, 1, type 0 is at place 2, type 1 at 3, type 2 at 1 and
        // type 3 at 0. The types not listed are expected to hold 0.
        const int16_t want[15] = {2, 3, 1, 0};
        for (int t = 0; t < 15; ++t) EXPECT_EQ(g.Side[0].armyTypeOrder[t], want[t]) << "type " << t;
        TearDown();
        KitScreens::SetUp();
    }
}

TEST_F(StackDialogs, OneListedTypeAndTheDefaultButton) {
    start(kSizes[0], 1);
    for (int t = 1; t < 4; ++t) g.ArmyType[t].shortName[0] = 0;
    ASSERT_TRUE(openArmyTypeOrderScreen());
    pump();
    ASSERT_EQ(armyTypeOrderState().count, 1);
    pressArmyTypeGrid(10, 10, false);
    EXPECT_EQ(armyTypeOrderState().picked, 0);
    // A single place is both the first and the last, so neither arrow is enabled even with the
    // type picked.
    EXPECT_EQ(state(kTypeOrderEarlier), 2);
    EXPECT_EQ(state(kTypeOrderLater), 2);
    xScreenStack.xClosePopup();
    for (int t = 1; t < 4; ++t) rec::setName(g.ArmyType[t].shortName, "X");
    // Type t goes to place 3 - t, so the dialog must open with 3, 2, 1, 0. The default button then
    // changes only the dialog's list, and the record keeps its 3 for type 0 after Cancel.
    for (int t = 0; t < 4; ++t) g.Side[0].armyTypeOrder[t] = int16_t(3 - t);
    ASSERT_TRUE(openArmyTypeOrderScreen());
    const ArmyTypeOrderState& st = armyTypeOrderState();
    EXPECT_EQ(std::vector<int>(st.type, st.type + 4), (std::vector<int>{3, 2, 1, 0}));
    activate(kTypeOrderDefault);
    EXPECT_EQ(std::vector<int>(st.type, st.type + 4), (std::vector<int>{0, 1, 2, 3}));
    activate(kTypeOrderCancel);
    EXPECT_EQ(g.Side[0].armyTypeOrder[0], 3) << "Cancel sends nothing";
}


TEST_F(StackDialogs, TheUnitInformationsSixButtonsFollowTheRowAndTheGroups) {
    start(kSizes[0], 3);
    // Rows in the stack's order; the first army is selected (its group).
    StackPanelList l{};
    listSelectedStack(l);
    ASSERT_EQ(l.count, 3);
    struct Case {
        const char* what;
        std::vector<int> groups;  // of the armies in row order
        int pickedRow;            // the row whose army is selected
        int row;
        std::vector<int> want;  // buttons 9-14
    };
    // In want, 0 is enabled and 2 disabled. Buttons 9 and 10 are opposites that depend on whether
    // the row is in the selection: in the last case row 1 shares group 6 with the picked row 0, so
    // 9 is 2 and 10 is 0.
    const Case cases[] = {
        {"an army not picked, no groups", {0, 0, 0}, 0, 1, {0, 2, 0, 0, 2, 2}},
        {"the picked army alone", {0, 0, 0}, 0, 0, {2, 0, 2, 0, 2, 2}},
        {"two rows of one group: split", {5, 5, 0}, 0, 2, {0, 2, 0, 0, 0, 0}},
        {"every row in one group: no select all", {6, 6, 6}, 0, 1, {2, 0, 2, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The groups are written before selectStack, because the selection takes in the whole
        // group of the army it is given.
        for (int i = 0; i < 3; ++i) g.Army[l.army[i]].group = uint8_t(c.groups[size_t(i)]);
        selectStack(0, l.army[c.pickedRow], false, false, false, false);
        int16_t st[6];
        armyInfoButtonStates(c.row, st);
        EXPECT_EQ(std::vector<int>(st, st + 6), c.want);
    }
    // Clears the last case's groups, so the popup opened on row 1 meets the first case again:
    // button 9 enabled, 10 disabled.
    for (int i = 0; i < 3; ++i) g.Army[l.army[i]].group = 0;
    selectStack(0, l.army[0], false, false, false, false);
    ASSERT_TRUE(openArmyInfoScreen(320, 240, 1));
    pump();
    EXPECT_EQ(top(), kArmyInfoScreen);
    testenv::keepScreenshot("unit_info_640");
    EXPECT_EQ(state(9), 0);
    EXPECT_EQ(state(10), 2);
    // The opening release arms it; a release on Pick in (9) takes the army.
    xcEvent ev{};
    ev.xSet(xEV_HOT_RELEASED, 9, 0, 0, 0, 0, 0);
    ev.xPost();
    pump();
    EXPECT_EQ(top(), kArmyInfoScreen);
    ev.xPost();
    pump();
    EXPECT_NE(top(), kArmyInfoScreen);
    // A hero's row opens the hero details.
    g.Army[l.army[2]].setType(kHeroArmyType);
    EXPECT_TRUE(openArmyInfoScreen(-1, -1, 2));
    EXPECT_EQ(top(), kHeroDetailsScreen);
}

}  // namespace
