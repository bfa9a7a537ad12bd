/*
 * Delivers the gold promised to a side and judges requests to add or transfer gold. Deliveries go
 * out as messages, and the latest one is kept in a file-local record for the notice to read. The
 * two checks move no gold: they return a verdict, and the income check also marks the side's turn
 * as answered in gMachine.
 */
#include "game/rules/gold_transfers.h"

#include <array>

#include "game/rules/computer_player_port.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side_queries.h"
#include "game/state/treasury.h"

namespace {

GoldDelivery gDelivery;

bool goldSide(int side) { return side >= 0 && side < kSides; }

}  // namespace

const GoldDelivery& lastGoldDelivery() { return gDelivery; }

bool collectPendingGold(int side) {
    if (!goldSide(side)) return false;
    const bool human = g.Side[side].control == kControlHuman;
    for (int from = 0; from < kSides; ++from) {
        if (from == side || !g.Side[from].present) continue;
        const int amount = g.pendingGold[from][side];
        if (amount <= 0) continue;
        gDelivery = GoldDelivery{from, amount};
        sendTransferGold(from, side, kDeliverPromise);
        if (human) return true;
        computerPlayer().countGoldGift(from, side, amount);
    }
    return false;
}

bool answerGoldRequest(int side, int amount, int player, int16_t& add, const char** why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (!goldSide(side)) return refuse("gold for a side outside 0-7");
    if (!sidePlayedBy(side, player)) return refuse("gold for a side another player plays");
    // Tested before the spending rules: as a negative number it would otherwise be judged as
    // spending 32768 gold.
    if (amount == kTurnIncomeRequest) {
        int32_t& answered = gMachine.incomeTurn[side];
        if (answered == currentTurn()) return refuse("a second income in one turn");
        answered = currentTurn();
        computeSideIncome();
        computeSideUpkeep();
        // Income 120 and upkeep 150 give -30, so this answer can also lower the side's gold.
        add = int16_t(gTally.income[side] - gTally.upkeep[side]);
        return true;
    }
    if (amount > 0) return refuse("gold asked for, not spent");
    // A side holding 50 gold may ask for -50 but not -51; 0 passes both tests.
    if (-amount > g.Side[side].gold) return refuse("more gold spent than the side holds");
    add = int16_t(amount);
    return true;
}

const char* transferGoldRefusal(int from, int to, int amount, int player) {
    if (player == 0) return nullptr;
    // Must precede the next test, which would refuse -2 for being below kClearPromise (-1).
    if (amount == kDeliverPromise) return sidePlayedBy(to, player) ? nullptr : "a promise delivered to another player's side";
    if (amount < kClearPromise) return "a promise of a negative amount";
    return sidePlayedBy(from, player) ? nullptr : "a promise of another player's gold";
}

// Turn numbers left from an earlier game could otherwise match the new game's turn and refuse its
// income.
void resetGoldTransfers() { gMachine.incomeTurn.fill(0); }
