/*
 * Hands the turn round the sides in order and counts the turn number up at each wrap. endTurn
 * marks the side as done, makes the next side current and calls runTurnLoop, which passes over
 * computer sides until a human one is found. startSideTurn then clears the marks and status
 * messages and starts the turn timer. Nothing starts when no human side is in play.
 */
#include "game/screens/turn_loop.h"

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "game/rules/machine_context.h"
#include "game/state/turn_order.h"
#include "game/screens/status_line.h"
#include "game/screens/turn_clock.h"
#include "game/state/game_record.h"

namespace {

constexpr int kOutOfPlay = 3;
constexpr int kTurnOverText = 326;
constexpr int kTurnOverTenths = 20;

bool gEnded[kSides] = {};
bool gWaiting = false;

bool inPlay(int side) { return g.Side[side].playing && g.Side[side].control != kOutOfPlay; }
bool human(int side) { return g.Side[side].control == -1; }

// The next side in play after `side`, or -1; a side not above `side` lies
// in the next turn.
int nextSide(int side) {
    // Steps run up to kSides, so `side` itself is tried last: a side alone in play follows itself.
    for (int step = 1; step <= kSides; ++step) {
        const int s = (side + step) % kSides;
        if (inPlay(s)) return s;
    }
    return -1;
}

void startSideTurn(int side) {
    g.currentSide = int16_t(side);
    gTurnOrder.currentSide = int16_t(side);
    for (bool& e : gEnded) e = false;
    resetStatusMessages();
    resetSideStatusMessages();
    startTurnTimer();
    xLog(0, "turn %d: side %d starts\n", currentTurn(), side);
}

}  // namespace

void runTurnLoop() {
    int side = g.currentSide;
    if (side < 0 || side >= kSides || !inPlay(side)) {
        // Searching after the last side begins at side 0. The turn number is left alone here.
        side = nextSide(kSides - 1);
        if (side < 0) return;
    }
    // Computer sides pass; one whole round without a human side stops.
    for (int passes = 0; !human(side); ++passes) {
        if (passes >= kSides) return;
        const int next = nextSide(side);
        if (next < 0) return;
        // A next side not above this one means the round is complete: going from side 2 to side 0
        // on turn 5 makes it turn 6.
        if (next <= side) setCurrentTurn(currentTurn() + 1);
        side = next;
    }
    startSideTurn(side);
}

void endTurn(int announce) {
    if (turnOrderLocked()) return;
    const int side = g.currentSide;
    if (side < 0 || side >= kSides) return;
    // Stands until startSideTurn clears all marks for the next human turn.
    gEnded[side] = true;
    xLog(0, "side %d ends turn %d\n", side, currentTurn());
    const int next = nextSide(side);
    if (next < 0) return;
    if (next <= side) setCurrentTurn(currentTurn() + 1);
    // Set before runTurnLoop, which takes g.currentSide as its starting point; otherwise the side
    // that just ended would play again.
    g.currentSide = int16_t(next);
    runTurnLoop();
    // After the next turn's start, which empties the status line.
    if (announce) addStatusMessage(xTextTable.xGetText(kTurnOverText, 0), kTurnOverTenths);
}

bool ownPlayerEndedTurn() {
    const int side = g.currentSide;
    // The mark counts just on the machine whose player owns the side; elsewhere the answer is
    // false.
    return side >= 0 && side < kSides && gEnded[side] && ownPlayer() == g.Side[side].netPlayer;
}

void clearEndedTurnMarks() {
    for (bool& e : gEnded) e = false;
}

bool turnOrderLocked() { return gTurnOrder.locked != 0; }
bool waitingForPlayers() { return gWaiting; }
void setWaitingForPlayers(bool waiting) { gWaiting = waiting; }

// The turn order's lock is kept in gTurnOrder and is not touched here.
void resetTurnLoop() {
    clearEndedTurnMarks();
    gWaiting = false;
}
