// The game's turn count, as the rules read it.
#pragma once

// The current turn, from 1. Until the turn order drives it, it stays where
// it was set (1 at start).
int currentTurn();
void setCurrentTurn(int turn);
