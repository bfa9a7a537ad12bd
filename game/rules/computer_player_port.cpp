/*
 * Gives callers the computer player installed in gMachine, or one shared base-class object when
 * the pointer there is null.
 */
#include "game/rules/computer_player_port.h"

#include "game/rules/side_turn.h"
#include "game/state/machine_context.h"

void ComputerPlayer::doComputerTurn() { startSideTurn(0); }

ComputerPlayer& computerPlayer() {
    static ComputerPlayer none;
    return gMachine.computerPlayer ? *gMachine.computerPlayer : none;
}

void setComputerPlayer(ComputerPlayer* p) { gMachine.computerPlayer = p; }
