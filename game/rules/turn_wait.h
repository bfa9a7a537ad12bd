// The wait for the players at the start of a network turn. Once a
// machine's own turn start is through (its dialogs closed), it shows the
// wait (popup 12) and tells everybody it is ready (PlayerReadyForTurn,
// 366). Every machine marks the ready players; the host, once every player
// with a human side in play is ready, releases everybody (AllPlayersReady,
// 367), on which every machine clears the marks and reports its state
// checksum for the turn's check (StateChecksum, kind 0: game/rules/state_check),
// whose end closes the wait, saves the turn and starts the turn clock.
#pragma once

// Opens the wait (through the presenter) and sends 366: the end of a
// turn's start, reached once a turn.
void openWaitForPlayersScreen();
// Handler of 366: `player` is ready (-1: nobody new, the host checks again).
void msgPlayerReadyForTurn(int player);
// The release (367): the marks are cleared and the turn's check begins.
void msgAllPlayersReady();
// Handler of 367: the release, unless this turn's was taken here already
// and this machine waits for no other (a new host sends the release again
// for a machine that missed the one of a host that left).
void msgAllPlayersReadyReceived();
// TurnStart came: the next wait's release is still to come.
void turnWaitTurnStarted();
// Whether this turn's release was taken here since the last TurnStart (the
// players play their sides' turns; a request to end the turn is of this
// turn only then).
bool turnReleased();
// Whether TurnStart came here and no release since (a TurnStart with the
// turn's seed then is a repeat, and a request to end the turn is of the
// turn before).
bool turnStartTaken();
// A release kept for this machine's point of the turn, taken now when this
// machine has no side in play to wait at and no run of its turn loop is due
// (the turn loop's tick).
void takePendingRelease();
// When the host left while this machine waited, its ready goes again, to
// the new host (the main screen's tick; not from inside the leave).
void resendReadyForTurn();
// A network player left during the wait: the marks above it move down and
// the host checks again.
void dropPlayerFromTurnWait(int player);

// Whether `player` has reported ready in this turn's wait (screens, tests).
bool playerReadyForTurn(int player);
// Registers 366, 367 and the player-left step.
void registerTurnWaitHandlers();
// Back to no marks (a new game, tests).
void resetTurnWait();
