/*
 * Keeps the turn time limit in the upper five bits of an option byte, puts it into words, and
 * decides when the host is offered a change. The chosen value goes out as a message, whose handler
 * stores it, before the turn's start resumes.
 */
#include "game/rules/turn_time_limit.h"

#include "engine/core/text_table.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_order.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/text_format.h"

namespace {

constexpr int kLimitText = 352;
constexpr int kOfferEvery = 10;
constexpr int kResumeStage = 400;

}  // namespace

int turnTimeLimit() { return (g.Options.byte[3] >> 3) & 0x1f; }

std::string timeLimitWords(int v) {
    if (!xTextTable.xIsLoaded()) return {};
    if (v <= 0) return xTextTable.xGetText(kLimitText, 0);
    if (v == 1) return xTextTable.xGetText(kLimitText, 1);
    if (v == 2) return xTextTable.xGetText(kLimitText, 2);
    // With v = 7, odd, variant 4 gets 7 / 2 = 3.
    return formatTextNumber(xTextTable.xGetText(kLimitText, v % 2 == 0 ? 3 : 4), v / 2);
}

bool turnTimeLimitChangeDue() {
    const int side = gTurnOrder.currentSide;
    if (side < 0 || side >= kSides || g.Side[side].control != kControlHuman) return false;
    const int turn = currentTurn();
    // Turn 0 would pass the modulo test, hence turn > 0.
    return turnTimeLimit() > 0 && turn > 0 && turn % kOfferEvery == 0 && ownPlayer() == 0;
}

void closeTurnTimeLimitChange(int v) {
    sendTurnTimeLimit(v);
    startSideTurn(kResumeStage);
}

void msgTurnTimeLimit(int v) {
    if (v < 0 || v > 31) return;
    // 0x05 with v = 6 becomes 0x35.
    g.Options.byte[3] = uint8_t((g.Options.byte[3] & 0x07) | (v << 3));
}
