// The turn loop of the main game screen: it advances the turn order side by
// side, plays every computer side in place (`doComputerTurn`) and stops at
// this machine's next human side with the turn banner. Ending a turn runs
// the loop again at once on one machine; in a network game it asks the host
// (RequestEndTurn, 365), which marks each player that ended (PlayerEndsTurn,
// 488) and, once every player with a human side in play has ended, starts
// the next turn on every machine (TurnStart, 315). After TurnStart the
// machines compare their checksums (469, 470); when the check is over the
// loop runs again at the main screen's next tick.
//
// Contract: the state here (the ended marks of the network players, the
// waiting-for-players flag, the pending run) is one machine's and lives in
// its machine context, so machines swapped in one process keep their own.
// Only the host sends 488 and 315; the catalogue refuses them from anyone
// else. Every loop here pumps between computer turns and ends on a pending
// quit.
#pragma once
#include <cstdint>

// Runs the loop from the current side until it stops: 1 when it stopped at
// a human side (or handed an e-mail turn over, or the computer sides gave
// way to the game-over roster), 0 when it stopped without one (waiting for
// the other machines, the game's end, a campaign's end, a pending quit).
int runTurnLoop();
// Ends the current side's turn; `announce` puts text 326 on the status line
// in a game on one machine.
void endTurn(int announce);
// Deselects the turn order's side's stack and runs the loop.
void finishEndTurn();
// Handler of PlayerEndsTurn (488): `player` has ended its turn; -1 only
// re-checks (a player left). `namedSide` is the side the message names
// (-1: none).
void msgPlayerEndsTurn(int player, int namedSide = -1);
// Handler of TurnStart (315) on every machine: takes the host's turn seed,
// closes the turn and sends this machine's checksum.
void msgTurnStart(int32_t value);
// Asks the main screen's next tick to run the loop (the checksum exchange
// after TurnStart is over); 0 withdraws the request.
void requestTurnLoopRun(int flag);
// The main screen's tick takes the request: true once per request.
bool takeTurnLoopRun();
// Whether a run of the loop is asked for or under way.
bool turnLoopRunDue();
// The host has a report of a turn start's check from `player` while its own
// turn goes on (it never had that TurnStart: the host that sent it left
// first): the player ended its turn, which the host tells every machine
// (PlayerEndsTurn, 488) unless it knows it already. False when the report
// says nothing of the kind (no such turn here, or the player has no side in
// play to end).
bool takeTurnStartReportAsEnd(int player);
// A network player left: the marks of the players above it move down.
void dropEndedPlayer(int player);
// The last step of a leave that left this machine alone (the session holds
// it only): a turn it had asked to end starts the next turn here at once
// (TurnStart, as the host of one), and nothing waits for other machines
// any more, so the game goes on as a game on one machine.
void playOnAlone();
// While this machine waits for the turn to start after asking to end it:
// the request again, at once (a player left) or every 3 seconds (the main
// screen's tick). A request the host had is only marked again; one from a
// player who missed TurnStart while the machines checked makes the host
// send TurnStart again.
void repeatEndTurnRequest(int player);
// The main screen's tick, and the players wait's: the repeats above, and
// what went to a host that left (the turn check's report, the wait's
// ready) again to the new host.
void turnLoopTick();
// After a computer turn: pumps once (timers tick, a quit ends the loop);
// then, with no human side left in play in a game on one machine, a key
// pressed meanwhile opens the roster of sides. True when it gave way to the
// roster (or a quit is pending), which ends the loop.
bool checkNoHumanLeft();
// The game-end code of the rules calls it when a game ends; the loop itself
// has nothing to do then (the game-over flag stops it).
void onGameEnd();

// Whether network player `player` has ended the current turn.
bool playerEndedTurn(int player);
// Whether this machine's player has ended the current turn.
bool ownPlayerEndedTurn();
// Clears the ended marks of every player.
void clearEndedTurnMarks();
// Whether the turn order is locked (a turn is ending, or this machine
// waits for the others).
bool turnOrderLocked();
// The waiting-for-players flag: set when this machine's human side waits
// for the other machines, cleared when the next turn starts.
bool waitingForPlayers();
void setWaitingForPlayers(bool waiting);
// Forgets the loop's state (a new game, tests).
void resetTurnLoop();
// The side whose e-mail hand-over could not be written and waits for End
// Turn to try again, else -1.
int emailHandOverPending();

// Called when the loop has changed to a new turn, before the turn's first
// side plays (the play harness saves and loads the game there); null for
// none.
using TurnChangeHook = void (*)(int turn);
void setTurnChangeHook(TurnChangeHook hook);
