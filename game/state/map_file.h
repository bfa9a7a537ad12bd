// The map of the running game and its file: MAP.DAT of the scenario folder
// holds the MapHeader and then the stored cells in the order of the cell
// area. The header and the whole area of 20,480 cells live here, outside g,
// and are saved whole with every game.
#pragma once
#include "game/state/city.h"
#include "game/state/map_cell.h"
#include "game/state/record_io.h"
#include "game/state/site.h"

extern MapHeader gMapHeader;
extern MapCell gMapCells[kMapCellArea];

// The cell of (x, y), or null off the map.
MapCell* mapCellAt(int x, int y);

// Calls `fn(cell)` for every square of the running map, row by row.
template <class Fn>
void forEachMapSquare(Fn fn) {
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (MapCell* c = mapCellAt(x, y)) fn(*c);
}

// The one reader of MAP.DAT's header, from an opened file: short, code 21;
// a header that does not describe a map inside the cell area
// (mapHeaderFits), code 22. 1, or 0 with the error text set.
int readMapHeader(rec::RecordReader& f, MapHeader& out);
// Reads MAP.DAT of the scenario folder. A header that does not describe a
// map inside the cell area (mapHeaderFits) gives code 22; the cell area is
// cleared before the cells are read (code 23 when the file ends among them),
// and again when a square's terrain type lies past the terrain table
// (mapSquaresFit, code 22).
// Ruin, city and site marks of the squares are cleared, to be marked again
// from the tables. 1 on success, 0 with the error text set.
int readMapFile();

// The header of a new map of width x height squares (held to 1..128 and
// 1..160): rows of the least power of two cells that holds the width, every
// row stored at its full length (cell count = row length x height), and the
// first two of the four further values given. The game's generator, the
// editor and the kit build every new map's header here.
MapHeader newMapHeader(int width, int height, int16_t extra0, int16_t extra1);

// Lays out MAP.DAT for a map: the header, then its stored count of cells;
// false (nothing laid out) when the header does not fit.
bool layMapFile(rec::RecordWriter& w, const MapHeader& header, const MapCell* cells);
// Writes MAP.DAT into the scenario folder; false when the header does not
// fit or the file cannot be written.
bool writeMapFile();

// Marks one city on its four squares: the city feature, its corner, owner,
// status and kind in the feature data, and the owner of the squares.
void markCity(const CityRecord& city);

// One ruin's or one site's bits on its square (nothing off the map).
void markRuin(int x, int y, int knownBy, int kind);
void markSite(int x, int y, int kind, int state, const SiteType& type);

// Marks the cities, ruins and sites of g into the cells, then rebuilds the
// owners and occupation of the squares; always 1.
int markMapFeatures();
