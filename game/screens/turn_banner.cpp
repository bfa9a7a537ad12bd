#include "game/screens/turn_banner.h"

#include "engine/core/debug_log.h"
#include "game/rules/side_turn.h"
#include "game/state/game_log.h"
#include "game/state/turn_order.h"

void openTurnBannerScreen() {
    gGameLog.writeTurn(int16_t(currentTurn()));
    xLog(0, "turn %d: side %d starts\n", currentTurn(), TurnOrder::getCurrentSide());
    startSideTurn(0);
}
