/*
 * Zeroes the side tallies with one fill sized from the array itself.
 */
#include "game/state/side_tally.h"

#include <cstring>

#include "game/state/game_record.h"

void clearSideTally() { std::memset(g.SideTally, 0, sizeof g.SideTally); }
