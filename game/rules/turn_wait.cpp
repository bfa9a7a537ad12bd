#include "game/rules/turn_wait.h"

#include <memory>

#include "engine/core/debug_log.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/rules/stack_selection.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_stand_ins.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"

struct TurnWaitState {
    bool ready[kSides] = {};  // by network player index
};

namespace {

constexpr int kWaitPlayers = kSides;

TurnWaitState& waitMarks() {
    if (!gMachine.turnWait) gMachine.turnWait = std::make_shared<TurnWaitState>();
    return *gMachine.turnWait;
}

// The first side that is present, human and played by `player`.
int waitingSideOf(int player) {
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && g.Side[s].control == kControlHuman && g.Side[s].netPlayer == player) return s;
    return -1;
}

void releaseWhenAllReady() {
    if (ownPlayer() != 0) return;
    const TurnWaitState& w = waitMarks();
    const int players = playerCount() < kWaitPlayers ? playerCount() : kWaitPlayers;
    for (int p = 0; p < players; ++p) {
        const int side = waitingSideOf(p);
        if (side >= 0 && g.Side[side].playing && !w.ready[p]) return;
    }
    sendAllPlayersReady();
}

}  // namespace

void openWaitForPlayersScreen() {
    noteTurnCall("openWaitForPlayersScreen");
    if (!presenter().openWaitForPlayersScreen()) xLog(0, "waiting for the other players\n");
    sendPlayerReadyForTurn();
}

void msgPlayerReadyForTurn(int player) {
    if (player >= 0 && player < kWaitPlayers) waitMarks().ready[player] = true;
    presenter().refreshWaitForPlayers();
    releaseWhenAllReady();
}

void msgAllPlayersReady() {
    for (bool& r : waitMarks().ready) r = false;
    // The game-over dialog's release ends the game: no check follows it.
    if (g.gameOver) return;
    // The turn's stack marks and selections begin anew here, on every
    // machine at one point of the message order: the side's turn start that
    // clears them ran on one machine only, and the next-stack search that
    // every machine runs (SelectNextStack) reads them.
    resetStackSelections();
    sendStateChecksum(ownPlayer(), int32_t(computeStateChecksum()), 0);
}

void dropPlayerFromTurnWait(int player) {
    if (player < 0 || player >= kWaitPlayers) return;
    bool* ready = waitMarks().ready;
    for (int p = player; p + 1 < kWaitPlayers; ++p) ready[p] = ready[p + 1];
    ready[kWaitPlayers - 1] = false;
    if (!presenter().waitForPlayersOnTop()) return;
    msgPlayerReadyForTurn(-1);
}

bool playerReadyForTurn(int player) { return player >= 0 && player < kWaitPlayers && waitMarks().ready[player]; }

namespace {
// 366 carries nothing: the player is the one who sent it.
void readyHandler(const GameMessage& m) {
    if (m.sender < 0 || m.sender >= playerCount() || m.sender >= kWaitPlayers) {
        xLog(0, "turn wait: a ready from player %d dropped\n", m.sender);
        return;
    }
    msgPlayerReadyForTurn(m.sender);
}
}  // namespace

void registerTurnWaitHandlers() {
    setMessageHandler(366, readyHandler);
    on<367, msgAllPlayersReady>();
    addPlayerLeftHook(dropPlayerFromTurnWait);
}

void resetTurnWait() { waitMarks() = TurnWaitState{}; }
