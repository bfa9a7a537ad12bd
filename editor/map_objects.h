// Placing and erasing the cities, ruins and sites of `ed` on the map: the
// spacing rules, the records a new object starts with, removal, the erase
// tool and the map page's counts line. After each change the objects are
// marked on the map again (object_marks.h) and the map view redrawn.
#pragma once

namespace editor {

inline constexpr int kMapEditorScreen = 22;
inline constexpr int kCountsLabel = 29;

// Whether a city's top-left cell (cx, cy) lies in [x - d, x + d - 1] x
// [y - d, y + d - 1] (d = 1: (x, y) is one of its cells).
bool isCityNear(int x, int y, int d);
// Whether a ruin (site) lies in [x - d + 1, x + d - 1] x [y - d + 1, y + d - 1]
// (d = 1: on the cell).
bool isRuinNear(int x, int y, int d);
bool isSiteNear(int x, int y, int d);

// Whether an object may stand on (x, y): at least 4 cells from every edge,
// not on water unless a site, not on terrain of class 4 or 5, not on a road
// or a feature 5, and no city within d + 1, no ruin within d + 1 and no site
// within d.
bool canPlaceObject(int x, int y, bool isSite, int d);

// A new object at the cell with its defaults (a city on the 2 x 2 cells from
// it). A cell that fails the rules is ignored; a full list gives notice 109
// (cities), 110 (ruins) or 111 (sites).
void placeCity(int x, int y);
void placeRuin(int x, int y);
void placeSite(int x, int y);

// Removes the first city covering the cell, or the ruin or site on it.
void removeCityAt(int x, int y);
void removeRuinAt(int x, int y);
void removeSiteAt(int x, int y);

// The erase tool on one cell: its woods go; a road goes (its neighbours
// joined again); else the city, ruin or site on it.
void eraseCell(int x, int y);

// While the map page is on top: its counts line (cities, sites, ruins).
void showMapEditorCounts();

}  // namespace editor
