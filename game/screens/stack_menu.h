// The stack command popup (popup 36, screen 36), opened by a right click on
// the selected stack's own square: the shown armies' figures, the stack's
// movement points and ten icon commands, the hovered one lit with its help
// in the line below.
#pragma once
#include <cstdint>

inline constexpr int32_t kStackMenuLayout = 36;
inline constexpr int32_t kStackMenuScreen = 36;

// Opens the popup centred on (x, y), or at the layout's place when either
// is negative. 0, or the screen stack's status (nothing opened).
uint16_t openStackMenuScreen(int32_t x, int32_t y);
void resetStackMenuScreen();
