// The e-mail game's identity: a number drawn once when the game's roster is
// confirmed, kept in g and carried by every turn file of the game.
#pragma once
#include <cstdint>

// Draws g.emailGameId from this machine's own generator (never the shared
// dice) and returns it; never 0.
int32_t newEmailGameId();
