#include "game/map/strategic_overlay_inputs.h"

namespace {
HistoryMapState gHistoryMapState;
MapPositionList gSpellsInForcePositions;
}  // namespace

HistoryMapState& historyMapState() { return gHistoryMapState; }
MapPositionList& spellsInForcePositions() { return gSpellsInForcePositions; }

// The army purchase is not built: nothing restricts placement yet.
bool armyPlacementAllowed(int) { return true; }

void resetStrategicOverlayInputs() {
    gHistoryMapState = HistoryMapState{};
    gSpellsInForcePositions = MapPositionList{};
}
