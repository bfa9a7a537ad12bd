// The square information popup (popup 37, screen 37): the stack standing on
// a square, up to eight figures with the owner's emblem and name; for the
// viewing side's own stack its lowest moves left, for another side's the
// relation toward it. Select (9) and Select all (10) take an own stack (the
// turn order unlocked); Location (11) opens the square's map location.
//
// Contract: the viewing side is the turn order's current side. The map
// location opens in place of the popup when the square is empty, when the
// stack is another side's and the game options hide it (option byte 2: bit 1
// clear and the relation not peace; a city's garrison with bit 2 clear; a
// fogged square under the fog option, bit 5). The popup arms and closes as
// the map location does.
#pragma once
#include <cstdint>

inline constexpr int kSquareInfoLayout = 37;
inline constexpr int kSquareInfoScreen = 37;

// Whether the stack on (x, y) may be shown to the side (else the map
// location opens instead).
bool squareStackShown(int x, int y, int viewer);
bool openSquareInfoScreen(int px, int py, int x, int y);
// With `full`, the owner's emblem, name and the moves or relation line.
void fillSquareInfoScreen(bool full);
void resetSquareInfoScreen();
