// The re-choice of tile pieces after terrain has been painted (the random
// scenario generator calls it on the whole map) and the laying of diagonal
// road pieces after it. Both work on gMapCells with the terrain set of
// gTerrainTable and the header of TERRAIN.DAT; the tables are tile_tables.h.
#pragma once
#include <cstdint>

#include "game/state/terrain_table.h"

// Eight-bit neighbour masks of (x, y), bit 0 north, then clockwise.
// Blending: a neighbour off the map, or of a type that blends with `type`
// (the type itself; a type 0-10 named in the header one of whose blend names
// equals the second or third blend name of `type`, case ignored).
int blendNeighbourMask(const TerrainDatHeader& header, int x, int y, int type);
// The same by the loaded set (gTerrainTable: a type is named when its record
// has a name), as the map view draws.
int blendNeighbourMask(int x, int y, int type);
// The join piece (tiles::kJoinPattern) the map view draws at (x, y) in place
// of the stored piece, -1 for none: on a square of a blending type (0-10,
// classes 1-6 of the loaded set) whose stored piece is the one the
// re-choice gives its neighbour mask, and whose pattern has a join.
int drawnJoinPieceAt(int x, int y);
// Wooded of `kind`, or off the map.
int overlayNeighbourMask(int x, int y, int kind);
// A road square on the map (off the map does not count).
int roadNeighbourMask(int x, int y);

// Re-chooses the terrain, overlay and road pieces of the rectangle (clipped
// to the map). Nothing changes when the terrain set cannot be read.
void reChooseTileGraphics(int x, int y, int w, int h);

// Replaces staircase and corner shapes of ordinary road pieces by the pieces
// of the diagonal road set; nothing when the set has no second road name.
void markDiagonalRoads();
// The shapes of markDiagonalRoads laid whatever the terrain set holds (the
// editor checks its loaded table instead of TERRAIN.DAT).
void layDiagonalRoads();
