// Army losses for a side that could not pay its upkeep: the mark is set at
// one turn start (SideMark, 478, side byte +237) and taken at the next,
// where each of the side's paying armies leaves with a chance of 20%.
//
// The mark holds the turn it was set in (1..127, the turn's stamp), so the
// start that sets it does not take it too; bit 0x80 says that a mark of an
// earlier turn is due as well (a side short two turns running loses armies
// at both later starts).
#pragma once

// Handler of SideMark: the side's loss mark. A side outside 0..7 is refused.
void msgSideMark(int side, int value);
// The turn start's gold check: a side that cannot pay is marked for its
// next turn start (by sending SideMark), keeping a mark already due.
void markArmyLosses(int side);
// When a mark of an earlier turn is due, takes it (by sending SideMark:
// 0, or this turn's own mark without the due bit) and answers true.
bool takeArmyLossPending(int side);
// Removes each army of the side that pays upkeep and is not a hero with a
// chance of 20% (one roll of the local generator, 1..100, at most 20), by
// RequestDeleteArmy. Returns the number removed, also kept in
// `gArmyLossCount` for the report.
int applyArmyLosses(int side);
extern int gArmyLossCount;
