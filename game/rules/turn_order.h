// The game's turn order, as the rules read it.
#pragma once
#include "game/state/turn_order_record.h"

// The turn order of the running game: this turn's and the next turn's sides,
// the turn and the last turn. Until the turn loop drives it, only the turn
// is set (1 at start).
extern TurnOrderRecord gTurnOrder;

// The current turn, from 1.
int currentTurn();
void setCurrentTurn(int turn);
// Back to the state at start: no sides listed, turn 1, no last turn.
void resetTurnOrder();

class TurnOrder {
public:
    // A new game: as resetTurnOrder, and in use.
    static void reset();
    static const TurnOrderRecord& record();
};
