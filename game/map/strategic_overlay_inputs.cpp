/*
 * Holds the one history state and the one list of spell positions that the overlay reads, handing
 * out references that their owners fill in place, and answers the placement test from the army
 * purchase state.
 */
#include "game/map/strategic_overlay_inputs.h"

#include "game/rules/army_purchase.h"

namespace {
HistoryMapState gHistoryMapState;
MapPositionList gSpellsInForcePositions;
}  // namespace

HistoryMapState& historyMapState() { return gHistoryMapState; }
MapPositionList& spellsInForcePositions() { return gSpellsInForcePositions; }

// For the side buying on this machine (none: every terrain).
bool armyPlacementAllowed(int terrain) {
    // A side outside 0 to 7 means nobody is buying, and legalTerrain is then not asked.
    const int side = armyPurchaseState().purchaseSide;
    return side < 0 || side >= 8 || legalTerrain(side, terrain);
}

void resetStrategicOverlayInputs() {
    gHistoryMapState = HistoryMapState{};
    gSpellsInForcePositions = MapPositionList{};
}
