// The turn loop's hooks the main screen calls, in their least form until the
// turn loop is built: on one machine computer sides pass, and the loop stops
// at the next human side and starts its turn; no banner opens.
#pragma once

// Runs the turn loop from the current side: computer sides pass; stops at
// the first human side, whose turn starts.
void runTurnLoop();
// Ends the current side's turn and runs the loop on; `announce` puts text
// 326 on the status line. Nothing while the turn order is locked.
void endTurn(int announce);
// Whether this machine's player has ended the current turn.
bool ownPlayerEndedTurn();
// Clears the ended-turn marks of every side.
void clearEndedTurnMarks();
// Whether the turn order is locked (a move or battle is being applied).
bool turnOrderLocked();
// Whether the game waits for other players to join or answer.
bool waitingForPlayers();
void setWaitingForPlayers(bool waiting);
// Forgets the loop's state (a new game, tests).
void resetTurnLoop();
