// Small exact changes to an army record: strength, hits and movement lowered
// or restored, the temporary strength point, the led bit of armies with a
// leader among them, and a hero's level. Strength stays 1..9, hits 1..4
// and base movement at most 50 (never below 0); no change reaches the
// neighbouring fields of a packed word.
#pragma once

constexpr int kOpcodeLeadership = 16;
constexpr int kMaxBaseMoves = 50;

// Restores what was lowered, then gives a temporary strength point; a hero
// gains a hero point.
void promoteArmy(int army);
void lowerArmyStrength(int army);
void lowerArmyHits(int army);
// Takes back the temporary strength point and the temporary bonus.
void clearArmyBlessing(int army);
void lowerArmyMoves(int army);
// At every turn start: marks the armies led by a leadership effect (an
// item, a lasting spell or the hero's own, or the army type's).
void markLedArmies();
// At scenario load: clears the per-side quest turn counters and quest waits.
void clearSideTurnFlags();
