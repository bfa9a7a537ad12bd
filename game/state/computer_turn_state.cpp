/*
 * Gives all callers on one machine the same mutable record, allocated when gMachine holds none.
 */
#include "game/state/computer_turn_state.h"

#include <memory>

#include "game/state/machine_context.h"

ComputerTurnState& computerTurnState() {
    if (!gMachine.computerTurn) gMachine.computerTurn = std::make_shared<ComputerTurnState>();
    return *gMachine.computerTurn;
}
