// The site popup (18), which the map page opens on the site nearest to a
// square: a site's name, description, type, chance and flag, and a map of
// the scenario on which a press moves to the nearest site there. Beside it
// the nearest-object look-ups the popups share.
//
// Distances are max(|dx|, |dy|); the first of equal distances wins and a
// distance of 1000 or more never does.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kSitePopup = 18;

// The nearest site to (x, y); -1 with no site.
int findNearestSite(int x, int y);
// The first city whose 2 x 2 squares hold (x, y); -1 none.
int findCityAt(int x, int y);
// The nearest city of the owner (0-8), of any owner with 9; -1 none.
int findNearestCityOfSide(int x, int y, int side);
// The city shown with a site: the nearest city standing in the site's area
// (the squares' area numbers), else the nearest city at all; -1 with no city.
int findSiteCity(int site);

// Popup 18 on the site nearest to (x, y): 0 when it opened, 1 with no site.
uint16_t openSiteScreen(int x, int y);
// The site the popup edits (-1 before it opened).
int editedSite();

}  // namespace editor
