// What the computer player keeps for a new game and shows while it plays:
// its per-side flag bytes in g.AiSide, whether the city links are built,
// the per-turn progress estimates (computerTurnState()), and four per-side
// byte arrays the loader clears.
#pragma once
#include <cstdint>

#include "game/state/side.h"

// Four per-side byte arrays of the computer player, cleared by the loader.
struct ComputerSideBytes {
    uint8_t a[kSides], b[kSides], c[kSides], d[kSides];
};
extern ComputerSideBytes gComputerSideBytes;

// A new scenario passes 1, 1, 0, a saved game 0, 1, 1: clears every side's
// set-up byte when `clearFlags`, always forgets the city links, and with
// `rebuildLinks`, when some side's record is set up, builds them again at
// once from the records' cityAux bits (else the next computer turn builds).
// `clearGlobalFlag` is the loader's and changes nothing more.
void resetComputerPlayerState(int clearFlags, int clearGlobalFlag, int rebuildLinks);
// Each side's estimate: 300 with the hidden-map option, else 200, plus 10
// for each of its armies in use; the turn limit 200, no steps counted.
void initComputerTurnEstimates();
void clearComputerSideBytes();
// Random scenarios, at load: while a standing city cannot be reached by land
// from the first (search limit 200), a site of kind 0 goes on the last shore
// square (water beside land, nothing on it) of the straight walk of at most
// 50 squares from it towards the nearest city that can; up to 50 sites. A
// city whose walk crosses no free shore is left alone. Nothing when kind 0's
// type does not mark its square (a walker boards and lands only on marked
// squares). Names come from the kit's site names (kLinkSiteNames), cut to 15
// characters.
void placeLinkSites();
// One more step of the computer turn on the main screen's indicator: the
// percent done (0..99) of the turn's expected steps.
int stepComputerTurnProgress();
