// Gold between sides and every addition of gold, decided by the host.
//
// A side promises gold to another with TransferGold (407, from, to,
// amount): the amount is taken from `from` at once and kept in
// g.pendingGold[from][to] (msgTransferGold, city_actions.h). At the start of
// the receiver's turn `collectPendingGold` delivers each promise with one
// TransferGold (from, to, kDeliverPromise), applied in the host's order, so
// the gold moves exactly once whatever else arrives between.
//
// Gold is added only by the host's AddGold (461). A request (337) is
// answered only for a side the asking player plays and only to spend
// (amount <= 0, within the side's gold); the turn start's income asks with
// kTurnIncomeRequest and the host answers with its own income - upkeep of
// the side, once per side and turn.
#pragma once
#include <cstdint>

// TransferGold's amounts below 0: clear the promise without touching gold;
// deliver it to the receiver.
inline constexpr int kClearPromise = -1;
inline constexpr int kDeliverPromise = -2;
// RequestAddGold's amount for the income of the side's turn start.
inline constexpr int kTurnIncomeRequest = -32768;

// The promise delivered last by `collectPendingGold`, for the notice.
struct GoldDelivery {
    int sender = -1;
    int amount = 0;
};
const GoldDelivery& lastGoldDelivery();

// The start of side s's turn: delivers every promise of a present side to
// s, lower sender first. A human receiver stops at the first (true: the
// notice opens, and the start calls this again when it closes); a computer
// receiver takes them all, each counted by the computer player
// (`countGoldGift`), and the answer is false.
bool collectPendingGold(int side);

// The host's answer to RequestAddGold (337) from `player`: true with the
// amount AddGold adds, or false with the reason it is refused in `why`.
bool answerGoldRequest(int side, int amount, int player, int16_t& add, const char** why);

// Whether TransferGold from `player` may act: the host's always; a
// client's only from the player of `from` (a promise or its clearing) or
// of `to` (a delivery). Null when it may, else the reason.
const char* transferGoldRefusal(int from, int to, int amount, int player);

// A new game: no income answered yet.
void resetGoldTransfers();
