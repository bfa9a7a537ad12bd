// Painting the map in the editor: terrain, woods and roads on gMapCells
// with the terrain set of gTerrainTable, and the fix-up that chooses each
// cell's tile graphic from its neighbours so that coasts, edges, the
// three-by-three blocks of the large types and roads join up. The tables
// are the game's (game/state/tile_tables.h).
//
// Terrain types: plain 0-10 and 21, drawn cell by cell; block types 11-20,
// drawn in 3 x 3 blocks aligned on multiples of 3. A type is present when
// its record has a name. Its class (the record's moveClass) decides the
// fix-up: 0 patterned ground, 1 water, 2-6 edged, 7 and 8 left as painted.
// Cells outside the map are skipped everywhere.
#pragma once

namespace editor {

inline constexpr int kFirstBlockType = 11;
inline constexpr int kLastBlockType = 20;
inline constexpr int kLastTerrainType = 21;
inline constexpr int kOverlayBrush = 22;  // palette code: woods of overlay kind 0
inline constexpr int kRoadBrush = 23;     // palette code: a road
inline constexpr int kBrushShapes = 6;

constexpr bool isBlockType(int t) { return t >= kFirstBlockType && t <= kLastBlockType; }
constexpr bool isPlainType(int t) { return (t >= 0 && t < kFirstBlockType) || t == kLastTerrainType; }

// Whether terrain type t (0-21) has a record in the loaded set.
bool terrainPresent(int t);
// The class of type t; -1 outside 0-21.
int terrainClass(int t);
// Whether `other` counts as the same ground as `type`: itself, or a present
// type of the same group (plain or block) one of whose join names equals
// the second or third join name of `type`, case ignored.
bool sameGround(int type, int other);

// Neighbour masks (bit 0 north, clockwise). Terrain: off the map or the
// same ground as `type`. Block (bx, by a block origin): the neighbouring
// block's on-map cells all the same ground (a block wholly off the map
// counts).
int terrainNeighbourMask(int x, int y, int type);
int blockNeighbourMask(int bx, int by, int type);

// Re-derives the terrain, overlay and road graphics of the rectangle;
// 1 when any changed.
int fixUpTileGraphics(int x, int y, int w, int h);
// Re-derives the graphics of every aligned block the rectangle touches: a
// block all of block types takes the block table's piece, a mixed one shows
// piece 16 on its block cells. Returns 0.
int fixUpBlockGraphics(int x, int y, int w, int h);
// Both over the whole map (after it was made, loaded or replaced).
void fixUpWholeMap();

// Painting one cell; graphic -1 is automatic (fixed up with the 3 x 3
// cells around it), any other is stored as it is and fixes nothing. A
// negative type or kind does nothing.
void paintTerrainCell(int x, int y, int type, int graphic);
void paintOverlayCell(int x, int y, int kind, int graphic);
// A road of a sub-kind; a ruin, city or site cell is left alone.
void paintRoadCell(int x, int y, int subKind, int graphic);
// The aligned block holding (x, y) takes the type with graphic 7; the
// caller runs the fix-up.
void paintBlockTerrain(int x, int y, int type);

// Replaces staircase and corner shapes of plain roads (sub-kind 0) by the
// pictures of road sub-kind 1; nothing when the set's second road record
// has no name.
void smoothRoads();

// The brush the page has chosen (0-5), used when a shape below 0 is asked.
int& currentBrushShape();
// Cells of a brush: 1, 4, 9, 16, 5, 12 for shapes 0-5 (1 above 5). Cell k
// of the brush anchored on (x, y); a cell off the map is the anchor.
int getBrushCellCount(int shape);
void getBrushCell(int k, int x, int y, int& outX, int& outY, int shape);

// The painting tool on a click at (x, y) with a palette code (0-21 terrain,
// 22 woods, 23 road), a graphic (-1 automatic) and a brush shape; then the
// counts line.
void paintAtCell(int x, int y, int code, int graphic, int brush);
// The erase tool: eraseCell on every cell of the brush, then the counts.
void eraseWithBrush(int x, int y, int brush);

void resetMapPaint();

}  // namespace editor
