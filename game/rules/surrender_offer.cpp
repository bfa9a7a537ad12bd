/*
 * Accepting sends one Surrender for each hostile side still in play, and msgSurrender carries each
 * out on g: armies go first, then the side leaves play, then its cities change hands.
 */
#include "game/rules/surrender_offer.h"

#include "engine/core/debug_log.h"
#include "game/rules/battle.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/world_lookups.h"

namespace {

bool inPlay(int s) { return s >= 0 && s < kSides && g.Side[s].present && g.Side[s].playing; }

}  // namespace

void acceptSurrenderOffer() {
    const int winner = gTurnOrder.currentSide;
    if (!inPlay(winner)) return;
    for (int s = 0; s < kSides; ++s)
        if (s != winner && inPlay(s) && g.Diplomacy[s].state[winner] != 0) sendSurrender(s, winner);
    g.surrenderAccepted = 1;
}

void msgSurrender(int leaving, int receiving) {
    if (playerCount() > 1 || leaving == receiving || !inPlay(leaving) || !inPlay(receiving)) {
        xLog(1, "Surrender of side %d to side %d refused\n", leaving, receiving);
        return;
    }
    const int armies = g.nArmy < kArmySlots ? g.nArmy : kArmySlots;
    // Runs from the top slot down, so a deletion that moved later slots would not make it skip an
    // army. Slot 0 is never touched.
    for (int a = armies - 1; a >= 1; --a)
        if (armyInUse(a) && g.Army[a].owner() == leaving) deleteArmy(a, false);
    g.Side[leaving].playing = 0;
    const int cities = g.nCity < kCities ? g.nCity : kCities;
    for (int c = 0; c < cities; ++c)
        if (g.City[c].status != 0 && g.City[c].owner == leaving) setCityOwner(c, receiving);
    // Done once after the loop, when every city already has its new owner, and before the maps are
    // redrawn.
    rebuildMapOwnership();
    presenter().invalidateMainMap();
    presenter().refreshStrategicMap();
}
