// The turn of a computer side, played in place by the turn loop. Until the
// computer player plans and acts, its turn is the ordinary start of the
// side's turn, and then it passes.
#pragma once

// Plays the turn order's current side as a computer side; returns when its
// turn is over on this machine.
void playComputerTurn();
