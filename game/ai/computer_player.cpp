#include "game/ai/computer_player.h"

#include <algorithm>
#include <cstring>

#include "game/state/game_record.h"
#include "game/state/world_lookups.h"

int16_t gComputerTurnEstimate[kSidesWithNeutral];
ComputerSideBytes gComputerSideBytes;
uint8_t gComputerGlobalFlag;

void resetComputerPlayerState(int clearFlags, int clearGlobalFlag, int) {
    if (clearFlags)
        for (AiSideRecord& s : g.AiSide) s.setUp = 0;
    if (clearGlobalFlag) gComputerGlobalFlag = 0;
}

void initComputerTurnEstimates() {
    int base = hiddenMapOn() ? 300 : 200;
    int armies[kSidesWithNeutral] = {};
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.owner() < kSidesWithNeutral) ++armies[r.owner()];
    }
    for (int s = 0; s < kSidesWithNeutral; ++s) gComputerTurnEstimate[s] = int16_t(base + 10 * armies[s]);
}

void clearComputerSideBytes() { gComputerSideBytes = ComputerSideBytes{}; }

void placeLinkSites() {}

int stepComputerTurnProgress() { return 0; }
