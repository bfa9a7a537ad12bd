#include "game/rules/turn_order.h"

#include <cstring>

TurnOrderRecord gTurnOrder = [] {
    TurnOrderRecord t;
    std::memset(&t, 0, sizeof t);
    for (int i = 0; i < 8; ++i) t.order[i] = t.nextOrder[i] = -1;
    t.currentSide = t.nextSide = t.previousSide = -1;
    t.turn = 1;
    t.endTime = t.checkTime = -1;
    t.lastTurn = -1;
    return t;
}();

int currentTurn() { return gTurnOrder.turn; }
void setCurrentTurn(int turn) { gTurnOrder.turn = int16_t(turn); }

void resetTurnOrder() {
    TurnOrderRecord t;
    std::memset(&t, 0, sizeof t);
    for (int i = 0; i < 8; ++i) t.order[i] = t.nextOrder[i] = -1;
    t.currentSide = t.nextSide = t.previousSide = -1;
    t.turn = 1;
    t.endTime = t.checkTime = -1;
    t.lastTurn = -1;
    gTurnOrder = t;
}

void TurnOrder::reset() {
    resetTurnOrder();
    gTurnOrder.inUse = 1;
    gTurnOrder.nextPosition = gTurnOrder.currentPosition = -1;
}

const TurnOrderRecord& TurnOrder::record() { return gTurnOrder; }
