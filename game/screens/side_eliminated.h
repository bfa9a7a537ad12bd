// The notice that a realm is out of the game (popup 13, screen 213: list
// 13 is the army purchase's): the side's shield and one variant of text 210,
// drawn from the display's generator, with OK (3).
//
// Contract: in a game on one machine the call waits for OK (or Enter), as
// a modal box; over the network it only opens the box and returns. True
// when the box opened.
#pragma once

inline constexpr int kSideEliminatedLayout = 13;
inline constexpr int kSideEliminatedScreen = 213;
inline constexpr int kSideEliminatedOkButton = 3;

bool openSideEliminatedDialog(int side);
