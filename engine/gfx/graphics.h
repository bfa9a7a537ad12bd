// Bringing the display objects up at engine open and down at exit.
#pragma once
#include <cstdint>

// The display (when the shell has not opened it yet, at the SCREEN.INI
// size), given to the palette and the bitmap list, and the animated cursor
// with room for 64 types. False when the display or the cursor cannot be made.
bool xOpenGraphics();
// Stops the cursor, frees every bitmap, font and frame and closes the display.
void xCloseGraphics();

// SCREEN.INI's values as tavr::readScreenIni reads them (defaults 640, 480, 8).
extern int16_t xScreenIniWidth, xScreenIniHeight, xScreenIniDepth;
void xReadScreenIni();

// The logical screen: the display's size once it is open, SCREEN.INI's before.
int32_t xScreenWidth();
int32_t xScreenHeight();
