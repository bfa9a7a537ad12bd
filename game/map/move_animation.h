// The animation of a stack's move on the main map view: square by square,
// each step in `frames` frames (the first at the old square, the frames 1 ..
// frames - 1 between the squares drawn and waited for, 100 ms each), with
// the view following a side played on this machine. The move rules call it
// (through their animation hook) after the steps are applied.
#pragma once
#include <cstdint>

struct MoveStep;

// `squares` holds the stack's square before the move and each square it
// entered, `count` entries. A step the view mode does not show to this
// machine's player is skipped; nothing is drawn when the main view is not
// set up. Every wait ends on a pending quit. Answers whether any step was
// shown.
bool animateStackMove(int side, const int16_t (*squares)[2], int count, int frames);
// The direction byte of a step (0 north .. 7 north-west, clockwise).
int moveDirection(int dx, int dy);

// The move rules' animation hook: each side's stack of the applied steps
// walks from the square it stood on through the squares it entered. Answers
// whether this machine's player was shown any step.
bool animateAppliedMoveSteps(const MoveStep* steps, int count, int frames, int pixels);
// Hands that hook to the move rules (once, at start-up).
void registerMoveAnimation();
