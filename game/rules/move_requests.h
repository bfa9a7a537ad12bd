// Each side's outstanding move request: set when the side asks the host to
// move its selected stack, cleared when the move ends or is cancelled. Kept
// in the machine's movement state (game/rules/move.h), not saved.
#pragma once

bool isMoveRequested(int side);
// Nothing for a side outside 0..7.
void setMoveRequested(int side, bool requested);
