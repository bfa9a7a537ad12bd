// The surrender offer and Surrender (411). When the per-turn test finds the
// one human side dominant (`checkSurrenderConditions`, turn_order.h), the
// start of its next turn shows the offer; accepting sends Surrender for
// every side not at peace with it.
#pragma once

// The offer's accept: Surrender(i, current side) for every other side i
// that is present, in play and whose state toward the current side is not
// 0 (peace); then the offer counts as accepted.
void acceptSurrenderOffer();

// Surrender (411): side `leaving` hands every standing city to `receiving`
// and leaves the game: its armies are deleted and it is out of play. Only
// in a game on one machine, and only when the two differ and both are in
// play; anything else changes nothing.
void msgSurrender(int leaving, int receiving);
