// What the computer player keeps for a new game: its per-side flag bytes in
// g.AiSide, a global flag, the per-turn progress estimates and four per-side
// byte arrays outside g. Its planning comes with its own issue.
#pragma once
#include <cstdint>

#include "game/state/side.h"

// The estimated progress steps of a computer turn, per side (0-8).
extern int16_t gComputerTurnEstimate[kSidesWithNeutral];
// Four per-side byte arrays of the computer player, cleared by the loader.
struct ComputerSideBytes {
    uint8_t a[kSides], b[kSides], c[kSides], d[kSides];
};
extern ComputerSideBytes gComputerSideBytes;
extern uint8_t gComputerGlobalFlag;

// At game start the loader passes 1, 1, 0: clears every side's flag byte
// and the global flag. Rebuilding the connected city groups comes with the
// computer player.
void resetComputerPlayerState(int clearFlags, int clearGlobalFlag, int rebuildGroups);
// Each side's estimate: 300 with the hidden-map option, else 200, plus 10
// for each of its armies in use.
void initComputerTurnEstimates();
void clearComputerSideBytes();
// Random scenarios: sites between cities that land cannot connect. The
// generator is not built, so it adds none.
void placeLinkSites();
// The computer turn's progress (0..100) for the main screen's turn
// indicator. The computer player does not report it yet: 0.
int stepComputerTurnProgress();
