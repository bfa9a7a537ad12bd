/*
 * Holds the one turn order record and puts it into its fresh state at program start and on each
 * reset.
 */
#include "game/state/turn_order_record.h"

#include <cstring>

namespace {

// Not in use, no sides listed, turn 1, no limit.
TurnOrderRecord freshTurnOrder() {
    TurnOrderRecord t;
    // Clearing comes first: fields not set to -1 or 1 below stay 0.
    std::memset(&t, 0, sizeof t);
    for (int i = 0; i < 8; ++i) t.order[i] = t.nextOrder[i] = -1;
    t.currentPosition = t.nextPosition = -1;
    t.currentSide = t.nextSide = t.previousSide = -1;
    t.turn = 1;
    t.endTime = t.checkTime = -1;
    t.lastTurn = -1;
    return t;
}

}  // namespace

TurnOrderRecord gTurnOrder = freshTurnOrder();

int currentTurn() { return gTurnOrder.turn; }

void setCurrentTurn(int turn) { gTurnOrder.turn = int16_t(turn); }

void resetTurnOrder() { gTurnOrder = freshTurnOrder(); }
