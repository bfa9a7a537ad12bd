#include "game/rules/state_check.h"

#include <memory>

#include "engine/core/debug_log.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/rules/saved_game.h"
#include "game/rules/turn_stand_ins.h"
#include "game/rules/turn_loop.h"
#include "game/state/game_record.h"

namespace {

constexpr int kPlayers = kSides;

}  // namespace

// The reports of one set of check kinds, a slot a player.
struct StateCheckSet {
    bool reported[kSides] = {};
    int32_t value[kSides] = {};
};

// One machine's checks: kinds 0 and 2 share the first set, every other kind
// the second.
struct StateCheckState {
    StateCheckSet set[2];
    int kind = 1;
    // A turn start's check is open on this machine: from TurnStart to its
    // end (470).
    bool turnCheckOpen = false;
    // A player below this machine left while the check was open: the host
    // may have refused its report, which names the index it had, or the
    // report went to a host that left.
    bool resendDue = false;
};

namespace {

StateCheckState& st() {
    if (!gMachine.stateCheck) gMachine.stateCheck = std::make_shared<StateCheckState>();
    return *gMachine.stateCheck;
}

StateCheckSet& current() {
    StateCheckState& s = st();
    return s.set[s.kind == 0 || s.kind == 2 ? 0 : 1];
}

// A player (1 and up) whose human side is out of play cannot report.
bool outOfPlay(int player) {
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && g.Side[s].control == -1 && g.Side[s].netPlayer == player)
            return !g.Side[s].playing;
    return false;
}

void compareOnHost() {
    if (ownPlayer() != 0) return;
    StateCheckSet& c = current();
    const int players = playerCount() < kPlayers ? playerCount() : kPlayers;
    for (int p = 1; p < players; ++p)
        if (!c.reported[p] && outOfPlay(p)) {
            c.reported[p] = true;
            c.value[p] = c.value[0];
        }
    for (int p = 0; p < players; ++p)
        if (!c.reported[p]) return;
    for (int p = 1; p < players; ++p)
        if (c.value[p] != c.value[0])
            xLog(0, "state check %d: player %d has %08X, the host %08X\n", st().kind, p, unsigned(c.value[p]),
                 unsigned(c.value[0]));
    // Marked done before the send: 470 is applied inside it.
    for (bool& r : c.reported) r = false;
    sendTransferProgress();
}

}  // namespace

void msgStateChecksum(int player, int32_t checksum, int kind) {
    StateCheckState& s = st();
    // A turn start's report with no check open on the host belongs to one
    // that has ended (a report sent again under a new index after the first
    // one counted) or to a TurnStart this host never had: marked, it would
    // be taken for a check under way at the next turn's end.
    if (kind == 1 && player > 0 && ownPlayer() == 0 && !s.turnCheckOpen) {
        xLog(0, "state check: a late report of player %d ignored\n", player);
        return;
    }
    if (kind != -1) s.kind = kind;
    StateCheckSet& c = current();
    if (player >= 0 && player < kPlayers) {
        c.reported[player] = true;
        c.value[player] = checksum;
    }
    compareOnHost();
}

void msgTransferProgress() {
    presenter().closeEveryPopup();
    StateCheckState& s = st();
    current() = StateCheckSet{};
    if (s.kind == 1) s.turnCheckOpen = s.resendDue = false;
    if (s.kind == 0) {
        autoSaveTurn();
        startTurnTimer(0);
    } else if (s.kind == 1) {
        requestTurnLoopRun(1);
    }
}

void dropPlayerFromChecksum(int player) {
    if (player < 0 || player >= kPlayers) return;
    for (StateCheckSet& c : st().set) {
        for (int p = player; p + 1 < kPlayers; ++p) {
            c.reported[p] = c.reported[p + 1];
            c.value[p] = c.value[p + 1];
        }
        c.reported[kPlayers - 1] = false;
        c.value[kPlayers - 1] = 0;
    }
    // This machine's index moved down with the others above the leaver.
    StateCheckState& s = st();
    if (s.turnCheckOpen && player <= ownPlayer()) s.resendDue = true;
    // Only a check under way is compared again.
    bool any = false;
    for (bool r : current().reported) any = any || r;
    if (any) msgStateChecksum(-1, 0, -1);
}

void reportTurnStartChecksum() {
    st().resendDue = false;
    sendStateChecksum(ownPlayer(), int32_t(computeStateChecksum()), 1);
}

void resendTurnStartChecksum() {
    StateCheckState& s = st();
    if (!s.resendDue) return;
    s.resendDue = false;
    if (!s.turnCheckOpen) return;
    // Computed again: the leave changed the sides here after the turn
    // started, where the host had it before.
    xLog(0, "state check: the turn start's checksum again as player %d\n", ownPlayer());
    sendStateChecksum(ownPlayer(), int32_t(computeStateChecksum()), 1);
}

void beginTurnStartCheck() {
    StateCheckState& s = st();
    s.kind = 1;
    s.turnCheckOpen = true;
    s.set[1] = StateCheckSet{};
}

bool turnStartCheckUnderWay() {
    StateCheckState& s = st();
    if (s.kind != 1) return false;
    for (bool r : s.set[1].reported)
        if (r) return true;
    return false;
}

bool turnStartCheckAwaits(int player) {
    return turnStartCheckUnderWay() && player >= 0 && player < kPlayers && !st().set[1].reported[player];
}

bool checksumReported(int player) { return player >= 0 && player < kPlayers && current().reported[player]; }

void resetStateCheck() { st() = StateCheckState{}; }
