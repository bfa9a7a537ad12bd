// The stack panel's selection commands and move-all.
//
// Contract: `gShownStack` is what the panel's eight slots show: the current
// side's selected stack, filled by `fillShownStack` from the side's
// selection. Every change is sent as a request to the host (RegroupArmies,
// SelectStack, StackMove), so every machine applies it in one order; nothing
// here writes the armies' groups itself. Group ids below 2 mean no group.
#pragma once
#include <cstdint>

struct ShownStack {
    int16_t army[8];   // 0 empty
    int16_t group[8];  // the armies' group ids
    int16_t selected;  // the slot of the selected army
    int16_t count;
};
extern ShownStack gShownStack;

// Shows the current side's selected stack: every army on its leader's
// square in the status panel's order, the leader's slot selected. Empty
// without a selection or for another side.
void fillShownStack(int side);

// Whether a click at (x, y) inside a slot button selects its army (the
// button's lower part, left or right of the middle) rather than toggling
// its group membership.
bool slotClickSelects(int x, int y);

// A click on slot n: takes the army into the moving group or out of it.
void toggleStackMember(int slot);
// A click on slot n's selecting part: the army leaves the group first when
// it shares it, then its stack is selected.
void selectStackArmy(int slot);
// Joins every shown army into one group or splits them.
void selectWholeStack(bool joinOnly, bool forceSplit);
// Hides the eight slot buttons of the main screen.
void hideStackSlots();

// Moves every stack of the current side that has a destination.
void moveAllStacks();
// Stops a running move-all unless `keep` (a stranded stack, a move given up).
void abortMoveAll(int keep);
// Sends the current side's selected stack to the vectoring target of the
// city it stands in (VectorStackByCity), unless that city's vectoring is
// blocked.
void vectorStackToCity();

// Forgets the shown stack and move-all's state (a new game, tests).
void resetStackPanel();

// How long move-all waits for one of its selections to be applied.
constexpr uint32_t kMoveAllSelectWaitMs = 10'000;
