/*
 * Runs a popup menu of stack commands from one table that ties a hot area to its label, its
 * enabling flag and the screen it may open. Opening clears the pointer state, opens the popup,
 * writes the labels and asks for a refresh; the refresh turns command flags into control states
 * and then recolours the labels from those states. Pointer events pass through the shared command
 * menu handler, whose answer either moves the highlight, closes the popup, or closes it and runs
 * the chosen command. After a command the main screen is redrawn if it is on top.
 */
#include "game/screens/stack_command_menu.h"

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/army_messages.h"
#include "game/rules/message_senders.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/command_menu.h"
#include "game/screens/main_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "game/screens/stack_commands.h"
#include "game/screens/stack_panel.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/state/move_undo.h"

namespace {

constexpr int kScMenuText = 355;

// `hotArea` is both the control's number and the command id that `scRun` switches on, so a changed
// number must be changed in both places.
struct ScEntry {
    int32_t hotArea, label;
    int flag;   // the stack command flag that enables it
    int slot;   // the screen it opens, -1 a command of its own
};
// Labels 1-10 take the text's variants 0-9, label 21 variant 10.
constexpr ScEntry kScEntries[] = {
    {11, 1, kStackMoveAll, -1},           {12, 2, kStackCentre, -1},
    {13, 3, kStackTypeOrder, kSlotArmyTypeOrder}, {14, 4, kStackDisband, -1},
    {15, 5, kStackClearDestination, -1},  {16, 6, kStackJoin, -1},
    {17, 7, kStackArmyScreen, kSlotArmyStack}, {18, 8, kStackRaze, kSlotRazePlace},
    {19, 9, kStackSplit, -1},             {20, 10, kStackVectorTarget, kSlotVectorTarget},
    {22, 21, kStackUndoMove, -1},
};

CommandMenuState gScMenu;
int32_t gScHovered = 0;

// A turn order side outside 0 to kSides - 1 falls back to the game record's side; -1 means neither
// is usable, and callers must test for it before indexing by side.
int scSide() {
    const int side = TurnOrder::getCurrentSide();
    if (side >= 0 && side < kSides) return side;
    return g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : -1;
}
// Returns 0 for no leader, as army numbers start at 1 here. The number is checked against both the
// army count and the slot limit before the record is read.
int scLeader(int side) {
    if (side < 0) return 0;
    const int leader = gStackSelection[side].leader;
    return leader > 0 && leader < g.nArmy && leader < kArmySlots && g.Army[leader].inUse() ? leader : 0;
}

// Reads the control states back through `commandMenuEntryUsable`, so the states must be set before
// this runs.
void scRestyle() {
    for (const ScEntry& e : kScEntries) {
        const bool usable = commandMenuEntryUsable(e.hotArea);
        // A disabled entry stays grey under the pointer: it would not run.
        const int colour = !usable ? kMenuColourDisabled : e.hotArea == gScHovered ? kMenuColourHovered : kMenuColourEnabled;
        xSetLabelStyle(e.label, colour, -1, -1);
    }
    xScreenStack.xRedrawDirty();
}

// The main screen shows what the command changed.
void scRefreshMain() {
    if (xScreenStack.xGetScreenId() != kMainScreenNumber) return;
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void scRun(int32_t id) {
    const int side = scSide();
    const int leader = scLeader(side);
    OpenerPlace atLeader;
    // Without a leader the place keeps its default values.
    if (leader) atLeader.squareX = g.Army[leader].x, atLeader.squareY = g.Army[leader].y;
    switch (id) {
    case 11: moveAllStacks(); break;
    case 12:
        if (leader) {
            mainMapView().centreOn(g.Army[leader].x, g.Army[leader].y, 0, 0);
            mainStrategicMap().draw(true, -1, -1);
        }
        break;
    case 13: openScreenByTable(kSlotArmyTypeOrder); break;
    case 14: askDisbandStack(); break;
    case 15:
        // A destination of -1, -1 clears the old one: `getStackCommandStates` counts a destination
        // as set when both coordinates are 0 or more.
        if (side >= 0) sendSetStackDestination(side, -1, -1);
        break;
    // Join and Split share one function: (true, false) can just join, while (false, true) splits
    // even a partly grouped stack.
    case 16: selectWholeStack(true, false); break;
    case 17: openScreenByTable(kSlotArmyStack); break;
    case 18: openScreenByTable(kSlotRazePlace, atLeader); break;
    case 19: selectWholeStack(false, true); break;
    case 20: openScreenByTable(kSlotVectorTarget, atLeader); break;
    case 22: undoLastMove(); break;
    default: return;
    }
    scRefreshMain();
}

uint16_t stackCommandScreenEvent(xcEvent* ev) {
    int32_t entry = 0;
    switch (commandMenuEvent(gScMenu, *ev, &entry)) {
    case kMenuMoved: {
        const int32_t at = commandMenuControlAt(ev->localX, ev->localY);
        // Moving within the same control changes no colour, so the labels are restyled and redrawn
        // just when the control under the pointer changes.
        if (at != gScHovered) {
            gScHovered = at;
            scRestyle();
        }
        break;
    }
    case kMenuRun:
        // The popup goes first, so that a screen the command opens is not the one closed here, and
        // so that `scRefreshMain` can find the main screen on top.
        xCloseTopPopup();
        scRun(entry);
        break;
    case kMenuClose: xCloseTopPopup(); break;
    default: break;
    }
    return 0;
}

void stackCommandScreenRefresh(xcScreen*) {
    const StackCommandStates s = getStackCommandStates();
    for (const ScEntry& e : kScEntries) {
        // Raze needs both its flag and an opener for its slot; Split has slot -1, so its flag
        // alone decides.
        const bool on = s[e.flag] && (e.slot < 0 || hasScreenOpener(e.slot));
        xSetCtrlState(e.hotArea, on ? 0 : 2);
    }
    scRestyle();
}

void fillStackCommandScreen() {
    for (const ScEntry& e : kScEntries) {
        const int variant = e.label == 21 ? 10 : e.label - 1;
        xSetCtrlText(e.label, xTextTable.xGetText(kScMenuText, variant));
    }
}

}  // namespace

uint16_t openStackCommandScreen(int32_t x, int32_t y) {
    // Cleared before the popup opens, because its event and refresh callbacks work on this state.
    gScMenu = CommandMenuState{};
    gScHovered = 0;
    const uint16_t err = openScreenPopup(kStackCommandLayout, stackCommandScreenEvent, stackCommandScreenRefresh,
                                         standardScreenCursor, standardScreenNotify, emptyScreenDraw, x, y);
    if (err) return err;
    fillStackCommandScreen();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return 0;
}

void resetStackCommandScreen() {
    gScMenu = CommandMenuState{};
    gScHovered = 0;
}
