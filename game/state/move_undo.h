// The undo of the last move of the current side's selected stack, in a game
// on one machine only. The snapshot lives outside g and is not saved; it is
// discarded at every turn start, whenever a move uncovers fog or explores a
// square for the first time, when a ruin is learnt, after an undo and
// wherever the rules make a move final.
#pragma once

// Before a move: copies the selected stack's army records and the side's
// selection. Nothing is kept in a network game.
void takeMoveSnapshot();
// Puts the stack back as the snapshot holds it (a blessing gained on the
// way is taken back with its experience) and discards the snapshot; false
// when there was nothing to undo.
bool undoLastMove();
bool canUndoMove();
void clearMoveUndo();
