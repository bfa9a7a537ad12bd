// The start of a side's turn: the turn order's current side takes its
// income, pays its upkeep and spell upkeep, gets its production and its
// armies' movement, and then meets, one after another, the events that may
// need a dialog. A dialog, when it closes, calls `startSideTurn` again with
// the stage after its own, so the sequence resumes where it stopped and no
// earlier step runs twice.
//
// Stages: 0 a new turn; 5, 10, 20, 30, 38, 45, 60, 80, 100, 150, 200, 400
// and 1000 resume. The steps that decide amounts or draw run on one machine
// only (for a computer side the host), and their results travel in
// messages, so every machine applies the same changes in the same order.
#pragma once
#include <cstdint>

void startSideTurn(int stage);

// Sends SideArmyUpdate (334) for the side, then waits 100 ms of the clock.
void requestSideArmyUpdate(int side);
// Handler of SideArmyUpdate: every army of the side on the map gets its
// base movement plus at most 2 points carried over, then what its heroes'
// items, spells and abilities add; nothing above 99.
void msgSideArmyUpdate(int side);

// Sets the production wait, sends RequestSideProduction (341) and pumps,
// boundedly and ending on a quit, until SideProduction (438) for the side
// has run and cleared the wait (game/rules/production.h).
void waitForSideProduction(int side);

// In turn 1, the side's heroes as they start: name, identity and square,
// at most five.
void recordStartingHeroes(int side);

// A text's variant by who plays: human vs human, human vs computer, human
// alone, computer vs human, computer vs computer, computer alone. An
// opponent outside 0..7 means the side is alone.
struct SideTextVariants {
    int16_t variant[6];
};
int pickSideTextVariant(const SideTextVariants& variants, int side, int opponent);
