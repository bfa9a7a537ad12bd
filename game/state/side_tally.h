// The side-versus-side counters of g.SideTally: six planes of 9 x 9
// counters (regular armies, heroes, allies and embarked armies lost,
// battles won and lost).
#pragma once

// Sets all 486 counters to 0; at the start of a game.
void clearSideTally();
