/*
 * Takes a resigning human side off the map in a fixed order: its selection, its cities in mode 0,
 * its armies, then the display and the map's ownership. In any other mode the cities keep their
 * owner.
 */
#include "game/rules/resign.h"

#include "game/rules/battle.h"
#include "game/rules/stack_selection.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/side_queries.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kEventSideResigned = 23;  // the event ticker's notice kind
constexpr int kStrategicMainMode = 22;  // the main screen's overlay mode

}  // namespace

void msgResign(int side, int mode) {
    if (!sideInPlay(side) || !isHumanSide(side)) return;
    // Cleared while the side's armies still exist, since the selection refers to them.
    msgDeselectStack(side);
    if (mode == 0) {
        const int cities = g.nCity < kCities ? g.nCity : kCities;
        for (int c = 0; c < cities; ++c) {
            if (g.City[c].owner != side) continue;
            g.City[c].status = 0;
            setCityOwner(c, kNeutralSide);
        }
    }
    // The count is capped at the table's room, and the walk starts at slot 1.
    const int armies = g.nArmy < kArmySlots ? g.nArmy : kArmySlots;
    for (int a = 1; a < armies; ++a)
        if (armyInUse(a) && g.Army[a].owner() == side) deleteArmy(a, true);
    presenter().addEventMessage(kEventSideResigned, side, 0, "", -1, -1);
    if (presenter().topScreenNumber() == kMainGameScreen) presenter().redrawStrategicMap(kStrategicMainMode, -1);
    // Runs after the handovers and deletions, so that it works from the final tables.
    rebuildMapOwnership();
    // Only the machine of the player who resigned leaves; the others play on.
    if (gNetworkGame && sidePlayedBy(side, ownPlayer())) presenter().leaveAndQuit();
}
