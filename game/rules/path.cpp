#include "game/rules/path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "game/state/machine_context.h"
#include "game/state/army.h"
#include "game/state/extra_options.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/side_queries.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kCols = kMapMaxWidth;
constexpr int kRows = kMapMaxHeight;
constexpr int kSquares = kCols * kRows;
constexpr int kMediumPenalty = 4;

constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Planes and layers are indexed [x][y]: 160 entries a column.
inline int at(int x, int y) { return x * kRows + y; }

}  // namespace

struct PathFinderState {
    PathRecord record[kSides];
    bool planesBuilt = false;
    int planeWidth = 0, planeHeight = 0;
    uint8_t normalDirs[kSquares];
    uint8_t freeDirs[kSquares];
    uint8_t kind[kSquares];
    uint8_t medium[kSquares];
    uint8_t moveClass[kSquares];  // the class a step on the square is judged by (water is 1)
    std::unique_ptr<int16_t[]> layer[kSides];
    uint8_t closed[kSquares];  // per search: 1 may not be entered
    int pending[kCols];        // per column: squares still to be expanded
    int lo[kCols], hi[kCols];  // per column: rows between which they lie

    // The last wave, for continuing it.
    bool waveValid = false;
    int waveSide = -1, waveStartX = -1, waveStartY = -1, waveMode = -1, waveFlags = -1, waveSweep = 0;
    bool waveFog = false;  // the wave kept to the side's explored squares
    uint32_t waveEpoch = 0;
    uint32_t epoch = 1;
    uint32_t waveWorldEpoch = 0;  // the world's change count (machine context) at the last wave

    bool passAll = false;
    bool ignoreFog = false;

    PathFinderState() { resetRecords(); }
    void resetRecords() {
        for (PathRecord& r : record) {
            std::memset(&r, 0, sizeof r);
            r.startX = r.startY = r.goalX = r.goalY = r.limit = -1;
            std::memset(r.dir, kNoDirection, sizeof r.dir);
        }
        planesBuilt = false;
        waveValid = false;
        ++epoch;
    }
};

namespace {

PathFinderState& state() {
    if (!gMachine.path) gMachine.path = std::make_shared<PathFinderState>();
    return *gMachine.path;
}

bool onMap(int x, int y) { return x >= 0 && y >= 0 && x < gMapHeader.width && y < gMapHeader.height; }

const TerrainRecord* terrainOf(const MapCell& c) {
    int t = c.terrain();
    return t < kTerrainTypes ? &gTerrainTable.type[t] : nullptr;
}

bool standingCity(const MapCell& c) { return c.feature() == kFeatureCity && !c.cityRazed(); }

void buildPlanes(PathFinderState& s) {
    const int w = std::min<int>(gMapHeader.width, kCols), h = std::min<int>(gMapHeader.height, kRows);
    s.planeWidth = w;
    s.planeHeight = h;
    std::memset(s.normalDirs, 0, sizeof s.normalDirs);
    std::memset(s.freeDirs, 0, sizeof s.freeDirs);
    std::memset(s.kind, 0, sizeof s.kind);
    std::memset(s.medium, 0, sizeof s.medium);
    std::memset(s.moveClass, 0, sizeof s.moveClass);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const MapCell* c = mapCellAt(x, y);
            if (!c) continue;
            const TerrainRecord* t = terrainOf(*c);
            int cost = t ? t->moveValue : 0;
            int k = t ? t->moveClass : 0;
            const bool road = c->feature() == kFeatureRoad;
            const bool city = standingCity(*c);
            uint8_t kind = 0;
            if (c->wooded()) {
                if (gTerrainTable.woodsA && (k == 0 || k == 3)) k = 2;
                ++cost;
                if (gTerrainTable.woodsB && (k == 0 || k == 2)) k = 3;
            }
            if (road) {
                cost = 1;
                kind |= kSquareRoad;
            }
            if (city) {
                cost = 1;
                kind |= kSquareCity;
                if (k == 1) k = 0;  // the map itself was set right at load
            }
            if (k == 2) kind |= kSquareClass2;
            if (k == 3) kind |= kSquareClass3;
            kind |= uint8_t(std::clamp(cost, 0, 15));
            uint8_t medium = 0;
            if (!city && (c->siteMark() || k == 1)) medium |= kMediumWater;
            if (city || c->siteMark() || k != 1 || (road && k == 1)) medium |= kMediumLand;
            const int i = at(x, y);
            s.kind[i] = kind;
            s.medium[i] = medium;
            s.moveClass[i] = uint8_t(std::clamp(k, 0, 255));
        }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const int i = at(x, y);
            uint8_t normal = 0, free = 0;
            for (int d = 0; d < 8; ++d) {
                const int nx = x + kDx[d], ny = y + kDy[d];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const MapCell* n = mapCellAt(nx, ny);
                if (!n) continue;
                const TerrainRecord* t = terrainOf(*n);
                const int pass = t ? t->moveClass : 0;
                const bool exempt = s.passAll || n->feature() == kFeatureRoad || n->feature() == kFeatureCity;
                if (!exempt && pass == 5) continue;
                free |= uint8_t(1u << d);
                if ((exempt || pass != 4) && (s.medium[i] & s.medium[at(nx, ny)])) normal |= uint8_t(1u << d);
            }
            s.normalDirs[i] = normal;
            s.freeDirs[i] = free;
        }
    s.planesBuilt = true;
}

void ensurePlanes(PathFinderState& s) {
    if (!s.planesBuilt || s.planeWidth != std::min<int>(gMapHeader.width, kCols) ||
        s.planeHeight != std::min<int>(gMapHeader.height, kRows))
        buildPlanes(s);
}

int16_t* layerOf(PathFinderState& s, int side) {
    if (!s.layer[side]) s.layer[side] = std::make_unique<int16_t[]>(kSquares);
    return s.layer[side].get();
}

// Entry cost of square n for the mode and flags (no medium penalty).
inline int entryCost(const PathFinderState& s, int n, int flags, int mode) {
    const uint8_t k = s.kind[n];
    if (mode == kPathModeFlying) return (k & (kSquareCity | kSquareRoad)) ? 1 : 2;
    int c = k & 0x0F;
    if ((flags & kPathCheapClass3) && (k & kSquareClass3)) c = std::min(c, 2);
    if ((flags & kPathCheapClass2) && (k & kSquareClass2)) c = std::min(c, 2);
    return c;
}

// Marks the squares a search of `side` may not enter: cities of other sides
// and, for a human side on a hidden map, unexplored squares that no explored
// square next to them in a free direction gives a view of.
bool fogApplies(const PathFinderState& s, int side) { return !s.ignoreFog && isHumanSide(side) && hiddenMapOn(); }

void markClosed(PathFinderState& s, int side) {
    const int w = s.planeWidth, h = s.planeHeight;
    const bool fog = fogApplies(s, side);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const int i = at(x, y);
            uint8_t closed = 0;
            const MapCell* c = mapCellAt(x, y);
            if ((s.kind[i] & kSquareCity) && c && c->owner() != side) closed = 1;
            if (!closed && fog && c && !c->exploredBy(side)) {
                closed = 1;
                const uint8_t free = s.freeDirs[i];
                for (int d = 0; d < 8 && closed; ++d) {
                    if (!(free & (1u << d))) continue;
                    const MapCell* n = mapCellAt(x + kDx[d], y + kDy[d]);
                    if (n && n->exploredBy(side)) closed = 0;
                }
            }
            s.closed[i] = closed;
        }
}

// The wave from (sx, sy). Returns after a sweep that expands nothing or 8
// sweeps after the goal (when there is one) was expanded.
void runWave(PathFinderState& s, int16_t* L, int sx, int sy, int gx, int gy, int firstSweep, bool goalReached,
             int limit, int penalty, int flags, int mode) {
    const int w = s.planeWidth, h = s.planeHeight;
    const uint8_t* dirs = mode == kPathModeFlying ? s.freeDirs : s.normalDirs;
    const int goal = gx >= 0 ? at(gx, gy) : -1;
    for (int x = 0; x < kCols; ++x) {
        int n = 0;
        s.lo[x] = kRows;
        s.hi[x] = -1;
        if (x < w)
            for (int y = 0; y < h; ++y)
                if (L[at(x, y)] < 0) {
                    ++n;
                    s.lo[x] = std::min(s.lo[x], y);
                    s.hi[x] = std::max(s.hi[x], y);
                }
        s.pending[x] = n;
    }
    int goalSweep = goalReached ? firstSweep - 1 : -1;
    int m = firstSweep;
    for (;; ++m) {
        const int x0 = std::max(0, sx - m), x1 = std::min(w - 1, sx + m - 1);
        const int y0 = std::max(0, sy - m), y1 = std::min(h - 1, sy + m - 1);
        bool expanded = false;
        const int order = m % 3;
        const int xs = order == 1 ? -1 : 1, ys = order == 0 ? 1 : -1;
        const int xa = xs > 0 ? x0 : x1, xb = xs > 0 ? x1 + 1 : x0 - 1;
        const int ya = ys > 0 ? y0 : y1, yb = ys > 0 ? y1 + 1 : y0 - 1;
        for (int x = xa; x != xb; x += xs) {
            if (!s.pending[x]) continue;
            int16_t* col = L + x * kRows;
            // Rows outside lo..hi hold nothing to expand; both ends are
            // read afresh each step, as expanding may move them on.
            for (int y = ys > 0 ? std::max(ya, s.lo[x]) : std::min(ya, s.hi[x]);
                 s.pending[x] && (ys > 0 ? y <= std::min(yb - 1, s.hi[x]) : y >= std::max(yb + 1, s.lo[x])); y += ys) {
                const int v = col[y];
                if (v >= 0) continue;
                const int dist = -v;
                const int i = at(x, y);
                col[y] = int16_t(dist);
                if (--s.pending[x] == 0) {
                    s.lo[x] = kRows;
                    s.hi[x] = -1;
                }
                expanded = true;
                if (i == goal && goalSweep < 0) goalSweep = m;
                const uint8_t mask = dirs[i];
                if (!mask) continue;
                const uint8_t med = s.medium[i];
                for (int d = 0; d < 8; ++d) {
                    if (!(mask & (1u << d))) continue;
                    const int n = i + kDx[d] * kRows + kDy[d];
                    if (s.closed[n]) continue;
                    int nd = dist + entryCost(s, n, flags, mode);
                    if (mode != kPathModeFlying && s.medium[n] != med) nd += penalty;
                    if (nd > limit) continue;
                    const int old = L[n];
                    if (old == 0 || nd < std::abs(old)) {
                        if (old >= 0) {
                            const int nx = x + kDx[d], ny = y + kDy[d];
                            ++s.pending[nx];
                            s.lo[nx] = std::min(s.lo[nx], ny);
                            s.hi[nx] = std::max(s.hi[nx], ny);
                        }
                        L[n] = int16_t(-nd);
                    }
                }
            }
        }
        if (!expanded) break;
        if (goalSweep >= 0 && m - goalSweep >= 8) break;
    }
    s.waveSweep = m;
}

// A bounded flood spread to its end leaves every square at its least cost
// (the wave re-expands a square whenever it improves), so the flood takes
// the cheaper road to the same layer: Dijkstra's search over buckets of one
// cost each (an entry cost is at most 15) and no medium-change penalty.
void floodLeastCosts(PathFinderState& s, int16_t* L, int sx, int sy, int limit, int flags, int mode) {
    const uint8_t* dirs = mode == kPathModeFlying ? s.freeDirs : s.normalDirs;
    static constexpr int kBuckets = 16;
    static thread_local std::vector<int> bucket[kBuckets];
    for (auto& b : bucket) b.clear();
    const int start = at(sx, sy);
    L[start] = -kPathStartValue;
    bucket[kPathStartValue % kBuckets].push_back(start);
    long queued = 1;
    for (int cur = kPathStartValue; queued > 0; ++cur) {
        std::vector<int>& b = bucket[cur % kBuckets];
        for (size_t k = 0; k < b.size(); ++k) {  // zero-cost entries join this bucket
            const int i = b[k];
            --queued;
            if (L[i] != -cur) continue;  // settled or improved since
            L[i] = int16_t(cur);
            const uint8_t mask = dirs[i];
            for (int d = 0; d < 8; ++d) {
                if (!(mask & (1u << d))) continue;
                const int n = i + kDx[d] * kRows + kDy[d];
                if (s.closed[n]) continue;
                const int nd = cur + entryCost(s, n, flags, mode);
                if (nd > limit) continue;
                const int old = L[n];
                if (old > 0 || (old < 0 && -old <= nd)) continue;
                L[n] = int16_t(-nd);
                bucket[nd % kBuckets].push_back(n);
                ++queued;
            }
        }
        b.clear();
    }
}

// Traces the path from the goal back to the start into the record.
bool traceBack(PathFinderState& s, const int16_t* L, PathRecord& r, int mode) {
    std::memset(r.dir, kNoDirection, sizeof r.dir);
    const int sx = r.startX, sy = r.startY;
    int cx = r.goalX, cy = r.goalY;
    if (cx == sx && cy == sy) return true;
    if (L[at(cx, cy)] == 0) return false;
    const uint8_t* dirs = mode == kPathModeFlying ? s.freeDirs : s.normalDirs;
    const bool startFree = (s.kind[at(sx, sy)] & 0x0F) == 0;
    static constexpr int kOffsets[8] = {0, -1, 1, -2, 2, -3, 3, 4};
    uint8_t codes[kPathMaxSteps + 1];
    int n = 0;
    while (cx != sx || cy != sy) {
        if (n >= kPathMaxSteps) return false;
        const int i = at(cx, cy);
        const int l = getDirectionTo(cx, cy, sx, sy);
        int best = std::abs(int(L[i])), bx = -1, by = -1, bd = -1;
        for (int k = 0; k < 8; ++k) {
            const int d = (l + kOffsets[k] + 8) & 7;
            const int nx = cx + kDx[d], ny = cy + kDy[d];
            if (nx < 0 || ny < 0 || nx >= s.planeWidth || ny >= s.planeHeight) continue;
            const bool isStart = nx == sx && ny == sy;
            if (!(dirs[i] & (1u << d)) && !(isStart && startFree)) continue;
            const int v = std::abs(int(L[at(nx, ny)]));
            if (v != 0 && v < best) {
                best = v;
                bx = nx;
                by = ny;
                bd = d;
            }
        }
        if (bd < 0) return false;
        codes[n++] = uint8_t(bd);
        cx = bx;
        cy = by;
    }
    for (int k = 0; k < n; ++k) r.dir[k] = uint8_t((codes[n - 1 - k] + 4) & 7);
    return true;
}

bool badSide(int side) { return side < 0 || side >= kSides; }

}  // namespace

void clearPathRecords() { state().resetRecords(); }

void setPathPassAll(bool on) {
    PathFinderState& s = state();
    if (s.passAll == on) return;
    s.passAll = on;
    s.resetRecords();
}

bool pathPassAll() { return state().passAll; }

void setPathIgnoreFog(bool on) {
    PathFinderState& s = state();
    if (s.ignoreFog != on) ++s.epoch;
    s.ignoreFog = on;
}

void advancePathEpoch() {
    if (gMachine.path) ++gMachine.path->epoch;
}

bool findPath(int side, int startX, int startY, int goalX, int goalY, int flags, int mode) {
    if (badSide(side)) return false;
    PathFinderState& s = state();
    PathRecord& r = s.record[side];
    r.startX = int16_t(startX);
    r.startY = int16_t(startY);
    r.goalX = int16_t(goalX);
    r.goalY = int16_t(goalY);
    r.limit = kPathLimit;
    r.flags = int16_t(flags);
    r.mode = int16_t(mode);
    std::memset(r.dir, kNoDirection, sizeof r.dir);
    if (!onMap(startX, startY) || !onMap(goalX, goalY) || startX >= kCols || startY >= kRows || goalX >= kCols ||
        goalY >= kRows)
        return false;
    ensurePlanes(s);
    if (startX == goalX && startY == goalY) return true;

    // A goal in another side's city: its squares count as the searcher's.
    struct Borrowed {
        MapCell* cell;
        int owner;
    } borrowed[9];
    int nBorrowed = 0;
    if (const MapCell* gc = mapCellAt(goalX, goalY); gc && gc->feature() == kFeatureCity && gc->owner() != side) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                MapCell* c = mapCellAt(goalX + dx, goalY + dy);
                if (!c || c->feature() != kFeatureCity) continue;
                borrowed[nBorrowed++] = {c, c->owner()};
                c->setOwner(side);
            }
    }

    int16_t* L = layerOf(s, side);
    const bool cont = s.waveValid && s.waveSide == side && s.waveStartX == startX && s.waveStartY == startY &&
                      s.waveMode == mode && s.waveFlags == flags && s.waveEpoch == s.epoch && s.waveWorldEpoch == gMachine.worldEpoch &&
                      s.waveFog == fogApplies(s, side) && nBorrowed == 0;
    markClosed(s, side);
    if (cont) {
        const bool reached = L[at(goalX, goalY)] != 0;
        runWave(s, L, startX, startY, goalX, goalY, s.waveSweep + 1, reached, kPathLimit, kMediumPenalty, flags, mode);
    } else {
        std::memset(L, 0, sizeof(int16_t) * kSquares);
        L[at(startX, startY)] = -kPathStartValue;
        runWave(s, L, startX, startY, goalX, goalY, 1, false, kPathLimit, kMediumPenalty, flags, mode);
    }
    const bool found = traceBack(s, L, r, mode);

    for (int k = nBorrowed - 1; k >= 0; --k) borrowed[k].cell->setOwner(borrowed[k].owner);
    s.waveValid = nBorrowed == 0;
    s.waveSide = side;
    s.waveStartX = startX;
    s.waveStartY = startY;
    s.waveMode = mode;
    s.waveFlags = flags;
    s.waveEpoch = s.epoch;
    s.waveWorldEpoch = gMachine.worldEpoch;
    s.waveFog = fogApplies(s, side);
    return found;
}

bool searchPath(int side, int startX, int startY, int limit, int flags, int mode) {
    if (badSide(side)) return false;
    PathFinderState& s = state();
    s.waveValid = false;
    if (!onMap(startX, startY) || startX >= kCols || startY >= kRows) return false;
    ensurePlanes(s);
    PathRecord& r = s.record[side];
    r.startX = int16_t(startX);
    r.startY = int16_t(startY);
    r.goalX = r.goalY = -1;
    r.limit = int16_t(std::clamp(limit, 0, 30000));
    r.flags = int16_t(flags);
    r.mode = int16_t(mode);
    std::memset(r.dir, kNoDirection, sizeof r.dir);
    int16_t* L = layerOf(s, side);
    std::memset(L, 0, sizeof(int16_t) * kSquares);
    markClosed(s, side);
    L[at(startX, startY)] = -kPathStartValue;
    floodLeastCosts(s, L, startX, startY, std::clamp(limit, 0, 30000) + kPathStartValue, flags, mode);
    return true;
}

int getPathDistance(int side, int x, int y) {
    if (badSide(side) || !gMachine.path || !gMachine.path->layer[side]) return 0;
    if (x < 0 || y < 0 || x >= kCols || y >= kRows) return 0;
    return std::abs(int(gMachine.path->layer[side][at(x, y)]));
}

const PathRecord* getPathRecord(int side) { return badSide(side) ? nullptr : &state().record[side]; }

int getPathCosts(int side, int points, uint8_t* remaining, uint8_t* onWater, int room) {
    if (badSide(side)) return 0;
    PathFinderState& s = state();
    const PathRecord& r = s.record[side];
    const StackSelection& sel = gStackSelection[side];
    if (sel.leader <= 0 || sel.leader >= kArmySlots || sel.leader >= g.nArmy) return 0;
    int x = g.Army[sel.leader].x, y = g.Army[sel.leader].y;
    if (!onMap(x, y)) return 0;
    ensurePlanes(s);
    const bool flying = r.mode == kPathModeFlying;
    const int stackMoves = sel.lowestBaseMoves;
    const int waterMoves = g.ArmyType[side * kArmyTypesPerSide + kArmyTypesPerSide - 1].moves;
    int paid = 0;
    for (int k = 0; k < kPathCodes && r.dir[k] != kNoDirection; ++k) {
        const int px = x, py = y;
        if (!stepInDirection(x, y, r.dir[k])) break;
        const int from = at(px, py), to = at(x, y);
        points -= entryCost(s, to, r.flags, r.mode);
        const bool fromWater = s.moveClass[from] == 1, toWater = s.moveClass[to] == 1;
        const bool fromBoth = (s.medium[from] & (kMediumLand | kMediumWater)) == (kMediumLand | kMediumWater);
        const bool toBoth = (s.medium[to] & (kMediumLand | kMediumWater)) == (kMediumLand | kMediumWater);
        if (!flying && points >= 0) {
            if (fromWater && !toWater && !fromBoth) points = rescaleMoves(points, waterMoves, stackMoves);
            else if (!fromWater && !fromBoth && (toWater || toBoth))
                points = rescaleMoves(points, stackMoves, waterMoves);
        }
        if (k < room) {
            if (remaining) remaining[k] = points < 0 ? 255 : uint8_t(std::min(points, 254));
            if (onWater) onWater[k] = toWater ? 1 : 0;
        }
        if (points < 0) break;
        ++paid;
    }
    return paid;
}

int getDirectionTo(int x1, int y1, int x2, int y2) {
    if (x1 == x2) return y1 == y2 ? kNoDirection : (y2 < y1 ? 0 : 4);
    if (y1 == y2) return x2 > x1 ? 2 : 6;
    if (x2 > x1) return y2 < y1 ? 1 : 3;
    return y2 > y1 ? 5 : 7;
}

bool stepInDirection(int& x, int& y, int dir) {
    if (dir < 0 || dir > 7) return false;
    const int nx = x + kDx[dir], ny = y + kDy[dir];
    if (!onMap(nx, ny)) return false;
    x = nx;
    y = ny;
    return true;
}

void getSquarePathFlags(int x, int y, uint8_t& kind, uint8_t& freeDirections) {
    kind = freeDirections = 0;
    if (!onMap(x, y) || x >= kCols || y >= kRows) return;
    PathFinderState& s = state();
    ensurePlanes(s);
    kind = s.kind[at(x, y)];
    freeDirections = s.freeDirs[at(x, y)];
}

int isWaterAndLand(int x, int y) {
    if (!onMap(x, y) || x >= kCols || y >= kRows) return 0;
    PathFinderState& s = state();
    ensurePlanes(s);
    return (s.medium[at(x, y)] & (kMediumLand | kMediumWater)) == (kMediumLand | kMediumWater) ? 1 : 0;
}

int rescaleMoves(int points, int mul, int div) {
    if (div == 0) return points;
    int v = int(int64_t(points) * mul / div);
    v = std::clamp(v, 0, 99);
    const int deduction = extraMoveDeduction();
    return deduction < v ? v - deduction : 0;
}

void normaliseCityTerrain() {
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            MapCell* c = mapCellAt(x, y);
            if (!c || !standingCity(*c)) continue;
            const TerrainRecord* t = terrainOf(*c);
            if (t && t->moveClass == 1) c->setTerrain(0);
        }
    advancePathEpoch();
}
