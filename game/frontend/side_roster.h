// The side roster (layout 74, modal): an e-mail game's name and, for every
// human side, its player's name and e-mail address; opening it clears the
// passwords and the win and loss counts. And the side properties panel
// (layout 130): a side's name and the properties of a mask, one a line.
#pragma once
#include <cstdint>

inline constexpr int kSideRosterLayout = 74;
inline constexpr int kSidePropertiesLayout = 130;

// fromPlayers 1: from the players screen (the game's name stays, cancel
// puts everything back); 0: from the set-up of an e-mail game (OK cleans
// the game's name into a file name and draws a new e-mail game id). The
// answer: xMODAL_ACCEPT (-2) or xMODAL_CLOSED (-3), as an int.
int openSideRosterScreen(int fromPlayers);
// Opens the panel, centred on (x, y) when both are 0 or more. 0, or the
// screen stack's status.
int openSidePropertiesScreen(int x, int y, int side, uint32_t mask);
