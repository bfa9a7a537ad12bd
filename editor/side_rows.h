// The rows of the editor's side lists (army, hero and city-owner popups):
// each side's name in its colour, a side that takes no part as text 2 in
// the neutral colour.
#pragma once
#include <cstdint>

namespace editor {

// Sides 0-7 and the neutral side 8 that takes part in the scenario.
bool sidePresent(int side);
// The side's name at (x + 4, y + 1) in font 1 and its colour.
void drawSideRow(int side, int32_t x, int32_t y);

}  // namespace editor
