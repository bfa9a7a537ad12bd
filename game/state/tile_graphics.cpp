/*
 * Picks the drawn piece of map squares from their position or surroundings: most rules turn the
 * eight neighbours into a mask, and a table turns the mask into a piece. reChooseTileGraphics
 * loads the terrain set, clips the rectangle and handles one square at a time. The masks read
 * terrain, overlay kind and feature but not pieces, so the order of the squares does not matter.
 * The diagonal pass looks for exact road pieces, so it belongs after the re-choice.
 * drawnJoinPieceAt changes nothing and only reports what to draw.
 */
#include "game/state/tile_graphics.h"

#include <strings.h>

#include <algorithm>
#include <string>

#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/tile_tables.h"

namespace {

constexpr int kFirstLargeType = 11;  // types 11 and above are drawn from larger tiles
constexpr int kWaterClass = 1;

// An empty name matches nothing, so two unset blend names do not make types blend.
bool sameName(const std::string& a, const char (&b)[9]) {
    std::string n = rec::nameOf(b);
    return !a.empty() && !n.empty() && strcasecmp(a.c_str(), n.c_str()) == 0;
}

// `present`: whether the set names type `other`.
template <class Present>
bool blendsWith(Present present, int type, int other) {
    // Comes before the other tests, so a type blends with itself even when the set does not name
    // it.
    if (other == type) return true;
    if (other >= kFirstLargeType || type < 0 || type >= kTerrainTypes) return false;
    if (!present(other)) return false;
    const TerrainRecord& given = gTerrainTable.type[type];
    // The relation has a direction: the second and third names of `type` are sought among all
    // blend names of `other`, so one type may blend with another that does not blend back.
    std::string second = rec::nameOf(given.blend[1]);
    std::string third = rec::nameOf(given.blend[2]);
    for (const auto& name : gTerrainTable.type[other].blend)
        if (sameName(second, name) || sameName(third, name)) return true;
    return false;
}

template <class Test>
int neighbourMask(int x, int y, bool offMapCounts, Test test) {
    int mask = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const MapCell* c = mapCellAt(x + tiles::kNeighbourDx[bit], y + tiles::kNeighbourDy[bit]);
        // A null cell is off the map. With only north and east passing, the mask is 1 + 4 = 5.
        if (c ? test(*c) : offMapCounts) mask |= 1 << bit;
    }
    return mask;
}


int16_t moveClassOf(const TerrainDatHeader& header, int type) {
    return type >= 0 && type < kTerrainTypes ? header.moveClass[type] : -1;
}

bool isWater(const TerrainDatHeader& header, const MapCell* c) {
    return c && c->terrain() < kFirstLargeType && moveClassOf(header, c->terrain()) == kWaterClass;
}

void reChooseSquare(const TerrainDatHeader& header, int x, int y) {
    MapCell& c = *mapCellAt(x, y);
    int type = c.terrain();
    if (type >= kFirstLargeType) return;
    int cls = moveClassOf(header, type);
    if (cls == 0) {
        // Pieces 8 and above are kept. The choice depends on position alone, so a repeat gives the
        // same piece: (3, 0) gives index 9, piece 1.
        if (c.piece() < 8) c.setPiece(tiles::kPlainVariant[(3 * x + 17 * y) % 96]);
    } else if (cls >= 1 && cls <= 6) {
        if (c.piece() != 26 && c.piece() != 27)
            c.setPiece(tiles::blendPiece(blendNeighbourMask(header, x, y, type)));
    }
    if (c.wooded() && c.overlayPiece() != 26 && c.overlayPiece() != 27)
        c.setOverlayPiece(tiles::blendPiece(overlayNeighbourMask(x, y, c.overlayKind())));
    // Bridge pieces count as fixed, so a bridge laid by an earlier pass stays even if its
    // surroundings change.
    if (c.feature() != kFeatureRoad || tiles::isFixedRoadPiece(c.roadPiece())) return;
    int piece = tiles::kRoadPiece[roadNeighbourMask(x, y)];
    if (cls == kWaterClass) {
        const MapHeader& m = gMapHeader;
        if (piece == tiles::kRoadEastWest) {
            piece = tiles::kBridgeEastWest;
            // At the map edge the middle piece stays, since isWater is false for a null cell and
            // would make an end there. With land on both sides the second test wins.
            if (x > 0 && x < m.width - 1) {
                if (!isWater(header, mapCellAt(x - 1, y))) piece = tiles::kBridgeWestEnd;
                if (!isWater(header, mapCellAt(x + 1, y))) piece = tiles::kBridgeEastEnd;
            }
        } else if (piece == tiles::kRoadNorthSouth) {
            piece = tiles::kBridgeNorthSouth;
            if (y > 0 && y < m.height - 1) {
                if (!isWater(header, mapCellAt(x, y - 1))) piece = tiles::kBridgeNorthEnd;
                if (!isWater(header, mapCellAt(x, y + 1))) piece = tiles::kBridgeSouthEnd;
            }
        }
    }
    // Straights alternate with their second picture in a checkerboard. Bridges were given other
    // numbers above, so they are not touched.
    if ((x + y) % 2 == 0) {
        if (piece == tiles::kRoadEastWest) piece = tiles::kRoadEastWestAlt;
        if (piece == tiles::kRoadNorthSouth) piece = tiles::kRoadNorthSouthAlt;
    }
    c.setRoadPiece(piece);
}

bool pieceMatches(int required, int piece) {
    if (required == tiles::kAnyEastWest) return piece == tiles::kRoadEastWest || piece == tiles::kRoadEastWestAlt;
    if (required == tiles::kAnyNorthSouth)
        return piece == tiles::kRoadNorthSouth || piece == tiles::kRoadNorthSouthAlt;
    return piece == required;
}

bool shapeMatches(const tiles::DiagonalShape& shape, int x, int y) {
    for (int i = 0; i < shape.size; ++i) {
        const tiles::DiagonalSquare& s = shape.square[i];
        const MapCell* c = mapCellAt(x + s.dx, y + s.dy);
        // A road set other than 0 also marks squares an earlier shape has taken, so shapes do not
        // overlap.
        if (!c || c->feature() != kFeatureRoad || c->roadSet() != 0 || !pieceMatches(s.required, c->roadPiece()))
            return false;
    }
    return true;
}

}  // namespace

int blendNeighbourMask(const TerrainDatHeader& header, int x, int y, int type) {
    auto named = [&](int t) { return header.typeName[t][0] != 0; };
    return neighbourMask(x, y, true, [&](const MapCell& c) { return blendsWith(named, type, c.terrain()); });
}

int blendNeighbourMask(int x, int y, int type) {
    auto named = [](int t) { return gTerrainTable.type[t].name[0] != 0; };
    return neighbourMask(x, y, true, [&](const MapCell& c) { return blendsWith(named, type, c.terrain()); });
}

int drawnJoinPieceAt(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    if (!c) return -1;
    const int type = c->terrain();
    if (type >= kFirstLargeType) return -1;
    const int cls = gTerrainTable.type[type].moveClass;
    if (cls < 1 || cls > 6 || !tiles::standsForAJoin(c->piece())) return -1;
    // Mask 85, a crossing of four runs, is stored as piece 29 and drawn as join 0. Mask 119 also
    // gives 29 but has no join, so the result is -1.
    return tiles::drawnJoinPiece(c->piece(), blendNeighbourMask(x, y, type));
}

int overlayNeighbourMask(int x, int y, int kind) {
    return neighbourMask(x, y, true, [&](const MapCell& c) { return c.wooded() && c.overlayKind() == kind; });
}

int roadNeighbourMask(int x, int y) {
    return neighbourMask(x, y, false, [](const MapCell& c) { return c.feature() == kFeatureRoad; });
}

void reChooseTileGraphics(int x, int y, int w, int h) {
    if (!readTerrainData(0)) return;
    TerrainDatHeader header;
    if (!readTerrainHeader(header)) return;
    // A negative start shortens the rectangle: x = -2 with w = 5 becomes x = 0 with w = 3. A width
    // of zero or below visits nothing.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min(w, int(gMapHeader.width) - x);
    h = std::min(h, int(gMapHeader.height) - y);
    for (int sy = y; sy < y + h; ++sy)
        for (int sx = x; sx < x + w; ++sx)
            if (mapCellAt(sx, sy)) reChooseSquare(header, sx, sy);
}

void markDiagonalRoads() {
    TerrainDatHeader header;
    if (!readTerrainHeader(header) || !header.secondName[1][0]) return;
    layDiagonalRoads();
}

void layDiagonalRoads() {
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            for (const tiles::DiagonalShape& shape : tiles::kDiagonalShapes) {
                if (!shapeMatches(shape, x, y)) continue;
                // Squares are written only after the whole shape has matched, so a partial match
                // changes nothing.
                for (int i = 0; i < shape.size; ++i) {
                    const tiles::DiagonalSquare& s = shape.square[i];
                    MapCell* c = mapCellAt(x + s.dx, y + s.dy);
                    c->setRoadSet(1);
                    c->setRoadPiece(s.piece);
                }
            }
}
