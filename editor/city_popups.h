// The city popup (21), which the map page opens on the nearest city to a
// square, and the popup of its owner and the owner's production (22),
// opened from it. Popup 21 edits the city itself and its production from
// the neutral side's army types; popup 22 works on a copy of the city, kept
// on OK: its owner, CITY.INI's chance and first-group flag, and the four
// army types the owner adds (CITY.INI's further names). Both store an army
// type by its short name, which the game matches.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kCityPopup = 21;
inline constexpr int32_t kCityProductionPopup = 22;

// A production toggle: a name among the four (any case) is taken out, else
// put into the first free place; all four taken: nothing. True on a change.
bool toggleProductionName(char (&names)[4][9], const char* name);

// Popup 21 on the nearest city to (x, y): 0 when it opened, 1 with no city.
uint16_t openCityPopup(int x, int y);
// Popup 22 on city `city`: 0 when it opened.
uint16_t openCityProductionScreen(int city);
// Whether popup 22's copy differs from the city as the popup opened on it.
bool cityProductionHoldsChanges();
// The city popup 21 edits (-1 before it opened).
int editedCity();

}  // namespace editor
