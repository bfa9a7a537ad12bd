// The army stack dialog (popup 14 with control list 17, so it reports
// screen 17): the current side's selected stack, one row per army, where the
// player forms groups (armies of one non-zero group id move together) and
// picks the armies that move. The dialog works on a copy of the stack's list
// (`listSelectedStack`), its group column holding each army's group id; OK
// sends the copy as ReorderStack (353), Cancel drops it.
//
// Contract: the list functions below change only the list they are given
// (and read g); the dialog's buttons run them on its copy and refill.
// Rows: a row precedes the one above when its group id is larger, or
// smaller while it is picked, or equal with a larger army-type order value
// (types 15 and heroes by the side's values 15 and 16). A battle on the
// stack's square closes the dialog (at once when on top, else when it is
// uncovered) with texts 23/0 and 23/1 on the status line; so does a change
// of the stack's army count (`closeStackScreenIfChanged`).
#pragma once
#include <cstdint>

#include "game/rules/stack_selection.h"

inline constexpr int kStackScreenLayout = 14;
inline constexpr int kStackScreenNumber = 17;
enum : int32_t {
    kStackPickButton = 65,   // + row: take the army in or leave it out
    kStackGroupButton = 73,  // + row: pick the row's group
    kStackOkButton = 81,
    kStackCancelButton = 82,
    kStackAllButton = 83,
};

// The list functions of the dialog, on any list.
void sortStackRows(StackPanelList& l, int side);
void markStackGroups(StackPanelList& l);
void toggleArmyInGroup(StackPanelList& l, int side, int row);
void selectGroupOfRow(StackPanelList& l, int row);
void groupAllOrNone(StackPanelList& l, int side);
// The dialog's copy as the current side's stack gives it (group ids from
// the armies, sorted and marked).
StackPanelList stackScreenListOf(int side);

// Opens the dialog for the current side's selected stack; nothing (false)
// when it has none.
bool openStackScreen();
// The copy the open dialog works on (tests).
const StackPanelList& stackScreenList();
// Rewrites the rows from the copy; `full` also sets the texts.
void fillStackScreen(bool full);
// After the stack changed (the presenter's closeStackScreenIfChanged):
// closes the dialog when it is on top and the stack's army count differs
// from the copy's.
void closeStackDialogIfChanged(int side);
// A battle on (x, y): closes the dialog when its first army stood there.
void closeStackScreenAt(int x, int y);
void resetStackScreen();
