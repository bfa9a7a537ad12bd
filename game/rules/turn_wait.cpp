#include "game/rules/turn_wait.h"

#include <memory>

#include "engine/core/debug_log.h"
#include "engine/core/timer.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/rules/stack_selection.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_calls.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"

struct TurnWaitState {
    bool ready[kSides] = {};  // by network player index
    // This machine said it is ready and no release has come since.
    bool waiting = false;
    // The release was taken here since the last TurnStart (a turn's start
    // has one; the turn's number moves on at each machine's own loop, so it
    // cannot tell one wait from the next).
    bool released = false;
    // The host left while this machine waited: its ready, which went to that
    // host (or came back through it), goes to the new one.
    bool readyAgainDue = false;
    // Until the release comes, every kAgainMs (the first may reach the new
    // host before the leave does there); when it went last.
    uint32_t lastAgainMs = 0;
    // The host applies its own release, inside its sending.
    bool releasing = false;
    // A release came before this machine reached the point of the turn
    // where every machine takes it (its own wait, or, with no side of its
    // own in play, the end of its turn loop's run): taken there, so that its
    // check report is of the state every machine reports.
    bool releasePending = false;
    // TurnStart came and no release since: the turn's start is through here.
    bool started = false;
};

namespace {

constexpr int kWaitPlayers = kSides;
// A ready sent again after the host left, until the release comes.
constexpr uint32_t kAgainMs = 3000;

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

void sendRelease() {
    waitMarks().releasing = true;
    sendAllPlayersReady();
    waitMarks().releasing = false;
}

// This turn's release was taken here and this machine waits for no other.
bool releasedThisTurn() {
    const TurnWaitState& w = waitMarks();
    return !g.gameOver && !w.waiting && w.released;
}

void releaseWhenAllReady() {
    if (ownPlayer() != 0) return;
    const TurnWaitState& w = waitMarks();
    const int players = playerCount() < kWaitPlayers ? playerCount() : kWaitPlayers;
    for (int p = 0; p < players; ++p) {
        const int side = waitingSideOf(p);
        if (side >= 0 && g.Side[side].playing && !w.ready[p]) return;
    }
    sendRelease();
}

}  // namespace

// Whether this machine has a human side in play, which waits at its turn's
// start for the release.
bool ownSideWaits() {
    const int side = waitingSideOf(ownPlayer());
    return side >= 0 && g.Side[side].playing;
}

void openWaitForPlayersScreen() {
    noteTurnCall("openWaitForPlayersScreen");
    if (!presenter().openWaitForPlayersScreen()) xLog(0, "waiting for the other players\n");
    TurnWaitState& w = waitMarks();
    w.waiting = true;
    w.readyAgainDue = false;
    if (w.releasePending) {
        w.releasePending = false;
        xLog(0, "turn wait: the release that came early is taken here\n");
        msgAllPlayersReady();
        return;
    }
    sendPlayerReadyForTurn();
}

void takePendingRelease() {
    TurnWaitState& w = waitMarks();
    if (!w.releasePending || ownSideWaits() || turnLoopRunDue()) return;
    w.releasePending = false;
    xLog(0, "turn wait: the release that came early is taken after the turn loop's run\n");
    msgAllPlayersReady();
}

bool turnReleased() { return waitMarks().released || waitMarks().releasePending; }

void msgPlayerReadyForTurn(int player) {
    // A ready after the host released this turn: its machine missed the
    // release (sent by a host that left before it reached every machine),
    // which goes out again; a machine that has it ignores it.
    if (player >= 0 && player != ownPlayer() && ownPlayer() == 0 && releasedThisTurn()) {
        xLog(0, "turn wait: player %d is ready after the release; the release again\n", player);
        sendAllPlayersReady();
        return;
    }
    if (player >= 0 && player < kWaitPlayers) waitMarks().ready[player] = true;
    presenter().refreshWaitForPlayers();
    releaseWhenAllReady();
}

void msgAllPlayersReadyReceived() {
    TurnWaitState& w = waitMarks();
    if (!w.releasing && releasedThisTurn()) {
        xLog(0, "turn wait: the turn's release again, taken already; ignored\n");
        return;
    }
    // A client takes the release at its own wait (a machine whose side
    // waits is released only once it said it is ready there), or, with no
    // side in play, once its turn loop has run to where the others wait:
    // a release that comes before (the host has the others' readies and
    // waits for no side of this machine, or the loop's run is still due
    // here) waits for that point.
    if (!w.releasing && !g.gameOver && ownPlayer() != 0 && !w.waiting &&
        (ownSideWaits() || turnLoopRunDue())) {
        if (!w.releasePending) xLog(0, "turn wait: a release before this machine's wait is kept for it\n");
        w.releasePending = true;
        return;
    }
    msgAllPlayersReady();
}

void resendReadyForTurn() {
    TurnWaitState& w = waitMarks();
    if (!w.readyAgainDue || !w.waiting) return;
    if (w.lastAgainMs != 0 && int32_t(xGetMs() - w.lastAgainMs) < int32_t(kAgainMs)) return;
    w.lastAgainMs = xGetMs();
    if (w.lastAgainMs == 0) w.lastAgainMs = 1;
    xLog(0, "turn wait: ready again, as player %d\n", ownPlayer());
    sendPlayerReadyForTurn();
}

void msgAllPlayersReady() {
    TurnWaitState& w = waitMarks();
    w.releasePending = false;
    w.started = false;
    w.waiting = false;
    w.readyAgainDue = false;
    w.released = true;
    for (bool& r : w.ready) r = false;
    // The game-over dialog's release ends the game: no check follows it.
    if (g.gameOver) return;
    // The turn's stack marks and selections begin anew here, on every
    // machine at one point of the message order: the side's turn start that
    // clears them ran on one machine only, and the next-stack search that
    // every machine runs (SelectNextStack) reads them.
    resetStackSelections();
    reportOwnChecksum(0);
}

void turnWaitTurnStarted() {
    waitMarks().released = false;
    waitMarks().started = true;
}

bool turnStartTaken() {
    const TurnWaitState& w = waitMarks();
    return w.started && !w.released && !w.releasePending;
}

void dropPlayerFromTurnWait(int player) {
    if (player < 0 || player >= kWaitPlayers) return;
    bool* ready = waitMarks().ready;
    for (int p = player; p + 1 < kWaitPlayers; ++p) ready[p] = ready[p + 1];
    ready[kWaitPlayers - 1] = false;
    if (player == 0 && waitMarks().waiting) {
        waitMarks().readyAgainDue = true;
        waitMarks().lastAgainMs = 0;
    }
    // The host checks again while its wait is shown, and while this machine
    // waits for the release under another popup: left alone, it releases
    // itself.
    if (!presenter().waitForPlayersOnTop() && !waitMarks().waiting) return;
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
    on<367, msgAllPlayersReadyReceived>();
    addPlayerLeftHook(dropPlayerFromTurnWait);
}

void resetTurnWait() { waitMarks() = TurnWaitState{}; }
