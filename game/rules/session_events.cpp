#include "game/rules/session_events.h"

#include "engine/core/debug_log.h"
#include "game/rules/battle.h"
#include "game/rules/move.h"

void handleSessionEvent(int event, int arg) {
    xLog(0, "game: session event %d (%d)\n", event, arg);
    if (event == -5) startSimultaneousMoveTimer();  // the move timer runs on the host
    if (event == -4) clearOwnMoveRequest(arg);
    // The host left: no battle of this machine's will be fought any more.
    if (event == -4 && arg == 0) clearBattlePending(false);
}
