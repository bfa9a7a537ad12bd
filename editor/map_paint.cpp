/*
 * Changes the ground, woods and roads of map cells and picks the picture piece each one shows.
 * Painting works in two steps: the cell gets its new type, then the fix-up chooses pieces again
 * for it and its neighbours, as a piece depends on which neighbours match. Plain ground, woods and
 * roads are fixed cell by cell, block terrain in squares of 3 x 3. Outside block terrain, a tile
 * number of 0 or more is stored instead of a chosen piece. The brush shape is kept here for the
 * page.
 */
#include "editor/map_paint.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/map_objects.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/tile_graphics.h"
#include "game/state/tile_tables.h"

namespace editor {

namespace {

constexpr int kWaterClass = 1;
constexpr int kMixedBlockPiece = 16;
constexpr int kPaintedBlockPiece = 7;
constexpr int kOddBlockPiece = 17;
constexpr int kFreshEdgePiece = 9;

int gBrushShape = 0;

bool isSpecialPiece(int p) { return p == 26 || p == 27; }

// Road pieces the fix-up never replaces: the hand-placed bridge ends and
// the pieces the road table does not give.
bool isKeptRoadPiece(int p) { return p == 7 || (p >= 10 && p <= 15) || (p >= 18 && p <= 23); }

// A block cell in the block fix-up's sense: any type from 11 up but 21.
bool isBlockCell(int t) { return t >= kFirstBlockType && t != kLastTerrainType; }


bool joinNameMatches(const char (&name)[9], const std::string& a, const std::string& b) {
    const std::string n = rec::nameOf(name);
    if (n.empty()) return false;
    return (!a.empty() && strcasecmp(n.c_str(), a.c_str()) == 0) ||
           (!b.empty() && strcasecmp(n.c_str(), b.c_str()) == 0);
}

// The cell must exist, as its pointer is not tested here; fixUpTileGraphics does that first.
// Ground, woods and road are settled one after another, and a road of another set than 0 keeps its
// piece.
void fixUpCell(int x, int y) {
    MapCell& c = *mapCellAt(x, y);
    const int type = c.terrain();
    const int cls = terrainClass(type);
    if (isPlainType(type)) {
        if (cls == 0) {
            // The pattern depends on the position alone, so fixing again gives the same ground: x
            // = 2, y = 5 gives (85 + 6) % 83 = 8. Pieces from 8 up are kept.
            if (c.piece() < 8) c.setPiece(tiles::kGroundPattern[(17 * y + 3 * x) % 83]);
        } else if (cls >= 1 && cls <= 6 && !isSpecialPiece(c.piece())) {
            c.setPiece(tiles::blendPiece(terrainNeighbourMask(x, y, type)));
        }
    }
    if (c.wooded() && !isSpecialPiece(c.overlayPiece()))
        c.setOverlayPiece(tiles::blendPiece(overlayNeighbourMask(x, y, c.overlayKind())));
    if (c.feature() != kFeatureRoad || c.roadSet() != 0 || isKeptRoadPiece(c.roadPiece())) return;
    int piece = tiles::kRoadPiece[roadNeighbourMask(x, y)];
    // Straight roads over water turn into bridges before the alternation below, which is meant for
    // the remaining straight ones: (4, 6) has an even sum and takes the other picture, (5, 6) does
    // not.
    if (cls == kWaterClass) {
        if (piece == tiles::kRoadEastWest) piece = tiles::kBridgeEastWest;
        if (piece == tiles::kRoadNorthSouth) piece = tiles::kBridgeNorthSouth;
    }
    if ((x + y) % 2 == 0) {
        if (piece == tiles::kRoadEastWest) piece = tiles::kRoadEastWestAlt;
        if (piece == tiles::kRoadNorthSouth) piece = tiles::kRoadNorthSouthAlt;
    }
    c.setRoadPiece(piece);
}

void fixUpBlock(int bx, int by) {
    bool some = false, all = true;
    for (int y = by; y < by + 3; ++y)
        for (int x = bx; x < bx + 3; ++x)
            if (const MapCell* c = mapCellAt(x, y)) {
                const bool block = isBlockCell(c->terrain());
                some = some || block;
                all = all && block;
            }
    if (!some) return;
    // In a mixed block only the block-type cells get this piece, and plain cells keep theirs.
    // Cells off the map take no part in the count.
    int piece = kMixedBlockPiece;
    if (all) {
        piece = tiles::kBlockPiece[blockNeighbourMask(bx, by, mapCellAt(bx, by)->terrain())];
        // Corners are multiples of 3, so their odd and even values alternate: block 3 gets 17,
        // block 6 keeps 7.
        if (piece == kPaintedBlockPiece && bx % 2 == 1) piece = kOddBlockPiece;
    }
    for (int y = by; y < by + 3; ++y)
        for (int x = bx; x < bx + 3; ++x)
            if (MapCell* c = mapCellAt(x, y); c && (all || isBlockType(c->terrain()))) c->setPiece(piece);
}

}  // namespace

bool terrainPresent(int t) { return t >= 0 && t <= kLastTerrainType && gTerrainTable.type[t].name[0] != 0; }

int terrainClass(int t) { return t >= 0 && t <= kLastTerrainType ? gTerrainTable.type[t].moveClass : -1; }

bool sameGround(int type, int other) {
    if (other == type) return true;
    if (type < 0 || type > kLastTerrainType || !terrainPresent(other)) return false;
    if (isBlockType(type) != isBlockType(other)) return false;
    const TerrainRecord& given = gTerrainTable.type[type];
    // The test is one-sided: the second and third names of `type` are looked for among all names
    // of `other`, so swapping the two can change the answer.
    const std::string second = rec::nameOf(given.blend[1]), third = rec::nameOf(given.blend[2]);
    for (const auto& name : gTerrainTable.type[other].blend)
        if (joinNameMatches(name, second, third)) return true;
    return false;
}

int terrainNeighbourMask(int x, int y, int type) {
    int mask = 0;
    for (int d = 0; d < 8; ++d) {
        const MapCell* c = mapCellAt(x + tiles::kNeighbourDx[d], y + tiles::kNeighbourDy[d]);
        // A neighbour off the map counts as matching, so the ground runs on to the edge without a
        // border there.
        if (!c || sameGround(type, c->terrain())) mask |= 1 << d;
    }
    return mask;
}

int blockNeighbourMask(int bx, int by, int type) {
    int mask = 0;
    for (int d = 0; d < 8; ++d) {
        const int ox = bx + 3 * tiles::kNeighbourDx[d], oy = by + 3 * tiles::kNeighbourDy[d];
        bool same = true;
        // One cell that differs clears the whole neighbour block's bit. Cells off the map are
        // passed over, so a block wholly outside counts as matching.
        for (int y = oy; y < oy + 3 && same; ++y)
            for (int x = ox; x < ox + 3 && same; ++x)
                if (const MapCell* c = mapCellAt(x, y)) same = sameGround(type, c->terrain());
        if (same) mask |= 1 << d;
    }
    return mask;
}

int fixUpTileGraphics(int x, int y, int w, int h) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, int(gMapHeader.width)), y1 = std::min(y + h, int(gMapHeader.height));
    int changed = 0;
    for (int cy = y0; cy < y1; ++cy)
        for (int cx = x0; cx < x1; ++cx) {
            MapCell* c = mapCellAt(cx, cy);
            if (!c) continue;
            const MapCell before = *c;
            fixUpCell(cx, cy);
            if (std::memcmp(&before, c, sizeof before) != 0) changed = 1;
        }
    return changed;
}

int fixUpBlockGraphics(int x, int y, int w, int h) {
    const int x1 = std::min(x + w, int(gMapHeader.width)), y1 = std::min(y + h, int(gMapHeader.height));
    // Rounds down to a block's corner, 5 to 3, so a block only partly in the range is still done
    // whole.
    const auto start = [](int v) { return v < 0 ? 0 : v / 3 * 3; };
    for (int by = start(y); by < y1; by += 3)
        for (int bx = start(x); bx < x1; bx += 3) fixUpBlock(bx, by);
    return 0;
}

void fixUpWholeMap() {
    fixUpTileGraphics(0, 0, gMapHeader.width, gMapHeader.height);
    fixUpBlockGraphics(0, 0, gMapHeader.width, gMapHeader.height);
}

void paintTerrainCell(int x, int y, int type, int graphic) {
    MapCell* c = mapCellAt(x, y);
    if (!c || type < 0 || type > kLastTerrainType) return;
    const int before = c->terrain();
    c->setTerrain(type);
    if (graphic >= 0) {
        if (c->piece() != graphic) c->setPiece(graphic & 31);
        return;
    }
    // Piece 0 lies below 8, so the fix-up is free to lay the ground pattern, even over a piece it
    // would have kept.
    if (terrainClass(type) == 0) c->setPiece(0);
    else if (before != type || isSpecialPiece(c->piece())) c->setPiece(kFreshEdgePiece);
    fixUpTileGraphics(x - 1, y - 1, 3, 3);
}

void paintBlockTerrain(int x, int y, int type) {
    if (type < 0 || type > kLastTerrainType || !mapCellAt(x, y)) return;
    // x = 7, y = 4 gives corner (6, 3). Pieces around it are left to paintAtCell, which runs both
    // fix-ups afterwards.
    const int bx = x / 3 * 3, by = y / 3 * 3;
    for (int cy = by; cy < by + 3; ++cy)
        for (int cx = bx; cx < bx + 3; ++cx)
            if (MapCell* c = mapCellAt(cx, cy)) {
                c->setTerrain(type);
                c->setPiece(kPaintedBlockPiece);
            }
}

void paintOverlayCell(int x, int y, int kind, int graphic) {
    MapCell* c = mapCellAt(x, y);
    if (!c || kind < 0 || kind > 7) return;
    c->setWooded(true);
    c->setOverlayKind(kind);
    if (graphic >= 0) {
        c->setOverlayPiece(graphic & 31);
        return;
    }
    c->setOverlayPiece(kFreshEdgePiece);
    fixUpTileGraphics(x - 1, y - 1, 3, 3);
}

void paintRoadCell(int x, int y, int subKind, int graphic) {
    MapCell* c = mapCellAt(x, y);
    if (!c || subKind < 0 || subKind > 15) return;
    const int feature = c->feature();
    // Writing a road here would overwrite the feature that marks the object.
    if (feature == kFeatureRuin || feature == kFeatureCity || feature == kFeatureSite) return;
    if (feature != kFeatureRoad || c->roadSet() != subKind) {
        c->setFeature(kFeatureRoad);
        c->setRoadSet(subKind);
    }
    if (graphic >= 0) {
        c->setRoadPiece(graphic & 31);
        return;
    }
    // Piece 0 is none of the kept road pieces, so for set 0 the fix-up replaces it; other sets
    // stay at 0.
    c->setRoadPiece(0);
    fixUpTileGraphics(x - 1, y - 1, 3, 3);
}

void smoothRoads() {
    if (!gTerrainTable.second[1].name[0] || gMapHeader.height <= 0) return;
    layDiagonalRoads();
}

int& currentBrushShape() { return gBrushShape; }

int getBrushCellCount(int shape) {
    static constexpr int kCount[kBrushShapes] = {1, 4, 9, 16, 5, 12};
    if (shape < 0) shape = gBrushShape;
    return shape < kBrushShapes ? kCount[shape] : 1;
}

void getBrushCell(int k, int x, int y, int& outX, int& outY, int shape) {
    static constexpr int8_t kPlus[5][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    static constexpr int8_t kRound[12][2] = {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {2, 0},
                                             {-1, 1}, {0, 1},  {1, 1},  {2, 1}, {0, 2}, {1, 2}};
    if (shape < 0) shape = gBrushShape;
    int dx = 0, dy = 0;
    if (k >= 0 && k < getBrushCellCount(shape)) switch (shape) {
            case 1: dx = k % 2, dy = k / 2; break;
            case 2: dx = k % 3 - 1, dy = k / 3 - 1; break;
            case 3: dx = k % 4 - 1, dy = k / 4 - 1; break;
            case 4: dx = kPlus[k][0], dy = kPlus[k][1]; break;
            case 5: dx = kRound[k][0], dy = kRound[k][1]; break;
            default: break;
        }
    outX = x + dx;
    outY = y + dy;
    // A brush cell off the map falls back to the centre, so a cell may come up more than once: at
    // the last column the 2 x 2 brush gives the centre for k = 0, 1 and 3.
    if (outX < 0 || outY < 0 || outX >= gMapHeader.width || outY >= gMapHeader.height) {
        outX = x;
        outY = y;
    }
}

void paintAtCell(int x, int y, int code, int graphic, int brush) {
    const auto eachBrushCell = [&](auto paint) {
        for (int k = 0, n = getBrushCellCount(brush); k < n; ++k) {
            int cx, cy;
            getBrushCell(k, x, y, cx, cy, brush);
            paint(cx, cy);
        }
    };
    if (isPlainType(code)) {
        eachBrushCell([&](int cx, int cy) { paintTerrainCell(cx, cy, code, graphic); });
        // Plain ground may have broken up a block, so blocks in reach of the brush are judged
        // again.
        fixUpBlockGraphics(x - 3, y - 3, 9, 9);
    } else if (isBlockType(code)) {
        paintBlockTerrain(x, y, code);
        // The range reaches one cell or more past the painted block on each side, so plain ground
        // next to it blends anew.
        fixUpTileGraphics(x - 3, y - 3, 9, 9);
        fixUpBlockGraphics(x - 3, y - 3, 9, 9);
    } else if (code == kOverlayBrush) {
        eachBrushCell([&](int cx, int cy) { paintOverlayCell(cx, cy, 0, graphic); });
    } else if (code == kRoadBrush) {
        paintRoadCell(x, y, 0, graphic);
    }
    showMapEditorCounts();
}

void eraseWithBrush(int x, int y, int brush) {
    for (int k = 0, n = getBrushCellCount(brush); k < n; ++k) {
        int cx, cy;
        getBrushCell(k, x, y, cx, cy, brush);
        eraseCell(cx, cy);
    }
    showMapEditorCounts();
}

void resetMapPaint() { gBrushShape = 0; }

}  // namespace editor
