// The turn of a computer side, played in place by the turn loop: the
// ordinary start of the side's turn, then the computer player's steps in
// order, with the network barriers around them. Only the host (player 0,
// and every one-machine game) plays; the other machines apply its messages.
// From the start of the side's turn to the end the local generator runs from
// the turn seed derived for the side, so a computer turn is a function of
// the game's state and leaves the shared dice alone.
#pragma once
#include <cstdint>

struct GameMessage;

// The port's doComputerTurn: plays the turn order's current side as a
// computer side; returns when its turn is over on this machine.
void driveComputerTurn();
// Sides (a mask of 0..7) whose turns only start and pass: the play
// harness's THN3_AUTOPLAY_PASS. None by default.
void setPassingSides(int mask);
bool sidePasses(int side);
// Key 0 plays the whole turn; another key runs one debug phase.
void runComputerPlayer(int key);
// The steps of a whole computer turn, in order.
void playComputerTurn();

// One step of a computer turn (1..22) and what it does; steps that later
// work fills have none.
struct ComputerTurnStep {
    int step;
    void (*run)();
};
// The table `playComputerTurn` runs (22 rows).
const ComputerTurnStep* computerTurnSteps();
constexpr int kComputerTurnSteps = 22;

// The benchmark's measure of a computer turn: the milliseconds each step
// took, summed over the turns played while it is set (null: not measured).
struct ComputerTurnProfile {
    double stepMs[kComputerTurnSteps] = {};
};
void setComputerTurnProfile(ComputerTurnProfile* profile);

// The handlers of ComputerTurnGo (424), ComputerTurnSync1/2 (426/427) and
// ComputerProgress (454).
void msgComputerTurnGo();
void msgComputerTurnSync1(const GameMessage& m);
void msgComputerTurnSync2(const GameMessage& m);
void setComputerTurnProgress(int value, int addFlag, int maximum);
// A barrier: marks `player` as arrived (a negative player marks nobody);
// returns the first player not yet arrived, or the number of players once
// all have, when the barrier opens (flag 0) and its marks clear.
int passTurnBarrier(uint8_t* arrived, uint8_t& flag, int player);
// A network player left: both barriers forget its slot, and when the host
// left, waiting clients go on.
void removePlayerFromTurnSync(int player);
// Registers the handlers above (repeated calls change nothing).
void registerComputerTurnHandlers();
