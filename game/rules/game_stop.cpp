#include "game/rules/game_stop.h"

#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/pump.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"

namespace {

GameStopHook gStopHook = nullptr;

// Whether every other machine has acknowledged all this machine sent.
bool everythingHeard() {
    xcNetSession& s = gameSession();
    return s.playerCount <= 1 || s.xLink().xFreeWindowEntries() >= kLinkWindow;
}

// Whether this machine may leave: every other machine has heard all it
// sent, and the host is the last to go (a machine still waiting on its own
// stop would take the place of a host that left before it).
bool mayLeave() {
    xcNetSession& s = gameSession();
    const bool othersGone = s.playerCount <= 1 || ownPlayer() != 0 || !s.transport;
    return everythingHeard() && othersGone;
}

// The stop went out to every machine: the link sends it again every few
// seconds to a machine that has not acknowledged it. This machine stays in
// the session until each has (the host until every other machine has left
// too), or until kStopHeardMs have passed (twice that on the host; a
// machine that hears nothing more is put out by its own session in the
// end).
void awaitStopHeard() {
    const uint32_t since = xGetMs();
    // Each other machine leaves within its own wait, which may begin after
    // the host's (it hears the stop from the host, or shows its notice
    // later): the host waits twice as long for them.
    const uint32_t bound = ownPlayer() == 0 ? 2 * kStopHeardMs : kStopHeardMs;
    while (!mayLeave() && int32_t(xGetMs() - since) < int32_t(bound) && !xQuitPending()) {
        if (gMachine.pump) gMachine.pump();
        else xPumpMessage(0);
    }
    if (!everythingHeard()) xLog(0, "game: not every machine acknowledged the stop\n");
    else if (!mayLeave()) xLog(0, "game: the host leaves before every other machine has left\n");
}

// The game stops here: said once, heard by every machine, told to the
// harness, and left. The text is a copy: the text table's buffers are
// reused by whatever is fetched while the machine leaves.
void stopHere(int player) {
    if (gMachine.stoppedApart) return;
    gMachine.stoppedApart = true;
    xLog(0, "game: the machines no longer agree (player %d); the game stops\n", player);
    const std::string text = xTextTable.xGetText(kGameStopText, 0);
    presenter().closeEveryPopup();
    presenter().openNoticeScreen("", text.c_str());
    awaitStopHeard();
    presenter().leaveAndQuit();
    if (gStopHook) gStopHook(text.c_str());
}

void gameStopsHandler(const GameMessage& m) {
    int player = int16_t(m.payload[0] | m.payload[1] << 8);
    // A client speaks for itself alone: its stop is its own, whatever number
    // it gave itself (a leave since it sent the stop renumbers the players
    // after the one that left, so its number may be a place it no longer
    // holds; a client can stop the game by naming itself in any case).
    if (m.sender != 0 && m.sender != player) {
        xLog(0, "game: player %d's word that player %d is apart taken as its own\n", m.sender, player);
        player = m.sender;
    }
    // The host passes a client's stop on as its own, so that a machine that
    // missed the client's hears it from the host.
    if (ownPlayer() == 0 && m.sender != 0) {
        stopGameApart(player);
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

void tellSessionLost(const std::string& text) {
    xLog(0, "game: the game goes on here alone (%s)\n", text.c_str());
    const std::string title = xTextTable.xGetText(kGameStopText, kAloneTitle);
    presenter().openNoticeScreen(title.c_str(), text.c_str());
}

void registerGameStopHandler() { setMessageHandler(475, gameStopsHandler); }
