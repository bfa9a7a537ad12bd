// The roster when no human realm is left in a game on one machine (popup
// 100, screen 100): each side's shield (its own when present, picture 159
// when absent) and name (text 8 when out of play, text 3 when absent); the
// check boxes of the sides in play hand a side to a player of this machine
// or back to the computer (SideController, 413; disabled over the network);
// Main menu (2) returns everyone to the main menu, Go on (3) runs the turn
// loop again, Quit (4) leaves the game and the program.
#pragma once

inline constexpr int kGameOverRosterLayout = 100;

// False when the roster could not open.
bool openGameOverRosterDialog();
