#include "game/rules/turn_loop.h"

#include <memory>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/pump.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/email_tally.h"
#include "game/rules/email_turn.h"
#include "game/rules/game_end.h"
#include "game/state/program_state.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/state_check.h"
#include "game/state/turn_seed.h"
#include "game/rules/saved_game.h"
#include "game/rules/session_events.h"
#include "game/rules/turn_calls.h"
#include "game/rules/turn_wait.h"
#include "game/state/battle_reports.h"
#include "game/state/army_table.h"
#include "game/state/fog.h"
#include "game/state/game_log.h"
#include "game/state/game_record.h"
#include "game/state/save_header.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

// One machine's state of the loop (in its machine context).
struct TurnLoopState {
    bool ended[kSides] = {};  // by network player index
    bool waiting = false;
    bool runPending = false;
    bool running = false;  // the loop runs: a request waits for it to stop
    // This machine asked the host to end its turn and no turn has started
    // since; the request is sent again now and then (a host that left, or
    // one that took over, may not have had it).
    bool endRequested = false;
    uint32_t lastRequestMs = 0;
    // The e-mail hand-over to this side could not be written: the turn
    // order stays locked and End Turn tries it again (-1 none).
    int handOverSide = -1;
};

namespace {

constexpr int kHuman = -1;
constexpr int kTurnOverText = 326;
constexpr int kTurnStartCue = 14;
constexpr int kStrategicRedraw = 22;
constexpr int kMarks = kSides;
constexpr uint32_t kRequestAgainMs = 3000;

TurnLoopState& st() {
    if (!gMachine.turnLoop) gMachine.turnLoop = std::make_shared<TurnLoopState>();
    return *gMachine.turnLoop;
}

bool valid(int side) { return side >= 0 && side < kSides; }
bool present(int side) { return valid(side) && g.Side[side].present; }
bool playing(int side) { return valid(side) && g.Side[side].playing; }
bool human(int side) { return valid(side) && g.Side[side].control == kHuman; }
bool emailGame() { return (g.Options.byte[3] & 0x01) != 0; }
bool mainScreenOnTop() { return presenter().topScreenNumber() == kMainGameScreen; }

// The first side (0-7) that is present, human and played by `player`.
int firstHumanSideOf(int player) {
    for (int s = 0; s < kSides; ++s)
        if (present(s) && human(s) && g.Side[s].netPlayer == player) return s;
    return -1;
}

// The view of the side about to play: its fog, the maps redrawn (afresh
// when the view changed under fog or the hidden map).
void showSideView(int side, bool centre) {
    const int before = viewMode();
    computeViewMode();
    recomputeFog(side);
    applyFogBits(side, fogOn());
    if (!mainScreenOnTop()) return;
    presenter().showSideView(side, centre, viewMode() != before && (fogOn() || hiddenMapOn()));
}

// The loop stops at human side s.
int stopAtHumanSide(int s) {
    if (emailGame() && (!gTurnOrder.humanHasStarted || s != g.viewingSide)) {
        if (handOverEmailTurn(s)) {
            st().handOverSide = -1;
        } else {
            st().handOverSide = s;
            TurnOrder::setLocked(1);
            presenter().refreshTurnPanels(true);
        }
        return 1;
    }
    if (!TurnOrder::isLocked()) {
        presenter().refreshTurnPanels(true);
        showSideView(s, true);
        // Until the banner has a screen it closes at once: the game log gets
        // the turn's lines and the side's turn starts.
        if (!presenter().openTurnBannerScreen()) {
            gGameLog.writeTurn(int16_t(currentTurn()));
            xLog(0, "turn %d: side %d starts\n", currentTurn(), TurnOrder::getCurrentSide());
            startSideTurn(0);
        }
        return 1;
    }
    st().waiting = true;
    // The start ends, after its dialogs, in the wait for the players.
    startSideTurn(0);
    return 1;
}

// A computer side's turn, played in place.
void playComputerSide(int s) {
    presenter().refreshTurnPanels(false);
    showSideView(s, false);
    doComputerTurn();
}

}  // namespace

namespace {
TurnChangeHook gTurnChangeHook = nullptr;
}

void setTurnChangeHook(TurnChangeHook hook) { gTurnChangeHook = hook; }

int runTurnLoop() {
    TurnLoopState& state = st();
    struct Running {
        bool& flag;
        bool was;
        explicit Running(bool& f) : flag(f), was(f) { flag = true; }
        ~Running() { flag = was; }
    } running(state.running);
    for (;;) {
        // Every pass lets the machine breathe: timers tick, messages arrive,
        // and a quit ends the loop.
        if (xQuitPending()) return 0;
        // A game that is over goes no further (a side's turn start may have
        // ended it).
        if (g.gameOver) return 0;
        int s = gTurnOrder.currentSide;
        if (state.waiting && playing(s) && (human(s) || playerCount() == 1)) return 0;
        int humans = 0;
        for (int k = 0; k < kSides; ++k) humans += present(k) && playing(k) && human(k);
        if (state.waiting && humans == 0 && playerCount() > 1) return 0;

        if (TurnOrder::eliminateSides()) presenter().refreshTurnPanels(false);
        if (gSaveHeader.gameType == kGameCampaign && humans == 0) {
            openCampaignPage(6);
            return 0;
        }
        const int turnBefore = currentTurn();
        TurnOrder::advance();
        if (gTurnChangeHook && currentTurn() != turnBefore) gTurnChangeHook(currentTurn());
        if (TurnOrder::checkGameEnd()) {
            bool anyPlaying = false;
            for (int k = 0; k < kSides; ++k) anyPlaying = anyPlaying || playing(k);
            if (anyPlaying) checkGameEnd();
            return 0;
        }
        checkSurrenderConditions();
        // A machine the others left saves each turn as the network game did
        // (its checks, which saved them, are gone), and its player hears
        // that the game goes on here alone.
        if (currentTurn() != turnBefore && gMachine.playsOnAlone) autoSaveTurn();
        tellAloneIfDue();

        s = gTurnOrder.currentSide;
        if (TurnOrder::isLocked()) {
            if (!valid(s) && playerCount() > 1)
                for (int k = 0; k < kSides && !valid(s); ++k)
                    if (present(k) && !playing(k) && human(k) && g.Side[k].netPlayer == ownPlayer()) s = k;
            // Locked with no side of this machine to wait at: nothing to do.
            if (!valid(s)) return 0;
            return stopAtHumanSide(s);
        }
        if (!valid(s)) return 0;
        if (playing(s)) {
            if (human(s)) return stopAtHumanSide(s);
            playComputerSide(s);
            if (checkNoHumanLeft()) return 1;
            continue;
        }
        if (human(s) && playerCount() > 1) return stopAtHumanSide(s);
    }
}

void endTurn(int announce) {
    if (const int s = emailHandOverPending(); s >= 0) {
        stopAtHumanSide(s);
        return;
    }
    TurnOrder::setLocked(1);
    const int side = g.currentSide;
    xLog(0, "side %d ends turn %d\n", side, currentTurn());
    if (playerCount() > 1) {
        if (valid(side)) {
            st().endRequested = true;
            st().lastRequestMs = xGetMs();
            sendRequestEndTurn(side);
        }
        presenter().redrawStatusPanel(true);
        presenter().refreshTurnPanels(false);
        return;
    }
    if (valid(side)) {
        markVisibleAsExplored(side);
        clearSideBattleReports(side);
    }
    if (announce) presenter().addStatusMessage(xTextTable.xGetText(kTurnOverText, 0), 20);
    if (emailGame() && humanSidesChanged()) updateResultsFile(g.EmailGame, side, kTallyChanges);
    finishEndTurn();
}

void finishEndTurn() {
    const int side = gTurnOrder.currentSide;
    if (valid(side)) msgDeselectStack(side);
    runTurnLoop();
}

void msgPlayerEndsTurn(int player, int namedSide) {
    TurnLoopState& state = st();
    if (player >= 0 && turnStartCheckUnderWay()) {
        // A request sent again after the turn started: its player missed
        // TurnStart (a host change dropped it), so the host sends it again.
        if (ownPlayer() == 0 && turnStartCheckAwaits(player)) sendTurnStartAgain();
        return;
    }
    if (player >= 0 && playerCount() > 1 && turnStartTaken()) {
        // A request answered after this turn's start check ended: from a
        // player that never had this TurnStart (a host that left sent it to
        // others only, and the check ended without its report), which the
        // host sends again with the turn's seed; else one its player sent
        // again before TurnStart reached it, which, taken, would mark the
        // player ended in the next turn before it played it. (Every machine
        // has this turn's TurnStart and the release of its wait at one point
        // of the host's messages.)
        if (ownPlayer() == 0 && !turnStartReported(player)) {
            xLog(0, "turn %d: player %d never had this turn's start; TurnStart again\n", currentTurn(), player);
            sendTurnStartAgain();
            return;
        }
        xLog(0, "turn %d: player %d's request to end the last turn again; ignored\n", currentTurn(), player);
        return;
    }
    if (player >= 0) {
        // The end of a player whose leave came here first (the leave comes
        // apart from the host's messages): its index now names another
        // player, or none, and the side it names went to the computer this
        // turn. The side's end is taken as it was where the end came before
        // the leave; no player is marked.
        const bool leaverEnd = namedSide >= 0 && namedSide < 8 && (gMachine.handedOverThisTurn >> namedSide & 1u) &&
                               firstHumanSideOf(player) != namedSide;
        const int side = leaverEnd ? namedSide : firstHumanSideOf(player);
        if (leaverEnd) {
            xLog(0, "turn %d: the end of side %d, whose player left, came after the leave\n", currentTurn(), side);
            TurnOrder::setSidesPlayedAsHuman(uint8_t(TurnOrder::sidesPlayedAsHuman() | 1u << side));
        }
        if (side >= 0) {
            for (int a = 1; a < g.nArmy && a < kArmySlots; ++a)
                if (g.Army[a].inUse() && g.Army[a].owner() == side) g.Army[a].setVisited(false);
            clearLoneGroupIds(side);
            if (side < 8) gMachine.endedSides = uint8_t(gMachine.endedSides | 1u << side);
        }
        if (leaverEnd) return;
        if (player < kMarks) state.ended[player] = true;
        if (player == ownPlayer()) {
            presenter().addStatusMessage(xTextTable.xGetText(kTurnOverText, 0), 40);
            presenter().addStatusMessage(xTextTable.xGetText(kTurnOverText, 1), 50);
        }
    }
    if (ownPlayer() != 0) return;
    // Every player with a human side in play must have ended; a game whose
    // players have none left in play has no turn to start here.
    bool someone = false;
    for (int p = 0; p < playerCount() && p < kMarks; ++p) {
        const int side = firstHumanSideOf(p);
        if (side < 0 || !playing(side)) continue;
        if (!state.ended[p]) return;
        someone = true;
    }
    if (someone) sendTurnStart();
}

void msgTurnStart(int32_t value) {
    // A repeat for a player that missed it (a request to end the turn that
    // crossed it, or a host change): a machine whose check of this turn
    // start is still open has it already, and applied twice it would start
    // the check anew and drop the reports already in.
    if (turnStartCheckOpen()) {
        // A repeat carries the turn's own seed. Another seed comes from a
        // new host that never had the TurnStart of the host that left (this
        // machine's report of it showed the new host that its player had
        // ended the turn): the new host's start replaces it here, so that
        // every machine plays the turn on the same seed.
        if (value == g.turnSeed || ownPlayer() == 0) {
            xLog(0, "turn %d: a repeated TurnStart ignored\n", currentTurn());
            return;
        }
        xLog(0, "turn %d: the new host's TurnStart replaces the one of the host that left\n", currentTurn());
    } else if (turnStartTaken() && value == g.turnSeed) {
        // The host's repeat for a player that never had it, reaching a
        // machine whose check of it has ended already.
        xLog(0, "turn %d: a repeated TurnStart ignored\n", currentTurn());
        return;
    }
    endCheckBeforeTurnStart();
    // A second TurnStart of this turn comes from a new host that never had
    // the first: the leave came before its TurnStart there, and the side of
    // the player who left plays this turn as the computer's, here too.
    if (gMachine.humanSidesPlayed) TurnOrder::setSidesPlayedAsHuman(0);
    gMachine.humanSidesPlayed = true;
    setTurnSeed(value);
    turnWaitTurnStarted();
    presenter().playSoundCue(kTurnStartCue, 0);
    const int side = g.currentSide;
    if (presenter().endDestinationDrag() && valid(side)) setStackDestination(side, -1, -1);
    if (valid(side)) {
        msgDeselectStack(side);
        markVisibleAsExplored(side);
        clearSideBattleReports(side);
    }
    presenter().addStatusMessage(xTextTable.xGetText(kTurnOverText, 0), 20);
    clearEndedTurnMarks();
    st().waiting = false;
    st().endRequested = false;
    presenter().closeEveryPopup();
    beginTurnStartCheck();
    reportTurnStartChecksum();
}

void requestTurnLoopRun(int flag) { st().runPending = flag != 0; }

bool turnLoopRunDue() { return st().runPending || st().running; }

bool takeTurnStartReportAsEnd(int player) {
    if (ownPlayer() != 0 || player <= 0 || player >= playerCount() || player >= kMarks) return false;
    if (turnStartCheckOpen() || !turnReleased()) return false;
    const int side = firstHumanSideOf(player);
    if (side < 0 || !playing(side)) return false;
    if (st().ended[player]) return true;
    xLog(0, "turn %d: player %d reports a turn start this host never had; its end of the turn is taken\n",
         currentTurn(), player);
    sendPlayerEndsTurn(side, player);
    return true;
}

bool takeTurnLoopRun() {
    TurnLoopState& state = st();
    if (state.running) return false;
    const bool due = state.runPending;
    state.runPending = false;
    return due;
}

void dropEndedPlayer(int player) {
    if (!presenter().mainScreenOpen() || player < 0 || player >= kMarks) return;
    bool* ended = st().ended;
    for (int p = player; p + 1 < kMarks; ++p) ended[p] = ended[p + 1];
    ended[kMarks - 1] = false;
    msgPlayerEndsTurn(-1);
}

void playOnAlone() {
    TurnLoopState& state = st();
    if (playerCount() > 1 || !presenter().mainScreenOpen()) return;
    if (state.endRequested && ownPlayer() == 0) {
        // Its end of the turn went to machines that are gone, and with no
        // side of a player in play (this machine watches the computer
        // sides, or its own side is out) no end marks the turn over: this
        // machine starts the next turn itself, as a host whose every player
        // has ended. Its check ends here at once and the loop runs at the
        // next tick.
        xLog(0, "turn %d: alone, this machine starts the next turn itself\n", currentTurn());
        sendTurnStart();
    }
    // Nobody else is waited for: an end of the turn from now on runs the
    // loop at once, as on one machine.
    state.waiting = false;
}

void repeatEndTurnRequest(int) {
    TurnLoopState& state = st();
    // Also once every other machine has left: the request went to a host
    // that is gone, and this machine, host now, answers it itself.
    if (!state.endRequested || !valid(g.currentSide)) return;
    state.lastRequestMs = xGetMs();
    sendRequestEndTurn(g.currentSide);
}

void turnLoopTick() {
    if (!st().running) tellAloneIfDue();
    resendTurnStartChecksum();
    resendReadyForTurn();
    const TurnLoopState& state = st();
    takePendingRelease();
    if (state.endRequested && int32_t(xGetMs() - state.lastRequestMs) >= int32_t(kRequestAgainMs))
        repeatEndTurnRequest(-1);
}

bool checkNoHumanLeft() {
    // A close request ends the computer sides' play at once.
    xPumpMessage(0);
    if (xQuitPending()) return true;
    if (ownPlayer() != 0) return false;
    for (int s = 0; s < kSides; ++s)
        if (playing(s) && human(s)) return false;
    // In a game on one machine a key pressed while the computer sides play
    // on alone opens the roster, where a player may take a side over; what
    // else waited for the page is of no use to it now.
    if (playerCount() > 1) return false;
    bool key = false;
    while (xcEvent* ev = xGetEvent()) key = key || ev->type == xEV_KEY;
    return key && presenter().openGameOverRosterScreen();
}

void onGameEnd() {}

bool playerEndedTurn(int player) { return player >= 0 && player < kMarks && st().ended[player]; }
bool ownPlayerEndedTurn() { return playerEndedTurn(ownPlayer()); }

void clearEndedTurnMarks() {
    for (bool& e : st().ended) e = false;
}

bool turnOrderLocked() { return gTurnOrder.locked != 0; }
bool waitingForPlayers() { return st().waiting; }
void setWaitingForPlayers(bool waiting) { st().waiting = waiting; }

void resetTurnLoop() { st() = TurnLoopState{}; }

int emailHandOverPending() {
    const int s = st().handOverSide;
    if (s < 0 || !emailGame() || s != gTurnOrder.currentSide) return -1;
    return s;
}
