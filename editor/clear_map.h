// Clearing the map (popup 23, from the map menu): the whole map one terrain
// type, chosen from the terrain palette, with every object taken off it.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kClearMapPopup = 23;

// Takes every object off the map: no city, ruin, site, army or item is
// left, heroes are out of play and army records are no longer placed.
void dropMapObjects();

// Every cell of the map the type with its automatic piece and without
// woods or a feature; objects dropped, the pieces and the marks made again
// and the strategic-map pictures rebuilt.
void clearMap(int type);

// Popup 23, on type 0; 0 when it opened.
uint16_t openClearMapPopup();
// The type the popup has chosen.
int clearMapChoice();

void resetClearMap();

}  // namespace editor
