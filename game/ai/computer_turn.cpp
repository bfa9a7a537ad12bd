#include "game/ai/computer_turn.h"

#include "engine/core/debug_log.h"
#include "game/rules/side_turn.h"
#include "game/state/turn_order.h"

void doComputerTurn() {
    xLog(9, "doComputerTurn: *** TURN %d PLAYER %d ***\n", currentTurn(), TurnOrder::getCurrentSide());
    startSideTurn(0);
}
