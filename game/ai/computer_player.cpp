#include "game/ai/computer_player.h"

#include <algorithm>
#include <cstring>

#include "game/ai/city_links.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/world_lookups.h"

ComputerSideBytes gComputerSideBytes;

void resetComputerPlayerState(int clearFlags, int, int rebuildLinks) {
    if (clearFlags)
        for (AiSideRecord& s : g.AiSide) s.setUp = 0;
    ComputerTurnState& st = computerTurnState();
    st.cityLinksBuilt = 0;
    clearCityLinks();
    if (!rebuildLinks) return;
    // A loaded game whose records were set up builds at once, with the
    // claims the records kept; otherwise its first computer turn builds.
    const bool setUp = std::any_of(std::begin(g.AiSide), std::end(g.AiSide), [](const AiSideRecord& r) { return r.setUp != 0; });
    if (setUp) buildCityLinks(true);
}

void initComputerTurnEstimates() {
    ComputerTurnState& st = computerTurnState();
    int base = hiddenMapOn() ? 300 : 200;
    int armies[kSidesWithNeutral] = {};
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.owner() < kSidesWithNeutral) ++armies[r.owner()];
    }
    for (int s = 0; s < kSidesWithNeutral; ++s) st.turnEstimate[s] = int16_t(std::min(base + 10 * armies[s], 32767));
    st.progressLimit = 200;
    st.progressSteps = 0;
}

void clearComputerSideBytes() { gComputerSideBytes = ComputerSideBytes{}; }

void placeLinkSites() {}

int stepComputerTurnProgress() {
    ComputerTurnState& st = computerTurnState();
    if (st.progressSteps < 32767) ++st.progressSteps;
    if (st.progressSteps % 10 == 0) presenter().refreshTurnPanels(false);
    const int32_t limit = std::max<int32_t>(1, st.progressLimit);
    st.progressPercent = int16_t(std::clamp<int32_t>(int32_t(st.progressSteps) * 100 / limit, 0, 99));
    return st.progressPercent;
}
