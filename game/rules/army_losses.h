// Army losses for a side that could not pay its upkeep: the mark is set at
// one turn start (SideMark, 478, side byte +237) and taken at the next,
// where each of the side's paying armies leaves with a chance of 20%.
#pragma once

// Handler of SideMark: the side's loss mark. A side outside 0..7 is refused.
void msgSideMark(int side, int value);
// When the side's mark is set, clears it (by sending SideMark 0) and
// answers true.
bool takeArmyLossPending(int side);
// Removes each army of the side that pays upkeep and is not a hero with a
// chance of 20% (one roll of the local generator, 1..100, at most 20), by
// RequestDeleteArmy. Returns the number removed, also kept in
// `gArmyLossCount` for the report.
int applyArmyLosses(int side);
extern int gArmyLossCount;
