// The map command popup (popup 79, screen 79), command cell 2 of the main
// screen: the side's cities, razing, the reports of the map and the
// arrangement of the cities' armies. The city entries are disabled while
// the turn order is locked or the current side holds no city; razing needs
// the stack commands' raze, the ruin and site reports a ruin or a site on
// the map. Each entry opens its screen through the opener table.
#pragma once
#include <cstdint>

inline constexpr int32_t kMapMenuLayout = 79;
inline constexpr int32_t kMapMenuScreen = 79;

// Opens the popup centred on (x, y), or at the layout's place when either
// is negative (the cities per side are counted first). 0, or the screen
// stack's status (nothing opened).
uint16_t openMapMenuScreen(int32_t x, int32_t y);
void resetMapMenuScreen();
