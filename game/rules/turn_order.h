// The game's turn order, as the rules read it.
#pragma once

#include "game/state/turn_order_record.h"

// The current turn, from 1. Until the turn order drives it, it stays where
// it was set (1 at start).
int currentTurn();
void setCurrentTurn(int turn);

class TurnOrder {
public:
    // A new game: turn 1, no side in the order, nothing current, no time
    // limit running.
    static void reset();
    static const TurnOrderRecord& record();
};
