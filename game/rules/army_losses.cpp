/*
 * Turns unpaid upkeep into a delayed, random loss of armies. markArmyLosses sends a stamp of the
 * current turn, msgSideMark stores it, and takeArmyLossPending later compares it with the turn to
 * decide whether a loss is due. applyArmyLosses does the removal and is called separately.
 */
#include "game/rules/army_losses.h"

#include <algorithm>

#include "engine/platform/clock.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/rules/turn_order.h"
#include "game/state/world_lookups.h"

int gArmyLossCount = 0;

void msgSideMark(int side, int value) {
    if (side < 0 || side >= kSides || value < 0 || value > 255) return;
    g.Side[side].lossMark = uint8_t(value);
}

namespace {

constexpr int kDueBit = 0x80;
// Turn 1 gives 1, turn 127 gives 127 and turn 128 gives 1 again. The stamp is never 0, which
// leaves 0 to mean no mark.
int stampOf(int turn) { return 1 + (std::max(turn, 1) - 1) % 127; }

}  // namespace

void markArmyLosses(int side) {
    if (side < 0 || side >= kSides) return;
    int old = g.Side[side].lossMark;
    int stamp = stampOf(currentTurn());
    // A mark of 5 met on turn 6 is due, so 0x86 is sent.
    bool due = (old & kDueBit) || (old != 0 && (old & 0x7F) != stamp);
    sendSideMark(side, stamp | (due ? kDueBit : 0));
}

bool takeArmyLossPending(int side) {
    if (side < 0 || side >= kSides) return false;
    int mark = g.Side[side].lossMark;
    if (!mark) return false;
    bool thisTurn = (mark & 0x7F) == stampOf(currentTurn());
    if (thisTurn && !(mark & kDueBit)) return false;
    sendSideMark(side, thisTurn ? (mark & 0x7F) : 0);
    return true;
}

int applyArmyLosses(int side) {
    int count = 0;
    if (side >= 0 && side < kSides) {
        int used = std::clamp<int>(g.nArmy, 0, kArmySlots);
        for (int a = 1; a < used; ++a) {
            const ArmyRecord& r = g.Army[a];
            if (!r.inUse() || r.owner() != side || r.isHero() || r.upkeep() == 0) continue;
            if (localRoll(1, 100, 0) > 20) continue;
            sendRequestDeleteArmy(a);
            ++count;
            plat::clock().sleep(100);
        }
        rebuildMapOwnership();
    }
    gArmyLossCount = count;
    return count;
}
