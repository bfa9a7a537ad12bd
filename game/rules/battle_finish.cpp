#include "game/rules/battle_finish.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/pump.h"
#include "game/rules/battle.h"
#include "game/rules/game_stop.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/quests.h"
#include "game/state/side_queries.h"
#include "game/state/stack_selection_record.h"

namespace {

bool finishSideFits(int side) { return side >= 0 && side < kSides; }

void pumpBattleWait() {
    if (gMachine.pump) gMachine.pump();
    else xPumpMessage(0);
}

// Whether every seated player has come to this machine's `serial`-th
// barrier of the kind (counted since the computer side's turn began), or
// has already arrived at the end of that turn (ComputerTurnSync2): such a
// machine never had the battle (the host that played it left before its
// move reached it) and comes to none of this turn's barriers.
bool battleBarrierOpen(int which, int serial) {
    const BattleState& b = battleState();
    const ComputerTurnState& turn = computerTurnState();
    const int players = std::clamp(playerCount(), 1, kBattleSyncSlots);
    for (int p = 0; p < players; ++p) {
        if (b.syncArrivals[which][p] >= serial) continue;
        if (p < kTurnSyncSlots && turn.sync2Arrived[p]) continue;
        return false;
    }
    return true;
}

void countBattleArrival(int which, int player) {
    if (player < 0 || player >= kBattleSyncSlots) return;
    uint16_t& n = battleState().syncArrivals[which][player];
    if (n < UINT16_MAX) ++n;
}

}  // namespace

bool battleDoneSentHere(int side) {
    if (!finishSideFits(side)) return false;
    return playerCount() <= 1 || sidePlayedBy(side, ownPlayer());
}

void reportCaptureQuestEvent(int side, int event, int city) {
    if (!finishSideFits(side)) return;
    const int hero = gStackSelection[side].hero;
    if (hero <= 0 || hero >= kArmySlots || !armyInUse(hero) || !g.Army[hero].isHero()) return;
    checkQuestEvent(event, hero, 0, 0, city, 1);
}

void finishBattleForSide(int side) {
    if (!battleDoneSentHere(side)) return;
    const BattleRecord& record = battleState().record[side];
    const BattleResult& result = battleState().result[side];
    const bool took = result.outcome == 1 && result.city >= 0 && result.city < kCities;
    if (took && isHumanSide(side) && presenter().openVictoryScreen(record, result)) return;
    // No choice offered: the conqueror keeps the city.
    if (took && g.City[result.city].owner == side) reportCaptureQuestEvent(side, kQuestOnCityTaken, result.city);
    sendBattleDone(side);
}

void waitAtBattleBarrier(int which, void (*pump)()) {
    if (which < 0 || which > 1) return;
    BattleState& b = battleState();
    // A machine running late may meet the next battle while it still waits
    // here (its move is applied inside this wait): each wait is for its own
    // barrier, so a wait inside another ends on its own barrier's arrivals
    // and the outer one still on its own.
    if (b.syncEntered[which] < UINT16_MAX) ++b.syncEntered[which];
    const int serial = b.syncEntered[which];
    if (which == 0) sendBattleStartSync();
    else sendBattleEndSync();
    while (!battleBarrierOpen(which, serial) && !xQuitPending() && !gameStoppedApart()) {
        if (pump) pump();
        else pumpBattleWait();
    }
}

void resetBattleBarriers() {
    BattleState& b = battleState();
    std::fill(std::begin(b.syncEntered), std::end(b.syncEntered), uint16_t(0));
    for (uint16_t* counts : {b.syncArrivals[0], b.syncArrivals[1]})
        std::fill(counts, counts + kBattleSyncSlots, uint16_t(0));
}

void msgBattleSync1(const GameMessage& m) { countBattleArrival(0, m.sender); }
void msgBattleSync2(const GameMessage& m) { countBattleArrival(1, m.sender); }

void removePlayerFromBattleSync(int player) {
    if (player < 0 || player >= kBattleSyncSlots) return;
    BattleState& b = battleState();
    for (uint16_t* counts : {b.syncArrivals[0], b.syncArrivals[1]}) {
        for (int j = player; j + 1 < kBattleSyncSlots; ++j) counts[j] = counts[j + 1];
        counts[kBattleSyncSlots - 1] = 0;
    }
}

void registerBattleSyncHandlers() {
    setMessageHandler(429, msgBattleSync1);
    setMessageHandler(430, msgBattleSync2);
    addPlayerLeftHook(removePlayerFromBattleSync);
}
