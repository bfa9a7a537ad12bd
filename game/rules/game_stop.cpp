#include "game/rules/game_stop.h"

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"

namespace {

GameStopHook gStopHook = nullptr;

// The game stops here: said, told to the harness, and left.
void stopHere(int player) {
    if (gMachine.stoppedApart) return;
    gMachine.stoppedApart = true;
    xLog(0, "game: the machines no longer agree (player %d); the game stops\n", player);
    const char* text = xTextTable.xGetText(kGameStopText, 0);
    presenter().closeEveryPopup();
    presenter().openNoticeScreen("", text);
    presenter().leaveAndQuit();
    if (gStopHook) gStopHook(text);
}

void gameStopsHandler(const GameMessage& m) {
    const int player = int16_t(m.payload[0] | m.payload[1] << 8);
    // A client speaks for itself alone.
    if (m.sender != 0 && m.sender != player) {
        xLog(0, "game: player %d's word that player %d is apart ignored\n", m.sender, player);
        return;
    }
    stopHere(player);
}

}  // namespace

void stopGameApart(int player) {
    if (gMachine.stoppedApart) return;
    sendGameStops(player);
    stopHere(player);
}

bool gameStoppedApart() { return gMachine.stoppedApart; }

void setGameStopHook(GameStopHook hook) { gStopHook = hook; }

void tellSessionLost() {
    xLog(0, "game: the session is lost; the game goes on here alone\n");
    presenter().openNoticeScreen("", xTextTable.xGetText(kGameStopText, 1));
}

void registerGameStopHandler() { setMessageHandler(475, gameStopsHandler); }
