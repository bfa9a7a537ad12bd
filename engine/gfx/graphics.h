// Bringing the display objects up at engine open and down at exit.
#pragma once
#include <cstdint>

// The display (when the shell has not opened it yet, at the SCREEN.INI
// size), given to the palette and the bitmap list, and the animated cursor
// with room for 64 types. False when the display or the cursor cannot be made.
bool xOpenGraphics();
// Stops the cursor, frees every bitmap, font and frame and closes the display.
void xCloseGraphics();
