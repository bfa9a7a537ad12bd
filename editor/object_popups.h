// The popups of the objects on a map square, as the map page opens them:
// by its right press, its object mode and its army, hero and item modes.
// Each opens for the square (x, y) and answers 0 when it opened, else 1
// (no object there, or no room for a new one): nothing opens then.
#pragma once
#include <cstdint>

namespace editor {

uint16_t openCityPopup(int x, int y);            // popup 21: the nearest city
uint16_t openRuinPopup(int x, int y);            // popup 19: the nearest ruin
uint16_t openSiteScreen(int x, int y);           // popup 18: the nearest site
uint16_t openArmyPopup(int x, int y);            // popup 24: the square's army group
uint16_t openHeroPopup(int x, int y);            // popup 26: the square's hero
uint16_t openItemPlacementScreen(int x, int y);  // popup 25: the square's items

}  // namespace editor
