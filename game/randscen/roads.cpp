// Bridges and the road network of a random world.
#include <algorithm>
#include <vector>

#include "game/randscen/placement.h"
#include "game/randscen/placement_common.h"
#include "game/rules/message_senders.h"
#include "game/rules/path.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

using randscen::roll;
using randscen::squareClass;
using randscen::chebyshev;

namespace {

// A map of height 150 asks for 15 bridges; from height 200 upward this cap holds the number at 20.
constexpr int kMaxBridges = 20;
constexpr int kBridgeGap = 5;
// The bit lies inside kPieceBits, so clearing the piece of a square also clears its bridge mark.
// All four bridge pieces below already contain it.
constexpr uint16_t kBridgeBit = 0x10;
constexpr uint16_t kPieceBits = 0x3FF;
constexpr uint16_t kBridgeWest = 0x1D0, kBridgeEast = 0x1F0, kBridgeNorth = 0x2F0, kBridgeSouth = 0x2D0;
// The search of a road: no flag the path finder knows, a walker.
constexpr int kRoadFlags = 32;
constexpr int kRoadMode = 1;

// The anchor of a bridge, its west or its north square. Spacing is measured between anchors,
// whichever way the bridges run.
struct Bridge {
    int x, y;
};

// A null cell counts as no road, so neighbour tests can be made without a bounds check. Bridges
// count as roads too.
bool isRoad(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    return c && c->feature() == kFeatureRoad;
}

// The cell is used without a null check, so the caller must pass squares on the map.
void markBridge(int x, int y, uint16_t piece) {
    MapCell* c = mapCellAt(x, y);
    c->setFeature(kFeatureRoad);
    c->data = uint16_t((c->data & ~kPieceBits) | piece | kBridgeBit);
}

void makeRoad(int x, int y, const RandomClassTable& classTable) {
    MapCell* c = mapCellAt(x, y);
    if (!c) return;
    // Ground of class 2 is turned into terrain 0 with piece 0 before it takes the road; other
    // classes keep their terrain.
    if (squareClass(classTable, x, y) == 2) {
        c->setTerrain(0);
        c->setPiece(0);
    }
    c->setFeature(kFeatureRoad);
    c->data = uint16_t(c->data & ~kPieceBits);
}

void removeRoad(int x, int y) {
    MapCell* c = mapCellAt(x, y);
    c->setFeature(kFeatureNone);
    c->data = uint16_t(c->data & ~kPieceBits);
}

bool isWater(const RandomClassTable& classTable, int x, int y) { return squareClass(classTable, x, y) == 1; }

// The directions of side 0's path just found (switching pass-all off
// resets the records, so the path is taken before).
bool takePath(uint8_t (&dir)[kPathCodes]) {
    const PathRecord* p = getPathRecord(0);
    if (!p) return false;
    std::copy(std::begin(p->dir), std::end(p->dir), dir);
    // The last entry is overwritten with the end mark, so whoever walks the copy finds an end even
    // when the path filled the whole record.
    dir[kPathCodes - 1] = kNoDirection;
    return true;
}

bool searchBetween(int a, int b) {
    return findPath(0, g.City[a].x, g.City[a].y, g.City[b].x, g.City[b].y, kRoadFlags, kRoadMode);
}

void progress(int percent) {
    if (ownPlayer() == 0) sendRandomWorldProgress(percent);
}

}  // namespace

// Ruins and sites take one square, a city a block of 2 x 2: a city at (10, 7) covers columns 10
// and 11 of rows 7 and 8.
bool isPlaceSquare(int x, int y) {
    for (int i = 0; i < g.nRuin; ++i)
        if (g.Ruin[i].x == x && g.Ruin[i].y == y) return true;
    for (int i = 0; i < g.nSite; ++i)
        if (g.Site[i].x == x && g.Site[i].y == y) return true;
    for (int i = 0; i < g.nCity; ++i)
        if (x >= g.City[i].x && x <= g.City[i].x + 1 && y >= g.City[i].y && y <= g.City[i].y + 1) return true;
    return false;
}

bool isBridgeSquare(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    return c && c->feature() == kFeatureRoad && (c->data & kBridgeBit);
}

// Each bridge gets up to kRandomTries starting squares, and from each the row is scanned eastward
// until a crossing fits. The scan stays four columns short of the east edge, so the tests at x + 2
// remain on the map.
void placeRandomBridges(int count, const RandomClassTable& classTable) {
    count = std::min(count, kMaxBridges);
    const int w = gMapHeader.width, h = gMapHeader.height;
    std::vector<Bridge> bridges;
    auto water = [&](int x, int y) { return isWater(classTable, x, y); };
    auto open = [&](int x, int y) { return squareClass(classTable, x, y) == 3; };
    for (int i = 0; i < count; ++i) {
        bool placed = false;
        for (int t = 0; t < kRandomTries && !placed; ++t) {
            // About a quarter of the tries start at column 4, which makes the scan cover nearly
            // the whole row instead of only the part east of a random column.
            int x = roll(1, 100, 0) > 74 ? 4 : roll(1, w - 8, 4);
            const int y = roll(1, h - 8, 4);
            for (; x < w - 4 && !placed; ++x) {
                // Anchors five squares apart or less are refused: after a bridge at column 20, the
                // next one in the same row can start at column 26 at the earliest.
                const bool near = std::any_of(bridges.begin(), bridges.end(), [&](const Bridge& b) {
                    return chebyshev(x, y, b.x, b.y) <= kBridgeGap;
                });
                if (near) continue;
                // The search of the places comes last: it walks every city,
                // ruin and site, the square tests read one square.
                if (water(x, y) && water(x + 1, y) && water(x, y - 1) && water(x + 1, y - 1) && water(x, y + 1) &&
                    water(x + 1, y + 1) && open(x - 1, y) && open(x + 2, y) && !isPlaceSquare(x, y) &&
                    !isPlaceSquare(x + 1, y)) {
                    // A west-east bridge needs water on both squares and in the rows above and
                    // below, with class 3 ground at both ends. With x = 20 the bridge fills
                    // columns 20 and 21, between banks at 19 and 22.
                    markBridge(x, y, kBridgeWest);
                    markBridge(x + 1, y, kBridgeEast);
                    placed = true;
                } else if (water(x, y) && water(x, y + 1) && water(x - 1, y) && water(x - 1, y + 1) &&
                           water(x + 1, y) && water(x + 1, y + 1) && open(x, y - 1) && open(x, y + 2) &&
                           !isPlaceSquare(x, y) && !isPlaceSquare(x, y + 1)) {
                    // The same crossing turned by a quarter: two water squares in a column, water
                    // on both sides, and banks at y - 1 and y + 2.
                    markBridge(x, y, kBridgeNorth);
                    markBridge(x, y + 1, kBridgeSouth);
                    placed = true;
                }
                if (placed) bridges.push_back({x, y});
            }
        }
        // A bridge that found no place in all its tries ends the placement, so the world may get
        // fewer bridges than asked for.
        if (!placed) break;
    }
}

// Lays road on the starting square and on each square the direction codes lead to. Water, places
// and existing roads are walked over but left as they are; without the road test, makeRoad would
// wipe the piece and mark of a bridge on the way.
void drawRoad(int x, int y, const uint8_t* path, const RandomClassTable& classTable) {
    auto lay = [&](int sx, int sy) {
        if (isWater(classTable, sx, sy) || isRoad(sx, sy) || isPlaceSquare(sx, sy)) return;
        makeRoad(sx, sy, classTable);
    };
    lay(x, y);
    for (int i = 0; i < kPathCodes && path[i] != kNoDirection; ++i) {
        if (!stepInDirection(x, y, path[i])) break;
        lay(x, y);
    }
}

void buildRandomRoads(int hub, const RandomClassTable& classTable) {
    const int w = gMapHeader.width, h = gMapHeader.height;
    // 1. Every square explored and seen, no owners; the water sites marked.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            MapCell* c = mapCellAt(x, y);
            c->ground = uint16_t(c->ground & ~0x7C00);
            c->explored = 0xFF;
            c->setVisible1(true);
            c->setVisible2(true);
        }
    for (int i = 0; i < g.nSite; ++i)
        if (g.Site[i].kind == 0)
            if (MapCell* c = mapCellAt(g.Site[i].x, g.Site[i].y)) c->setSiteMark(true);
    // With fewer than two cities or no valid hub there is nothing to join. The squares stay
    // explored and the site marks stay set, but the later steps are skipped.
    if (g.nCity < 2 || hub < 0 || hub >= g.nCity) return;
    // The searches run for side 0, so it holds every city while they last; the calling function
    // hands the cities back afterwards.
    for (int i = 0; i < g.nCity; ++i) g.City[i].owner = 0;
    rebuildMapOwnership();
    // Armies left in g by a game played before are no part of the world:
    // machines with other pasts must search the same map.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            MapCell* c = mapCellAt(x, y);
            c->setOccupied(false);
            c->setOwner(findCityAt(x, y) >= 0 ? 0 : 8);
        }
    clearPathRecords();

    // 2. Every city that cannot reach the hub gets a road to an earlier one.
    int laid = 0;
    for (int i = 0; i < g.nCity; ++i) {
        // Roads drawn for earlier cities are already on the map, so a city they have connected
        // needs none of its own.
        if (i == hub || searchBetween(i, hub)) continue;
        // The partner is one of the cities before i, which have had their turn already. City 0 has
        // none before it, and a negative roll is replaced by the hub.
        int other = roll(1, i, -1);
        if (other < 0) other = hub;
        setPathPassAll(true);
        uint8_t dir[kPathCodes];
        const bool found = searchBetween(i, other) && takePath(dir);
        // Pass-all must be off again before the next city is tested, or the reachability search
        // would ignore the obstacles it is meant to find.
        setPathPassAll(false);
        if (!found) continue;
        drawRoad(g.City[i].x, g.City[i].y, dir, classTable);
        ++laid;
    }
    progress(83);

    // 4. A few more roads between random cities when too few were laid.
    for (int attempt = laid; attempt < g.nCity / 6; ++attempt) {
        const int l = roll(1, g.nCity, -1), m = roll(1, g.nCity, -1);
        if (l == m || l < 0 || m < 0) continue;
        clearPathRecords();
        uint8_t dir[kPathCodes];
        // Pass-all is off here, so these roads follow ground that can already be walked.
        if (searchBetween(l, m) && takePath(dir)) drawRoad(g.City[l].x, g.City[l].y, dir, classTable);
    }

    // 5. Diagonal steps get a square beside them.
    auto tryRoad = [&](int x, int y) {
        if (isWater(classTable, x, y) || isPlaceSquare(x, y)) return false;
        MapCell* c = mapCellAt(x, y);
        c->setFeature(kFeatureRoad);
        c->data = uint16_t(c->data & ~(kPieceBits & ~kBridgeBit));
        return true;
    };
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const bool a = isRoad(x, y), b = isRoad(x + 1, y), c = isRoad(x, y + 1), d = isRoad(x + 1, y + 1);
            if (a && d && !b && !c) {
                // The roll picks which of the two free corners is tried first. The other is tried
                // only when the first is water or a place, and if both refuse, the diagonal stays.
                if (roll(1, 100, 0) > 49)
                    tryRoad(x, y + 1) || tryRoad(x + 1, y);
                else
                    tryRoad(x + 1, y) || tryRoad(x, y + 1);
            } else if (b && c && !a && !d) {
                if (roll(1, 100, 0) > 49)
                    tryRoad(x + 1, y + 1) || tryRoad(x, y);
                else
                    tryRoad(x, y) || tryRoad(x + 1, y + 1);
            }
        }
    // 6. No solid 2 x 2 blocks of road.
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const int sq[4][2] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
            bool solid = true;
            for (const auto& s : sq) solid = solid && isRoad(s[0], s[1]) && !isBridgeSquare(s[0], s[1]);
            // Only the lower right square goes, and later windows see the gap: a solid 3 x 3 block
            // loses just its centre and becomes a ring. A block containing a bridge square is left
            // whole.
            if (solid) removeRoad(x + 1, y + 1);
        }
    // 7. No lone road squares.
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
            if (isRoad(x, y) && !isBridgeSquare(x, y) && !isRoad(x - 1, y) && !isRoad(x + 1, y) &&
                !isRoad(x, y - 1) && !isRoad(x, y + 1))
                removeRoad(x, y);
}

void placeRandomBridgesAndRoads(const RandomClassTable& classTable) {
    if (!readTerrainData(0)) return;
    // Bridges come before the roads because drawRoad lays nothing on water; a road can cross only
    // where a bridge already stands.
    placeRandomBridges(gMapHeader.height / 10, classTable);
    const int hub = roll(1, g.nCity, -1);
    buildRandomRoads(hub, classTable);
    // The cities go back to the neutral side the loader hands them from.
    for (int i = 0; i < g.nCity; ++i) g.City[i].owner = 8;
    // The records left by the searches belong to the time when side 0 held every city, so they are
    // dropped.
    clearPathRecords();
}
