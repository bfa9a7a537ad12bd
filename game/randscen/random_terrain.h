// The terrain of a random world: land masses by the land layout, then hill
// and mountain ranges, lowerings and passes, rivers, forests and marshes,
// drawn on two grids of its own and written into the map cells. Every random
// quantity comes from the shared dice in a fixed order, so every machine
// that starts from the same seed draws the same map.
#pragma once
#include <cstdint>

#include "game/state/map_cell.h"
#include "game/state/random_world_settings.h"

constexpr int kRandomGridStride = 160;  // squares of one column of the grids
constexpr int kRandomGridArea = kMapMaxWidth * kRandomGridStride;
constexpr int kRandomSeedRoom = 60;
constexpr int kRandomCoastRoom = 20;
constexpr int kSiteKindNames = 8;
constexpr int kSiteKindNameRoom = 16;

// Codes of the terrain grid; 2 and 3 also mark squares while land is filled.
enum RandomTerrainCode : uint8_t {
    kRandomLand = 0,
    kRandomWater = 1,
    kRandomMarked = 2,
    kRandomHills = 3,
    kRandomMountains = 4,
    kRandomMarsh = 5,
};

struct RandomPoint {
    int16_t x, y;
    bool operator==(const RandomPoint&) const = default;
};

// A relief seed: where it lies, hill (1) or mountain (2), and the seeds its
// ranges run to.
struct RandomReliefSeed {
    int16_t x, y, kind, links, linked[3];
};

struct RandomTerrainWork {
    int16_t nCities, nRuins, nSites, nLandmasses;
    int16_t nSidePoints[4];
    int16_t nMountainSeeds, nHillSeeds, nWideRivers, nNarrowRivers, nForestPercent, nPasses, nLowerings;
    uint8_t bPreview;
    RandomPoint Corner[4];
    RandomPoint Side[4][2];
    RandomPoint CornerDir[4];
    RandomPoint Neighbour[8];
    int16_t nCoastPoints[4];
    RandomPoint CoastPoint[4][kRandomCoastRoom];
    RandomPoint SideStart[4], SideEnd[4];
    int16_t nForestDone, nForestWanted;
    RandomReliefSeed Seed[kRandomSeedRoom];
    int16_t nSeeds;
    uint8_t Terrain[kRandomGridArea];  // square (x, y) at x * 160 + y
    uint8_t Forest[kRandomGridArea];
    int16_t nKind;
};

// The terrain class of each terrain type the placement steps read:
// 0 impassable, 1 water, 2 cleared around places, 3 open.
using RandomClassTable = int16_t[22];
using SiteKindNameTable = char[kSiteKindNames][kSiteKindNameRoom];

// Where the preview draws the map's top-left square (screen pixels), and
// the sink of the generator's progress percents (null: none).
struct RandomTerrainOutput {
    int previewX = 0, previewY = 0;
    void (*progress)(int percent) = nullptr;
};

// The steps of one run on a work area, for the generator and for tests that
// look at a stage. The map is width x height squares (at most 128 x 160).
class RandomTerrain {
public:
    RandomTerrain(RandomTerrainWork& work, int width, int height, const RandomTerrainOutput& out = {});

    // The counts of the run from the settings, rolled in their order.
    void rollParameters(const RandomWorldSettings& s);
    // All water, no forest; the direction tables set.
    void clear();
    void buildLandmasses();
    void buildRelief();
    void lowerAndPass();
    void buildRivers();
    void buildForests();
    void buildMarshes();
    // The whole run after the parameters: the steps above with their progress.
    void run();
    // Writes the grids into the map cells of a header of this map's size.
    void writeCells(const MapHeader& header, MapCell* cells) const;

    int code(int x, int y) const;  // -1 off the map
    bool forest(int x, int y) const;

    // The 8-way direction (an index into Neighbour) from a to b; -1 when a
    // and b are the same square.
    static int direction(RandomPoint a, RandomPoint b);

private:
    bool inMap(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    static int at(int x, int y) { return x * kRandomGridStride + y; }
    RandomPoint clampMap(RandomPoint p) const;
    RandomPoint clampBox(RandomPoint p, int bx, int by, int bw, int bh) const;
    RandomPoint step(RandomPoint p, int dir, int times = 1) const;
    void set(int x, int y, int c);
    void setForest(int x, int y, bool on);
    void plot(int x, int y, int colour) const;
    RandomPoint randomSquare();
    int randomNeighbour(int dir);
    int walkLimit() const { return 4 * (w_ + h_); }

    void buildLandmass(int x, int y, int w, int h);
    RandomPoint jitter(RandomPoint p, int amount, bool snap, int bx, int by, int bw, int bh);
    void wanderingLine(RandomPoint a, RandomPoint b);
    void straightLine(RandomPoint a, RandomPoint b);
    void edgeLine(RandomPoint a, RandomPoint b);
    int edgeOf(RandomPoint p) const;
    bool strictlyInside(RandomPoint p) const;
    void fillRegion(int x, int y, int w, int h);

    void drawRidge(RandomPoint a, RandomPoint b, int c, int width);
    void spur(const RandomReliefSeed& s, int c);
    void tidyMountains();
    void addFoothills();
    void spreadWater();
    void river(bool wide);
    void forestPatch();
    void forestCleanUp();
    void forestMark(int x, int y);
    void marsh();

    RandomTerrainWork& w;
    int w_, h_;
    RandomTerrainOutput out_;
};

// Builds the terrain of the current map (gMapHeader: its size) from the
// settings into gMapCells and fills the class table and the site-kind names
// (text 263). False, with nothing rolled, when the work area cannot be had.
bool generateRandomTerrain(const RandomWorldSettings& settings, RandomClassTable& classTable,
                           SiteKindNameTable& siteKindNames, const RandomTerrainOutput& out = {});
