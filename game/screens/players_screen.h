// The players screen (popup 77) of a game whose human sides take turns on
// one machine: the turn, every side with who plays it and its wins and
// losses in this scenario, each human side's player and e-mail address on
// request, and the way into the side roster. And the side summary (popup
// 84): a side's relations to every other side in play, opened from the
// names of the diplomacy dialog.
//
// Contract: the players screen's labels are filled when it opens and again
// when the roster it opened closes (the roster clears the counts). A
// player's button is usable only for a present human side; help on it shows
// the same notice. The summary lists the other sides in the order of
// `listSideRelations`, each by its small emblem and the state in that
// state's colour; a button pressed outside it closes it.
#pragma once

inline constexpr int kPlayersLayout = 77;
inline constexpr int kPlayersScreen = 77;
inline constexpr int kSideSummaryLayout = 84;
inline constexpr int kSideSummaryScreen = 84;

void openPlayersScreen();
// Centred on (x, y) when both are 0 or more. 0, or the screen stack's
// status (1 for a side that is not 0-7).
int openSideSummaryScreen(int side, int x, int y);

// The colour a relation's state is shown in (peace, neutral, war).
int relationColour(int state);

// The side roster lives with the set-up; the front end gives its opener
// (fromPlayers 1 here). Without one the roster button stays disabled.
using SideRosterOpener = int (*)(int fromPlayers);
void setSideRosterOpener(SideRosterOpener opener);
