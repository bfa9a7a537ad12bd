// The current-stack command menu (popup 31, screen 31), command cell 0 of
// the main screen: eleven commands for the current side's stacks, each
// enabled by its flag of `getStackCommandStates` and, where it opens a
// screen, by that screen's slot in the screen table.
#pragma once
#include <cstdint>

inline constexpr int32_t kStackCommandLayout = 31;
inline constexpr int32_t kStackCommandScreen = 31;

// Opens the menu centred on (x, y), or at the layout's place when either is
// negative. 0, or the screen stack's status (nothing opened).
uint16_t openStackCommandScreen(int32_t x, int32_t y);
// Forgets the menu's state (a new run, tests).
void resetStackCommandScreen();
