#include "game/rules/battle_finish.h"

#include <algorithm>

#include "engine/pump.h"
#include "game/rules/battle.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/state/army_table.h"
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

// Marks the player (when not negative); when every seated player is marked
// the barrier opens and the marks are cleared.
void passBattleBarrier(int which, int player) {
    BattleState& b = battleState();
    uint8_t* arrived = b.syncArrived[which];
    if (player >= 0 && player < kBattleSyncSlots) arrived[player] = 1;
    const int players = std::clamp(playerCount(), 1, kBattleSyncSlots);
    for (int p = 0; p < players; ++p)
        if (!arrived[p]) return;
    b.syncClosed[which] = 0;
    std::fill(arrived, arrived + kBattleSyncSlots, uint8_t(0));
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
    if (which == 0) sendBattleStartSync();
    else sendBattleEndSync();
    BattleState& b = battleState();
    while (b.syncClosed[which] && !xQuitPending()) {
        if (pump) pump();
        else pumpBattleWait();
    }
    b.syncClosed[which] = 1;
}

void msgBattleSync1(const GameMessage& m) { passBattleBarrier(0, m.sender); }
void msgBattleSync2(const GameMessage& m) { passBattleBarrier(1, m.sender); }

void removePlayerFromBattleSync(int player) {
    if (player < 0 || player >= kBattleSyncSlots) return;
    BattleState& b = battleState();
    for (uint8_t* marks : {b.syncArrived[0], b.syncArrived[1]}) {
        for (int j = player; j + 1 < kBattleSyncSlots; ++j) marks[j] = marks[j + 1];
        marks[kBattleSyncSlots - 1] = 0;
    }
    // Only a barrier someone waits at opens; an idle one stays as it was.
    for (int which = 0; which < 2; ++which)
        if (std::any_of(b.syncArrived[which], b.syncArrived[which] + kBattleSyncSlots, [](uint8_t v) { return v; }))
            passBattleBarrier(which, -1);
}

void registerBattleSyncHandlers() {
    setMessageHandler(429, msgBattleSync1);
    setMessageHandler(430, msgBattleSync2);
    addPlayerLeftHook(removePlayerFromBattleSync);
}
