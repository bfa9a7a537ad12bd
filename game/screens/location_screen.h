// The map location popup (popup 38, screen 38): what lies on a square and
// the commands that make sense there. The description is the square's city,
// a ruin the viewing side knows, a site, or open land (its area, the nearest
// city, ruin and site, and its ground); a square marked as a city where no
// city stands, and a ruin the side does not know, read as open land.
//
// Contract: `openLocationScreen` returns at once; the popup is centred on
// the screen point (px, py) when both are 0 or more. The release of the
// click that opened it does nothing (the popup arms on the first pointer
// move or release); afterwards a release on a usable command runs it and
// one elsewhere closes the popup, as does any key but Ctrl+S. The commands
// open their screens through the opener table and are usable where they
// apply: 2 city information (an own city) or the offer of a site with an
// open offer, 3 the city screen and 6 the vectoring overview (an own city;
// 6 with two cities or more), 4 the ruin report (a ruin), 5 the site
// information (a site); all need the turn order unlocked.
#pragma once
#include <cstdint>

inline constexpr int kLocationLayout = 38;
inline constexpr int kLocationScreen = 38;

enum class LocationKind { City, Ruin, Site, Land };
// What the popup describes at (x, y) for the viewing side.
LocationKind locationKindAt(int x, int y, int viewer);

bool openLocationScreen(int px, int py, int x, int y);
// Whether command 2-6 of the open popup is usable (tests).
bool locationCommandUsable(int32_t id);
bool locationScreenArmed();
void resetLocationScreen();
