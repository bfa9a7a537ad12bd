// Each side's selected stack (game/state/stack_selection_record.h) and the
// selection's rules.
#pragma once
#include <cstdint>

#include "game/state/stack_selection_record.h"

// Beside each record, not saved: the square the next-stack search measures
// from (the capital at turn start, then each stack it picks), and the
// leader's movement sound.
struct SelectionSquare {
    int16_t x;
    int16_t y;
};
extern SelectionSquare gLastSelectionSquare[8];
extern uint8_t gLeaderMoveSound[8];

// The status panel's list for the current side: the armies on the
// leader's square in display order, their group numbers, which are
// selected, where each group starts, the first selected row and the count.
#pragma pack(push, 1)
struct StackPanelList {
    int16_t army[8];         // 0 empty
    int16_t group[8];        // consecutive from 0 per run of equal group ids; -1 empty
    uint8_t selected[8];
    int16_t firstOfGroup[8];
    int16_t firstSelected;
    int16_t count;           // 0 when nothing is selected
};
#pragma pack(pop)
static_assert(sizeof(StackPanelList) == 60);
static_assert(offsetof(StackPanelList, selected) == 32);
static_assert(offsetof(StackPanelList, firstOfGroup) == 40);
static_assert(offsetof(StackPanelList, firstSelected) == 56);
static_assert(offsetof(StackPanelList, count) == 58);

// Every function below does nothing for a side outside 0..7, and takes
// only army ids that are in use.

// At the start of every side's turn and after a load: no selection, no
// army waiting or visited, every side in play measuring from its capital.
void resetStackSelections();
// Selects the stack of an army: the army and the side's armies on its
// square in its non-zero group.
void selectStack(int side, int army, bool show, bool scroll, bool pickUp, bool inMove);
// The next stack to offer: the nearest active, not waiting army of the side
// not yet visited in this pass (an army on the last square counts as far
// away). 0 when there is none. `peek` changes nothing.
int findNextStack(int side, bool peek);

// Handlers of SelectNextStack (323), SkipStack (324), HoldStack (325),
// DeselectStack (326), SetStackDestination (330) and SelectStack (489).
void msgSelectNextStack(int side);
void msgSkipStack(int side);
void msgHoldStack(int side);
void msgDeselectStack(int side);
void msgSetStackDestination(int side, int x, int y);
void msgSelectStack(int side, int army);
// Handler of RegroupArmies (483): the listed armies take their group ids,
// then the army's stack is selected. Entries beyond `count` (0..8) are not
// read; a count outside 0..8 or an army not in use changes nothing.
void msgRegroupArmies(int side, int count, const int16_t* armies, const int16_t* groups, int army);

void markStackWaiting(int side);
void markStackVisited(int side);
void markStackMembers(int side);
// Every member heads for (x, y); a negative x or y clears the destinations
// and the path. The path is searched for the current side and on the host.
void setStackDestination(int side, int x, int y);

// Orders army ids for display: higher group id first, then the side's
// army-type order, bonus, the hero of the side's quest, hero experience.
// With `flag`, a member of the side's selection moves before an entry of
// a higher group before it.
void orderArmies(int side, int count, int16_t* list, bool flag);
void sortSelectedStack(int side);
// Orders a list of armies on one square by the side of its first army.
void sortStackList(int count, int16_t* list, bool flag);
// The status panel's list of the current side.
void listSelectedStack(StackPanelList& out);
// Rebuilds the side's figures from its entries, heading for (x, y).
void updateStackSelection(int side, int destX, int destY);
