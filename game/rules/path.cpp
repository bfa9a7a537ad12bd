#include "game/rules/path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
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
// The step of direction d in the planes' numbering.
constexpr int kStep[8] = {-1, kRows - 1, kRows, kRows + 1, 1, 1 - kRows, -kRows, -kRows - 1};

// Planes and layers are indexed [x][y]: 160 entries a column.
inline int at(int x, int y) { return x * kRows + y; }

// Entry costs: one plane for each pair of cheap-class flags, one for flyers.
constexpr int kCostPlanes = 5;
constexpr int kFlyingCosts = 4;
// Whether a mover may step onto a square at all (the neighbour's half of
// the direction rule).
enum : uint8_t { kEnterFlying = 1, kEnterWalking = 2 };

// Bits of a map cell the planes are made from.
constexpr uint16_t kGroundTerrain = 0x001F, kGroundOwner = 0x3C00, kGroundSiteMark = 0x4000;
constexpr uint16_t kMarksFeature = 0x0700, kMarksWooded = 0x4000;
constexpr uint16_t kDataRazed = 0x0080;

// Changed squares brought up to date one by one; beyond this the planes are
// made again whole, which is then the cheaper.
constexpr int kMaxPathChangedSquares = 2048;

// Pending squares of the wave: one bit a row, three words a column.
constexpr int kPendingWords = (kRows + 63) / 64;

// The entry byte's mark of a square the search may not enter.
constexpr uint8_t kEntryShut = 0x10;
static_assert((kEntryShut & (kMediumLand | kMediumWater | 0x0F)) == 0);

}  // namespace

// What the planes take from the terrain table and the pass-all flag.
struct PathTerrainInputs {
    int16_t moveClass[kTerrainTypes];
    int16_t moveValue[kTerrainTypes];
    uint8_t woodsA, woodsB, passAll;
};

struct PathChangedSquare {
    int16_t x, y;
    bool links;  // the terrain, feature or explored bits changed: the neighbours' links too
};

struct PathFinderState {
    PathRecord record[kSides];

    // The planes and what they were made from. A reset has them compared
    // with the map, the terrain and pass-all before the next use; a move of
    // either epoch has the map compared; the squares that differ are made
    // again, with their neighbours' links.
    bool planesBuilt = false;
    bool recheck = true;
    int planeWidth = 0, planeHeight = 0, planeShift = -1;
    bool planeCells = false;  // the header addresses the cell area
    uint32_t seenEpoch = 0, seenWorldEpoch = 0;
    PathTerrainInputs seenTerrain{};
    MapCell seen[kMapCellArea];
    uint8_t normalDirs[kSquares];
    uint8_t freeDirs[kSquares];
    uint8_t kind[kSquares];
    uint8_t medium[kSquares];
    uint8_t moveClass[kSquares];  // the class a step on the square is judged by (water is 1)
    uint8_t cost[kCostPlanes][kSquares];
    uint8_t enter[kSquares];
    uint8_t explored[kSquares];
    // Low byte: the sides a standing city of another side shuts out; high
    // byte: the sides the fog shuts out (unexplored, and no explored square
    // next to it in a free direction).
    uint16_t shut[kSquares];
    // The standing city squares (plane and cell numbers), whose owners are
    // looked at before every search.
    std::vector<std::pair<int, int>> cities;
    bool citiesStale = true;
    std::vector<PathChangedSquare> changed;

    // One search's view of a square in one byte, made again when the planes,
    // the owners, the searching side's shut bits or the cost plane change:
    // the entry cost (low 4 bits), kEntryShut when the square may not be
    // entered, and the medium bits.
    uint8_t entry[kSquares];
    uint32_t planeVersion = 1;  // moves whenever a plane or a shut byte changes
    uint32_t entryVersion = 0;
    int entryCosts = -1;
    unsigned entryShutMask = 0;

    std::unique_ptr<int16_t[]> layer[kSides + 1];  // the last the scratch searcher's
    uint64_t pending[kCols][kPendingWords];  // the squares of the last wave's layer still to be expanded
    int pendingSide = -1;                    // whose layer `pending` describes
    std::vector<int> bucket[16];             // the bounded flood's cost buckets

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
        recheck = true;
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

PathTerrainInputs terrainInputs(const PathFinderState& s) {
    PathTerrainInputs t;
    std::memset(&t, 0, sizeof t);
    for (int k = 0; k < kTerrainTypes; ++k) {
        t.moveClass[k] = gTerrainTable.type[k].moveClass;
        t.moveValue[k] = gTerrainTable.type[k].moveValue;
    }
    t.woodsA = gTerrainTable.woodsA;
    t.woodsB = gTerrainTable.woodsB;
    t.passAll = s.passAll;
    return t;
}

// The city part of the shut byte: every side but the owner's (all of them
// for an owner outside 0..7).
inline uint8_t cityShut(uint8_t kind, int owner) { return (kind & kSquareCity) ? uint8_t(~(1u << owner)) : 0; }

// The square's own bytes, from its cell.
void makeSquare(PathFinderState& s, int x, int y, const MapCell& c) {
    const TerrainRecord* t = terrainOf(c);
    int cost = t ? t->moveValue : 0;
    int k = t ? t->moveClass : 0;
    const bool road = c.feature() == kFeatureRoad;
    const bool city = standingCity(c);
    uint8_t kind = 0;
    if (c.wooded()) {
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
    if (!city && (c.siteMark() || k == 1)) medium |= kMediumWater;
    if (city || c.siteMark() || k != 1 || (road && k == 1)) medium |= kMediumLand;
    const int i = at(x, y);
    s.kind[i] = kind;
    s.medium[i] = medium;
    s.moveClass[i] = uint8_t(std::clamp(k, 0, 255));
    const int nibble = kind & 0x0F;
    for (int f = 0; f < kFlyingCosts; ++f) {
        int c2 = nibble;
        if ((f & kPathCheapClass3) && (kind & kSquareClass3)) c2 = std::min(c2, 2);
        if ((f & kPathCheapClass2) && (kind & kSquareClass2)) c2 = std::min(c2, 2);
        s.cost[f][i] = uint8_t(c2);
    }
    s.cost[kFlyingCosts][i] = (kind & (kSquareCity | kSquareRoad)) ? 1 : 2;
    // Impassable terrain (class 5 for all, 4 for walkers) stops a mover
    // unless pass-all is on or the square holds a road or a city.
    const int pass = t ? t->moveClass : 0;
    const bool exempt = s.passAll || road || c.feature() == kFeatureCity;
    uint8_t enter = 0;
    if (exempt || pass != 5) enter |= kEnterFlying;
    if (exempt || (pass != 5 && pass != 4)) enter |= kEnterWalking;
    s.enter[i] = enter;
    s.explored[i] = c.explored;
    s.shut[i] = uint16_t((s.shut[i] & 0xFF00) | cityShut(kind, c.owner()));
}

// The square's directions and its fog byte, from its own and its
// neighbours' bytes.
void makeLinks(PathFinderState& s, int x, int y) {
    const int i = at(x, y);
    const int w = s.planeWidth, h = s.planeHeight;
    uint8_t normal = 0, free = 0, seenAround = s.explored[i];
    for (int d = 0; d < 8; ++d) {
        const int nx = x + kDx[d], ny = y + kDy[d];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const int n = i + kStep[d];
        if (!(s.enter[n] & kEnterFlying)) continue;
        free |= uint8_t(1u << d);
        seenAround |= s.explored[n];
        if ((s.enter[n] & kEnterWalking) && (s.medium[i] & s.medium[n])) normal |= uint8_t(1u << d);
    }
    s.normalDirs[i] = normal;
    s.freeDirs[i] = free;
    s.shut[i] = uint16_t((s.shut[i] & 0x00FF) | (uint8_t(~seenAround) << 8));
}

void buildPlanes(PathFinderState& s) {
    const int w = std::min<int>(gMapHeader.width, kCols), h = std::min<int>(gMapHeader.height, kRows);
    s.planeWidth = std::max(w, 0);
    s.planeHeight = std::max(h, 0);
    s.planeShift = gMapHeader.rowShift;
    s.planeCells = mapHeaderFits(gMapHeader);
    s.seenTerrain = terrainInputs(s);
    std::memset(s.normalDirs, 0, sizeof s.normalDirs);
    std::memset(s.freeDirs, 0, sizeof s.freeDirs);
    std::memset(s.kind, 0, sizeof s.kind);
    std::memset(s.medium, 0, sizeof s.medium);
    std::memset(s.moveClass, 0, sizeof s.moveClass);
    std::memset(s.cost, 0, sizeof s.cost);
    std::memset(s.enter, 0, sizeof s.enter);
    std::memset(s.explored, 0, sizeof s.explored);
    std::memset(s.shut, 0, sizeof s.shut);
    if (s.planeCells) {
        for (int y = 0; y < h; ++y) {
            const int row = y << s.planeShift;
            std::memcpy(&s.seen[row], &gMapCells[row], sizeof(MapCell) * size_t(w));
            for (int x = 0; x < w; ++x) makeSquare(s, x, y, gMapCells[row + x]);
        }
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) makeLinks(s, x, y);
    }
    s.citiesStale = true;
    s.planesBuilt = true;
    ++s.planeVersion;
}

// Brings the planes up to the map: made whole on first use, after a change
// of the map's size, the terrain table or pass-all; otherwise, after a reset
// or a move of either epoch, the map is compared with the cells the planes
// were made from and the squares that differ are made again.
void refreshPlanes(PathFinderState& s) {
    const int w = std::min<int>(gMapHeader.width, kCols), h = std::min<int>(gMapHeader.height, kRows);
    const bool sameMap = s.planesBuilt && s.planeWidth == std::max(w, 0) && s.planeHeight == std::max(h, 0) &&
                         s.planeShift == gMapHeader.rowShift && s.planeCells == mapHeaderFits(gMapHeader);
    bool whole = !sameMap;
    if (!whole && s.recheck) {
        const PathTerrainInputs now = terrainInputs(s);
        whole = std::memcmp(&now, &s.seenTerrain, sizeof now) != 0;
    }
    if (!whole && !s.recheck && s.seenEpoch == s.epoch && s.seenWorldEpoch == gMachine.worldEpoch) return;
    s.recheck = false;
    s.seenEpoch = s.epoch;
    s.seenWorldEpoch = gMachine.worldEpoch;
    if (whole) {
        buildPlanes(s);
        return;
    }
    if (!s.planeCells) return;
    s.changed.clear();
    for (int y = 0; y < h; ++y) {
        const int row = y << s.planeShift;
        const MapCell* now = &gMapCells[row];
        MapCell* was = &s.seen[row];
        if (std::memcmp(now, was, sizeof(MapCell) * size_t(w)) == 0) continue;
        for (int x = 0; x < w; ++x) {
            const MapCell& a = now[x];
            const MapCell& b = was[x];
            const bool terrain = ((a.ground ^ b.ground) & (kGroundTerrain | kGroundSiteMark)) ||
                                 ((a.marks ^ b.marks) & (kMarksFeature | kMarksWooded)) ||
                                 ((a.data ^ b.data) & kDataRazed);
            const bool owner = (a.ground ^ b.ground) & kGroundOwner;
            const bool explored = a.explored != b.explored;
            if (!terrain && !owner && !explored) continue;
            if (int(s.changed.size()) >= kMaxPathChangedSquares) {
                buildPlanes(s);
                return;
            }
            if (terrain) s.citiesStale = true;
            s.changed.push_back({int16_t(x), int16_t(y), terrain || explored});
        }
        std::memcpy(was, now, sizeof(MapCell) * size_t(w));
    }
    if (!s.changed.empty()) ++s.planeVersion;
    for (const PathChangedSquare& c : s.changed) makeSquare(s, c.x, c.y, gMapCells[(c.y << s.planeShift) + c.x]);
    for (const PathChangedSquare& c : s.changed) {
        if (!c.links) continue;
        for (int nx = std::max(c.x - 1, 0); nx <= std::min(c.x + 1, w - 1); ++nx)
            for (int ny = std::max(c.y - 1, 0); ny <= std::min(c.y + 1, h - 1); ++ny) makeLinks(s, nx, ny);
    }
}

// A city's owner may change without either epoch moving: the owners of the
// standing city squares are looked at before every search.
void refreshCityOwners(PathFinderState& s) {
    if (!s.planeCells) return;
    if (s.citiesStale) {
        s.cities.clear();
        for (int x = 0; x < s.planeWidth; ++x)
            for (int y = 0; y < s.planeHeight; ++y)
                if (s.kind[at(x, y)] & kSquareCity) s.cities.emplace_back(at(x, y), (y << s.planeShift) + x);
        s.citiesStale = false;
    }
    for (const auto& [i, cell] : s.cities) {
        const MapCell& now = gMapCells[cell];
        MapCell& was = s.seen[cell];
        if (((now.ground ^ was.ground) & kGroundOwner) == 0) continue;
        was.ground = uint16_t((was.ground & ~kGroundOwner) | (now.ground & kGroundOwner));
        s.shut[i] = uint16_t((s.shut[i] & 0xFF00) | cityShut(s.kind[i], now.owner()));
        ++s.planeVersion;
    }
}

int16_t* layerOf(PathFinderState& s, int side) {
    if (!s.layer[side]) s.layer[side] = std::make_unique<int16_t[]>(kSquares);
    return s.layer[side].get();
}

inline const uint8_t* costsFor(const PathFinderState& s, int flags, int mode) {
    return mode == kPathModeFlying ? s.cost[kFlyingCosts] : s.cost[flags & (kPathCheapClass3 | kPathCheapClass2)];
}

// Entry cost of square n for the mode and flags (no medium penalty).
inline int entryCost(const PathFinderState& s, int n, int flags, int mode) { return costsFor(s, flags, mode)[n]; }

// For a human side on a hidden map, unexplored squares that no explored
// square next to them in a free direction gives a view of may not be
// entered (unless the computer player asked to ignore the fog).
bool fogApplies(const PathFinderState& s, int side) { return !s.ignoreFog && isHumanSide(side) && hiddenMapOn(); }

// The bits of `shut` that keep a search of `side` out of a square.
uint16_t shutMask(const PathFinderState& s, int side) {
    const uint16_t bit = uint16_t(1u << side);
    return fogApplies(s, side) ? uint16_t(bit | (bit << 8)) : bit;
}

// One search's view of the planes.
struct WaveInputs {
    const uint8_t* dirs;
    const uint8_t* entry;
    int penalty;  // 0 for flyers
    int limit;
};

inline uint8_t entryOf(const PathFinderState& s, const uint8_t* cost, uint16_t shut, unsigned shutMask, int i) {
    return uint8_t(cost[i] | ((shut & shutMask) ? kEntryShut : 0) | s.medium[i]);
}

// The entry words for a search with these costs and shut bits (kept while
// nothing they come from changes).
void makeEntries(PathFinderState& s, int flags, int mode, unsigned shutMask) {
    const int costs = mode == kPathModeFlying ? kFlyingCosts : flags & (kPathCheapClass3 | kPathCheapClass2);
    if (s.entryVersion == s.planeVersion && s.entryCosts == costs && s.entryShutMask == shutMask) return;
    const uint8_t* cost = s.cost[costs];
    const int n = s.planeWidth * kRows;
    for (int i = 0; i < n; ++i) s.entry[i] = entryOf(s, cost, s.shut[i], shutMask, i);
    s.entryVersion = s.planeVersion;
    s.entryCosts = costs;
    s.entryShutMask = shutMask;
}

// Pending squares are bits of columns of three words: square (x, y) is bit
// x * 192 + y.
constexpr int kPendingColumn = kPendingWords * 64;
constexpr int kPendingStep[8] = {-1, kPendingColumn - 1, kPendingColumn, kPendingColumn + 1,
                                 1,  1 - kPendingColumn, -kPendingColumn, -kPendingColumn - 1};

// The lowest pending row of the column from `y` to `last`, or -1.
inline int nextPendingUp(const uint64_t* col, int y, int last) {
    if (y > last) return -1;
    for (int k = y >> 6; k <= (last >> 6); ++k) {
        uint64_t b = col[k];
        if (k == (y >> 6)) b &= ~uint64_t(0) << (y & 63);
        if (b) {
            const int r = k * 64 + __builtin_ctzll(b);
            return r <= last ? r : -1;
        }
    }
    return -1;
}

// The highest pending row of the column from `y` down to `first`, or -1.
inline int nextPendingDown(const uint64_t* col, int y, int first) {
    if (y < first) return -1;
    for (int k = y >> 6; k >= (first >> 6); --k) {
        uint64_t b = col[k];
        if (k == (y >> 6) && (y & 63) != 63) b &= (uint64_t(1) << ((y & 63) + 1)) - 1;
        if (b) {
            const int r = k * 64 + 63 - __builtin_clzll(b);
            return r >= first ? r : -1;
        }
    }
    return -1;
}

// The pending bits of a layer read from its values (negative: pending).
void pendingFromLayer(PathFinderState& s, const int16_t* L) {
    std::memset(s.pending, 0, sizeof s.pending);
    for (int x = 0; x < s.planeWidth; ++x)
        for (int y = 0; y < s.planeHeight; ++y)
            if (L[at(x, y)] < 0) s.pending[x][y >> 6] |= uint64_t(1) << (y & 63);
}

// The wave from (sx, sy). Returns after a sweep that expands nothing or 8
// sweeps after the goal (when there is one) was expanded. Sweep m walks the
// window from sx - m to sx + m - 1 across and sy - m to sy + m - 1 down in
// one of three orders and expands every pending square it meets, in that
// order; the pending bits only let it skip the squares with nothing to do.
void runWave(PathFinderState& s, int16_t* L, int sx, int sy, int goal, int firstSweep, bool goalReached,
             const WaveInputs& in) {
    const int w = s.planeWidth, h = s.planeHeight;
    const uint8_t* const dirs = in.dirs;
    const uint8_t* const entry = in.entry;
    const int penalty = in.penalty, limit = in.limit;
    uint64_t* const bits = &s.pending[0][0];
    int goalSweep = goalReached ? firstSweep - 1 : -1;
    int m = firstSweep;
    for (;; ++m) {
        const int x0 = std::max(0, sx - m), x1 = std::min(w - 1, sx + m - 1);
        const int y0 = std::max(0, sy - m), y1 = std::min(h - 1, sy + m - 1);
        bool expanded = false;
        const int order = m % 3;
        const int xs = order == 1 ? -1 : 1;
        const bool up = order == 0;
        const int xa = xs > 0 ? x0 : x1, xb = xs > 0 ? x1 + 1 : x0 - 1;
        for (int x = xa; x != xb; x += xs) {
            uint64_t* col = s.pending[x];
            if (!(col[0] | col[1] | col[2])) continue;
            for (int y = up ? nextPendingUp(col, y0, y1) : nextPendingDown(col, y1, y0); y >= 0;
                 y = up ? nextPendingUp(col, y + 1, y1) : nextPendingDown(col, y - 1, y0)) {
                const int i = at(x, y);
                const int p = x * kPendingColumn + y;
                const int dist = -L[i];
                L[i] = int16_t(dist);
                col[y >> 6] &= ~(uint64_t(1) << (y & 63));
                expanded = true;
                if (i == goal && goalSweep < 0) goalSweep = m;
                const unsigned mask = dirs[i];
                const unsigned med = entry[i] & (kMediumLand | kMediumWater);
                // Each allowed neighbour is offered the distance plus its
                // entry cost (and the penalty for changing medium); it takes
                // it when within the limit and unreached (0) or cheaper than
                // before, and a square not pending before becomes pending.
                auto offer = [&](auto dir) {
                    constexpr int d = decltype(dir)::value;
                    if (!(mask & (1u << d))) return;
                    const int n = i + kStep[d];
                    const unsigned e = entry[n];
                    if (e & kEntryShut) return;
                    const int nd = dist + int(e & 0x0F) + ((e & (kMediumLand | kMediumWater)) != med ? penalty : 0);
                    const int old = L[n];
                    if (nd > limit || unsigned(std::abs(old) - 1) < unsigned(nd)) return;
                    L[n] = int16_t(-nd);
                    if (old >= 0) {
                        const int pn = p + kPendingStep[d];
                        bits[pn >> 6] |= uint64_t(1) << (pn & 63);
                    }
                };
                [&]<int... D>(std::integer_sequence<int, D...>) {
                    (offer(std::integral_constant<int, D>{}), ...);
                }(std::make_integer_sequence<int, 8>{});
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
void floodLeastCosts(PathFinderState& s, int16_t* L, int start, const WaveInputs& in) {
    static constexpr int kBuckets = 16;
    const uint8_t* const dirs = in.dirs;
    const uint8_t* const entry = in.entry;
    const int limit = in.limit;
    for (auto& b : s.bucket) b.clear();
    L[start] = -kPathStartValue;
    s.bucket[kPathStartValue % kBuckets].push_back(start);
    long queued = 1;
    for (int cur = kPathStartValue; queued > 0; ++cur) {
        std::vector<int>& b = s.bucket[cur % kBuckets];
        for (size_t k = 0; k < b.size(); ++k) {  // zero-cost entries join this bucket
            const int i = b[k];
            --queued;
            if (L[i] != -cur) continue;  // settled or improved since
            L[i] = int16_t(cur);
            const unsigned mask = dirs[i];
            // Taken when unreached (0) or pending at a higher cost.
            auto offer = [&](auto dir) {
                constexpr int d = decltype(dir)::value;
                if (!(mask & (1u << d))) return;
                const int n = i + kStep[d];
                const unsigned e = entry[n];
                if (e & kEntryShut) return;
                const int nd = cur + int(e & 0x0F);
                const int old = L[n];
                if (nd > limit || old > 0 || (old < 0 && -old <= nd)) return;
                L[n] = int16_t(-nd);
                s.bucket[nd % kBuckets].push_back(n);
                ++queued;
            };
            [&]<int... D>(std::integer_sequence<int, D...>) {
                (offer(std::integral_constant<int, D>{}), ...);
            }(std::make_integer_sequence<int, 8>{});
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
uint64_t gPathSearches = 0;
static_assert(kPathScratchSide == kSides, "the scratch layer follows the sides' layers");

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

uint64_t pathSearchesMade() { return gPathSearches; }

bool findPath(int side, int startX, int startY, int goalX, int goalY, int flags, int mode) {
    ++gPathSearches;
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
    refreshPlanes(s);
    if (startX == goalX && startY == goalY) return true;
    refreshCityOwners(s);

    const bool fog = fogApplies(s, side);
    const unsigned mask = shutMask(s, side);
    makeEntries(s, flags, mode, mask);

    // A goal in another side's city: its squares count as the searcher's
    // for this search (the map itself is not touched).
    struct Borrowed {
        int square;
        uint8_t entry;
    } borrowed[9];
    int nBorrowed = 0;
    if (const MapCell* gc = mapCellAt(goalX, goalY); gc && gc->feature() == kFeatureCity && gc->owner() != side) {
        const uint8_t* cost = costsFor(s, flags, mode);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const MapCell* c = mapCellAt(goalX + dx, goalY + dy);
                if (!c || c->feature() != kFeatureCity) continue;
                const int i = at(goalX + dx, goalY + dy);
                borrowed[nBorrowed++] = {i, s.entry[i]};
                const uint16_t shut = uint16_t((s.shut[i] & 0xFF00) | cityShut(s.kind[i], side));
                s.entry[i] = entryOf(s, cost, shut, mask, i);
            }
    }

    int16_t* L = layerOf(s, side);
    const bool cont = s.waveValid && s.waveSide == side && s.waveStartX == startX && s.waveStartY == startY &&
                      s.waveMode == mode && s.waveFlags == flags && s.waveEpoch == s.epoch &&
                      s.waveWorldEpoch == gMachine.worldEpoch && s.waveFog == fog && nBorrowed == 0;
    const bool flying = mode == kPathModeFlying;
    const WaveInputs in{flying ? s.freeDirs : s.normalDirs, s.entry, flying ? 0 : kMediumPenalty, kPathLimit};
    const int goal = at(goalX, goalY);
    if (cont) {
        if (s.pendingSide != side) pendingFromLayer(s, L);
        s.pendingSide = side;
        runWave(s, L, startX, startY, goal, s.waveSweep + 1, L[goal] != 0, in);
    } else {
        std::memset(L, 0, sizeof(int16_t) * kSquares);
        std::memset(s.pending, 0, sizeof s.pending);
        s.pendingSide = side;
        L[at(startX, startY)] = -kPathStartValue;
        s.pending[startX][startY >> 6] |= uint64_t(1) << (startY & 63);
        runWave(s, L, startX, startY, goal, 1, false, in);
    }
    const bool found = traceBack(s, L, r, mode);

    for (int k = nBorrowed - 1; k >= 0; --k) s.entry[borrowed[k].square] = borrowed[k].entry;
    s.waveValid = nBorrowed == 0;
    s.waveSide = side;
    s.waveStartX = startX;
    s.waveStartY = startY;
    s.waveMode = mode;
    s.waveFlags = flags;
    s.waveEpoch = s.epoch;
    s.waveWorldEpoch = gMachine.worldEpoch;
    s.waveFog = fog;
    return found;
}

bool searchPath(int side, int startX, int startY, int limit, int flags, int mode) {
    ++gPathSearches;
    if (badSide(side)) return false;
    PathFinderState& s = state();
    s.waveValid = false;
    if (!onMap(startX, startY) || startX >= kCols || startY >= kRows) return false;
    refreshPlanes(s);
    refreshCityOwners(s);
    PathRecord& r = s.record[side];
    r.startX = int16_t(startX);
    r.startY = int16_t(startY);
    r.goalX = r.goalY = -1;
    r.limit = int16_t(std::clamp(limit, 0, 30000));
    r.flags = int16_t(flags);
    r.mode = int16_t(mode);
    std::memset(r.dir, kNoDirection, sizeof r.dir);
    int16_t* L = layerOf(s, side);
    if (s.pendingSide == side) s.pendingSide = -1;
    std::memset(L, 0, sizeof(int16_t) * kSquares);
    makeEntries(s, flags, mode, shutMask(s, side));
    const WaveInputs in{mode == kPathModeFlying ? s.freeDirs : s.normalDirs, s.entry, 0,
                        std::clamp(limit, 0, 30000) + kPathStartValue};
    floodLeastCosts(s, L, at(startX, startY), in);
    return true;
}

bool searchPathScratch(int startX, int startY, int limit, int mode) {
    ++gPathSearches;
    PathFinderState& s = state();
    s.waveValid = false;
    if (!onMap(startX, startY) || startX >= kCols || startY >= kRows) return false;
    refreshPlanes(s);
    refreshCityOwners(s);
    // Any city square shuts the scratch searcher out; the fog byte is not
    // looked at.
    constexpr unsigned kScratchShut = 0x00FF;
    makeEntries(s, 0, mode, kScratchShut);
    int borrowed[4];
    uint8_t kept[4];
    int nBorrowed = 0;
    if (s.kind[at(startX, startY)] & kSquareCity) {
        const uint8_t* cost = costsFor(s, 0, mode);
        for (int dx = 0; dx <= 1; ++dx)
            for (int dy = 0; dy <= 1; ++dy) {
                const int x = startX + dx, y = startY + dy;
                if (x >= s.planeWidth || y >= s.planeHeight || !(s.kind[at(x, y)] & kSquareCity)) continue;
                const int i = at(x, y);
                borrowed[nBorrowed] = i;
                kept[nBorrowed++] = s.entry[i];
                s.entry[i] = entryOf(s, cost, 0, kScratchShut, i);
            }
    }
    int16_t* L = layerOf(s, kPathScratchSide);
    std::memset(L, 0, sizeof(int16_t) * kSquares);
    const WaveInputs in{mode == kPathModeFlying ? s.freeDirs : s.normalDirs, s.entry, 0,
                        std::clamp(limit, 0, 30000) + kPathStartValue};
    floodLeastCosts(s, L, at(startX, startY), in);
    for (int k = nBorrowed - 1; k >= 0; --k) s.entry[borrowed[k]] = kept[k];
    return true;
}

int getPathDistance(int side, int x, int y) {
    if (unsigned(side) > unsigned(kPathScratchSide) || unsigned(x) >= unsigned(kCols) || unsigned(y) >= unsigned(kRows))
        return 0;
    const PathFinderState* s = gMachine.path.get();
    const int16_t* L = s ? s->layer[side].get() : nullptr;
    return L ? std::abs(int(L[at(x, y)])) : 0;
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
    refreshPlanes(s);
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
    refreshPlanes(s);
    kind = s.kind[at(x, y)];
    freeDirections = s.freeDirs[at(x, y)];
}

int isWaterAndLand(int x, int y) {
    if (!onMap(x, y) || x >= kCols || y >= kRows) return 0;
    PathFinderState& s = state();
    refreshPlanes(s);
    return (s.medium[at(x, y)] & (kMediumLand | kMediumWater)) == (kMediumLand | kMediumWater) ? 1 : 0;
}

int isLandGoing(int x, int y) {
    if (!onMap(x, y) || x >= kCols || y >= kRows) return 0;
    PathFinderState& s = state();
    refreshPlanes(s);
    return (s.medium[at(x, y)] & kMediumLand) ? 1 : 0;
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
