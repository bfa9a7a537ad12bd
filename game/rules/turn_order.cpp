#include "game/rules/turn_order.h"

namespace {
int gTurn = 1;
TurnOrderRecord gRecord{};
}  // namespace

int currentTurn() { return gTurn; }
void setCurrentTurn(int turn) { gTurn = turn; }

void TurnOrder::reset() {
    TurnOrderRecord r{};
    r.inUse = 1;
    for (int i = 0; i < 8; ++i) r.order[i] = r.nextOrder[i] = -1;
    r.nextPosition = r.currentPosition = -1;
    r.currentSide = r.nextSide = r.previousSide = -1;
    r.turn = 1;
    r.endTime = r.checkTime = -1;
    r.lastTurn = -1;
    gRecord = r;
    gTurn = 1;
}

const TurnOrderRecord& TurnOrder::record() { return gRecord; }
