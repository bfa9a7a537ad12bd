#include "game/rules/repair_turn_place.h"

#include "engine/core/dice.h"
#include "engine/core/le.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/state/game_record.h"
#include "game/state/side.h"
#include "game/state/turn_order_record.h"

namespace {

// Where each value lies in the piece.
constexpr size_t kOrderAt = 0;
constexpr size_t kCountAt = 16;
constexpr size_t kSeedAt = 18;
constexpr size_t kFirstRollAt = 22;
constexpr size_t kDigestAt = 23;
static_assert(kDigestAt + 8 == kTurnPlaceBytes);

}  // namespace

void writeTurnPlace(uint8_t* piece) {
    for (int i = 0; i < 8; ++i) tavr::putU16(piece + kOrderAt + 2 * i, uint16_t(gTurnOrder.order[i]));
    tavr::putU16(piece + kCountAt, uint16_t(gTurnOrder.count));
    const DiceState dice = xGetDiceState();
    tavr::putU32(piece + kSeedAt, dice.seed);
    piece[kFirstRollAt] = dice.firstRoll ? 1 : 0;
    const uint64_t digest = computeStateDigest();
    tavr::putU32(piece + kDigestAt, uint32_t(digest));
    tavr::putU32(piece + kDigestAt + 4, uint32_t(digest >> 32));
}

const char* turnPlaceRefusal(const uint8_t* piece, const GameRecord& r, unsigned humansThen) {
    const char* const kOrder = "this turn's order";
    const int count = tavr::getI16(piece + kCountAt);
    if (count < 0 || count > 8) return kOrder;
    int16_t order[8];
    unsigned listed = 0;
    for (int i = 0; i < 8; ++i) {
        const int s = order[i] = tavr::getI16(piece + kOrderAt + 2 * i);
        if (s < -1 || s > 7 || (s < 0) != (i >= count)) return kOrder;
        if (s < 0) continue;
        if ((listed >> s & 1u) || !r.Side[s].playing) return kOrder;
        listed |= 1u << s;
    }
    for (int s = 0; s < kSides; ++s)
        if (r.Side[s].playing && !(listed >> s & 1u)) return kOrder;
    // The turn's order was the network order of its sides at the turn's
    // change: a run of sides in index order, the humans, then another, the
    // computer's. Since then a side may have gone out of play (its entry
    // taken out, which keeps both runs) or from its player to the computer
    // (its player left; its entry stays in the first run). So at most one
    // step down, no human side behind it, and before it only human sides
    // and sides of the computer that may have been human at the turn's
    // change (`humansThen`). Without a step down the humans' run ends at the
    // last human side.
    int down = -1;
    for (int i = 1; i < count; ++i)
        if (order[i] < order[i - 1]) {
            if (down >= 0) return kOrder;
            down = i;
        }
    int humansEnd = 0;
    for (int i = 0; i < count; ++i)
        if (r.Side[order[i]].control == kControlHuman) humansEnd = i + 1;
    if (down >= 0 && humansEnd > down) return kOrder;
    if (down < 0) down = humansEnd;
    for (int i = 0; i < down; ++i)
        if (r.Side[order[i]].control != kControlHuman && !(humansThen >> order[i] & 1u)) return kOrder;
    if (piece[kFirstRollAt] > 1) return "the dice";
    return nullptr;
}

void applyTurnPlace(const uint8_t* piece) {
    TurnOrderRecord& t = gTurnOrder;
    for (int i = 0; i < 8; ++i) t.order[i] = tavr::getI16(piece + kOrderAt + 2 * i);
    t.count = tavr::getI16(piece + kCountAt);
    // This machine's place in the host's order: its current side's entry
    // (the human sides of a network turn play together, each machine at its
    // own), and the side after it found again as the loop finds it.
    for (int i = 0; i < 8; ++i)
        if (t.order[i] >= 0 && t.order[i] == t.currentSide) t.currentPosition = int16_t(i);
    const bool wasLocked = t.locked != 0;
    TurnOrder::findNextSide();
    if (wasLocked) t.locked = 1;
    xSetDiceState(DiceState{tavr::getU32(piece + kSeedAt), piece[kFirstRollAt] != 0});
}

uint64_t turnPlaceDigest(const uint8_t* piece) {
    return uint64_t(tavr::getU32(piece + kDigestAt)) | uint64_t(tavr::getU32(piece + kDigestAt + 4)) << 32;
}
