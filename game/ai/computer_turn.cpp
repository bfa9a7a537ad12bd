#include "game/ai/computer_turn.h"

#include "engine/core/debug_log.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_order.h"

void playComputerTurn() {
    xLog(9, "doComputerTurn: *** TURN %d PLAYER %d ***\n", currentTurn(), TurnOrder::getCurrentSide());
    startSideTurn(0);
}
