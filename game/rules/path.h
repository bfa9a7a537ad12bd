// Path finding over the tile map, the same on every machine.
//
// Four byte planes describe every square once: the directions a walking and
// a flying mover may leave it by, its entry cost and kind, and its medium
// (water-going, land-going or both). They are made from the map and the
// terrain table on first use and kept: after `clearPathRecords` or a move of
// the path epoch or the world's change count, the map is compared with the
// cells they were made from and only the squares that differ are made again
// (everything, after a change of map size, terrain table or pass-all). A
// search sees what planes built afresh would give; the planes never write
// the map. Each side has its own 16-bit distance layer, allocated on its
// first search and reused: 0 not reached, negative reached and still to be
// expanded, positive expanded, the start holding 10. A wave of distances
// spreads from the start in widening sweeps; the path is traced back from the
// goal and kept in the side's `PathRecord` as up to 199 direction codes
// ending with 255.
//
// A search from the same side, start, mode and flags continues the earlier
// wave, unless the path epoch moved in between (`clearPathRecords`, an
// ownership rebuild, newly explored squares), the earlier search borrowed a
// goal city's owner bits or was a bounded flood. All of this state belongs
// to the running machine (it lives in the machine context).
//
// Coordinates: x across (at most 128), y down (at most 160). Direction codes
// 0-7 run clockwise from north: 0 (0,-1), 1 (+1,-1), 2 (+1,0), 3 (+1,+1),
// 4 (0,+1), 5 (-1,+1), 6 (-1,0), 7 (-1,-1); 255 is none.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kPathCodes = 200;
constexpr int kPathMaxSteps = 198;
constexpr uint8_t kNoDirection = 255;
constexpr int kPathStartValue = 10;
constexpr int kPathLimit = 10000;
constexpr int kPathModeFlying = 2;

// Search flags: class-3 or class-2 squares cost at most 2.
enum PathFlags : int { kPathCheapClass3 = 1, kPathCheapClass2 = 2 };

// The square cost-and-kind byte: the low 4 bits are the entry cost.
enum SquareKind : uint8_t { kSquareCity = 0x10, kSquareRoad = 0x20, kSquareClass3 = 0x40, kSquareClass2 = 0x80 };
// The medium byte.
enum SquareMedium : uint8_t { kMediumLand = 0x40, kMediumWater = 0x80 };

#pragma pack(push, 1)
struct PathRecord {
    int16_t startX, startY;   // -1 none
    int16_t goalX, goalY;     // -1 none
    int16_t limit;            // 10,000 for a path; -1 after a reset
    int16_t flags;            // PathFlags
    int16_t mode;             // 2 flies
    uint8_t dir[kPathCodes];  // direction codes from the start, ending with 255
    uint8_t room[14];
};
#pragma pack(pop)
static_assert(sizeof(PathRecord) == 228);
static_assert(offsetof(PathRecord, dir) == 14);

// Resets the eight records (start, goal and limit -1, no path) and marks the
// planes for rebuilding; the next search of every side starts a fresh wave.
void clearPathRecords();
// With pass-all set, impassable terrain (classes 4 and 5) does not stop a
// mover. Changing it resets the records; setting its own value does nothing.
void setPathPassAll(bool on);
bool pathPassAll();
// The computer player searches as if every square were explored.
void setPathIgnoreFog(bool on);

// Moves the path epoch on: no wave continues across it. Called when the
// map's owners are rebuilt and when a side explores squares.
void advancePathEpoch();

// A path for `side` from the start to the goal (limit 10,000). True when the
// goal was reached and a path traced (an empty one when start = goal); false
// for a side outside 0..7, a square off the map, an unreached goal or a path
// longer than 198 steps (the record's path is then empty).
bool findPath(int side, int startX, int startY, int goalX, int goalY, int flags, int mode);
// A bounded flood from the start with no goal and no penalty for changing
// medium: every square within `limit` of it gets its distance (read with
// getPathDistance). Always a fresh wave, and the next search starts fresh
// too. False only for a bad side or start.
bool searchPath(int side, int startX, int startY, int limit, int flags, int mode);
// The computer player's scratch searcher: a searching layer of its own that
// owns no city (every standing city square is shut to it), sees the map
// through no fog and reads terrain and cities only. Its layer is read with
// getPathDistance(kPathScratchSide, ...); it has no path record.
constexpr int kPathScratchSide = 8;
// A bounded flood of the scratch searcher from the start. When the start is
// a standing city's square, the squares of that city's 2 x 2 block count as
// the searcher's own for this one search (borrowed and given back, as a goal
// city's owner bits are; the map is not touched). False for a start off the
// map.
bool searchPathScratch(int startX, int startY, int limit, int mode);
// How many searches (findPath, searchPath, searchPathScratch) this program
// has made: the benchmarks' count.
uint64_t pathSearchesMade();
// The absolute distance value of the square in the side's layer (the start
// is 10; side 0..7 or the scratch searcher); 0 unreached, for a side without
// a layer or a square off the map.
int getPathDistance(int side, int x, int y);
// The side's record; null for a side outside 0..7.
const PathRecord* getPathRecord(int side);

// Walks the side's path from its selected leader's square with `points`
// movement points: per step the points left (0 none, 255 below 0) and
// whether the step is made on water. Changing between land and water
// rescales the points as moving does (not for flyers). Returns the number of
// steps the points pay for; writes at most `room` entries of each array.
int getPathCosts(int side, int points, uint8_t* remaining, uint8_t* onWater, int room);

// The direction code from (x1, y1) towards (x2, y2); 255 when equal.
int getDirectionTo(int x1, int y1, int x2, int y2);
// Moves (x, y) one square in direction 0..7; false and unchanged when the
// step leaves the map or the direction is not 0..7.
bool stepInDirection(int& x, int& y, int dir);
// The cost-and-kind and free-direction bytes of a square (0 off the map).
void getSquarePathFlags(int x, int y, uint8_t& kind, uint8_t& freeDirections);
// 1 when the square is both water- and land-going.
int isWaterAndLand(int x, int y);
// 1 when a walker may stand on the square: land, a city, a road or bridge,
// or a marked square (0 for plain water and off the map).
int isLandGoing(int x, int y);

// Movement points rescaled on boarding or landing: points x mul / div held
// to 0..99, less the first value of the extra options (0 when that is not
// smaller). A divisor of 0 leaves the points as they are.
int rescaleMoves(int points, int mul, int div);

// A standing city on water terrain (class 1) stands on terrain 0: run once
// at load, after the features are marked, so every machine reads one terrain.
void normaliseCityTerrain();
