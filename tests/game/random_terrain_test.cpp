// The terrain of random worlds: the shape of the land each layout promises
// over many seeds and every size, the properties of the later stages, and
// the pieces (directions, small maps, the bounds on searches) the shapes
// rest on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/dice.h"
#include "game/randscen/random_terrain.h"
#include "tests/support/test_env.h"

namespace {

// A copy of the terrain taken between stages, stored column by column: on a map 40 high, square
// (2, 3) is at 2 * 40 + 3 = 83.
struct Grid {
    int w, h;
    std::vector<int> code;  // x * h + y
    std::vector<bool> forest;
    // A square off the map reads as -1, which neither isWater nor isLand accepts. The flood fill
    // relies on this to stop at the edge.
    int at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? code[size_t(x * h + y)] : -1; }
};

Grid gridOf(const RandomTerrain& t, int w, int h) {
    Grid g{w, h, std::vector<int>(size_t(w * h)), std::vector<bool>(size_t(w * h))};
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            g.code[size_t(x * h + y)] = t.code(x, y);
            g.forest[size_t(x * h + y)] = t.forest(x, y);
        }
    return g;
}

// Components of the squares `in` accepts, 8- or 4-connected: their sizes,
// and for each whether it touches the map's edge.
struct Components {
    std::vector<int> size;
    std::vector<bool> edge;
};
// A flood fill with a stack of its own, so a large sea cannot exhaust the call stack. The number
// of a component indexes both size and edge. The predicate must refuse -1, the code of a square
// off the map.
template <class In>
Components components(const Grid& g, In in, bool eight) {
    Components c;
    std::vector<int> label(g.code.size(), -1);
    for (int sx = 0; sx < g.w; ++sx)
        for (int sy = 0; sy < g.h; ++sy) {
            if (!in(g.at(sx, sy)) || label[size_t(sx * g.h + sy)] >= 0) continue;
            const int id = int(c.size.size());
            c.size.push_back(0);
            c.edge.push_back(false);
            std::vector<std::pair<int, int>> stack{{sx, sy}};
            // A square is labelled when it is pushed, not when it is popped; otherwise several
            // neighbours could push it and it would be counted more than once.
            label[size_t(sx * g.h + sy)] = id;
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                ++c.size[size_t(id)];
                if (x == 0 || y == 0 || x == g.w - 1 || y == g.h - 1) c.edge[size_t(id)] = true;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        // Skips the square itself and, when 4-connected, the diagonals, where both
                        // dx and dy are non-zero.
                        if ((!dx && !dy) || (!eight && dx && dy)) continue;
                        const int nx = x + dx, ny = y + dy;
                        // The order of the two tests matters: in() refuses squares off the map
                        // before the label index is computed from them.
                        if (!in(g.at(nx, ny)) || label[size_t(nx * g.h + ny)] >= 0) continue;
                        label[size_t(nx * g.h + ny)] = id;
                        stack.push_back({nx, ny});
                    }
            }
        }
    return c;
}

bool isWater(int c) { return c == kRandomWater; }
bool isLand(int c) { return c >= 0 && c != kRandomWater; }

// The counts are not clamped here, so the layout reaches the terrain as given.
RandomWorldSettings settingsFor(int size, int layout, int seed) {
    RandomWorldSettings s = defaultRandomWorldSettings(int16_t(seed));
    s.size = int16_t(size);
    s.layout = int16_t(layout);
    return s;
}

// The seed fills both halves of the 32-bit state, so 7 gives 0x00070007. Seeds must stay below
// 65536 for the halves not to overlap.
void seedDice(int seed) { xSetDiceState({uint32_t(seed) | (uint32_t(seed) << 16), false}); }

// The most separate land masses a layout may show: layouts 0 and 1 give one, layout 4 up to four.
int regionsOf(int layout) { return layout <= 1 ? 1 : layout; }

// The terrain works in this buffer, and the tests read its counters and side points directly. One
// test may build many worlds in the same buffer, so a stage must not depend on what the last world
// left there.
class RandomTerrainTest : public testenv::Headless {
protected:
    std::unique_ptr<RandomTerrainWork> work = std::make_unique<RandomTerrainWork>();
};

TEST_F(RandomTerrainTest, EveryLayoutOfEverySizeKeepsItsShapeOverManySeeds) {
    int worlds = 0;
    for (int size = 0; size < kRandomSizes; ++size) {
        const RandomMapSize& m = kRandomMapSizes[size];
        const RandomSizeRanges& r = kRandomSizeRanges[size];
        for (int layout = r.layout.low; layout <= r.layout.high; ++layout)
            for (int seed = 1; seed <= 20; ++seed) {
                SCOPED_TRACE(testing::Message() << "size " << size << " layout " << layout << " seed " << seed);
                ++worlds;
                seedDice(seed);
                RandomTerrain t(*work, m.width, m.height);
                t.rollParameters(settingsFor(size, layout, seed));
                // The stages are called one by one here, because the land masses have to be
                // examined before relief and rivers change the map.
                t.clear();
                t.buildLandmasses();
                const Grid land = gridOf(t, m.width, m.height);
                // Land touching at a corner counts as one mass. The number is bounded from above
                // and not fixed, since masses may grow together.
                const Components masses = components(land, isLand, true);
                EXPECT_GE(masses.size.size(), 1u);
                EXPECT_LE(int(masses.size.size()), regionsOf(layout));
                if (layout == 1) {
                    // The ends of every side keep a margin of 3 squares from the edge.
                    for (int i = 0; i < 4; ++i)
                        for (RandomPoint p : {work->SideStart[i], work->SideEnd[i]}) {
                            EXPECT_GE(std::min(p.x, p.y), 3);
                            EXPECT_LE(p.x, m.width - 4);
                            EXPECT_LE(p.y, m.height - 4);
                        }
                }

                t.buildRelief();
                t.lowerAndPass();
                t.buildRivers();
                t.buildForests();
                t.buildMarshes();
                const Grid done = gridOf(t, m.width, m.height);
                int landSquares = 0, water = 0, forestOnWater = 0, badCodes = 0;
                for (size_t i = 0; i < done.code.size(); ++i) {
                    const int c = done.code[i];
                    landSquares += isLand(c);
                    water += isWater(c);
                    forestOnWater += isWater(c) && done.forest[i];
                    badCodes += c != 0 && c != 1 && c != 3 && c != 4 && c != 5;
                }
                const int all = m.width * m.height;
                // Land must cover 15 to 85 percent of the map, which is 192 to 1088 of the 1280
                // squares at 32 x 40. Multiplying both sides by 100 avoids rounding.
                EXPECT_GE(landSquares * 100, all * 15);
                EXPECT_LE(landSquares * 100, all * 85);
                EXPECT_EQ(forestOnWater, 0);
                EXPECT_EQ(badCodes, 0);
                // Water is joined by sides only, the counterpart of land joined by corners: a
                // diagonal line of land closes off a lake.
                const Components bodies = components(done, isWater, false);
                int open = 0;
                for (size_t b = 0; b < bodies.size.size(); ++b) open += bodies.edge[b] ? bodies.size[b] : 0;
                // Water in bodies that reach the edge must make up at least 85 percent of all
                // water, which leaves at most 15 percent for inland lakes.
                EXPECT_GE(open * 100, water * 85);
            }
    }
    // The sum lists how many layouts each of the six sizes allows, 17 in all and so 340 worlds. It
    // fails if a change to the range table makes the loops skip cases.
    EXPECT_EQ(worlds, 20 * (2 + 2 + 2 + 3 + 3 + 5));
}

// Directions run clockwise in steps of 45 degrees from 0, where y decreases, so 2 is towards
// larger x. The bands meet at the tangents of 22.5 and 67.5 degrees: a slope of 41 / 100 still
// counts as straight, 42 / 100 as diagonal. Two equal points have no direction and give -1.
TEST_F(RandomTerrainTest, DirectionsFollowTheSlopeBands) {
    struct Case {
        RandomPoint a, b;
        int dir;
    } cases[] = {
        {{5, 5}, {5, 9}, 4},  {{5, 5}, {5, 1}, 0},   {{5, 5}, {9, 5}, 2},   {{5, 5}, {1, 5}, 6},
        {{5, 5}, {9, 9}, 3},  {{5, 5}, {1, 1}, 7},   {{5, 5}, {9, 1}, 1},   {{5, 5}, {1, 9}, 5},
        // Just inside and outside the bands of 0.414 and 2.414.
        {{0, 0}, {100, 41}, 2}, {{0, 0}, {100, 42}, 3}, {{0, 0}, {100, 241}, 3}, {{0, 0}, {100, 242}, 4},
        {{100, 0}, {0, 41}, 6}, {{100, 0}, {0, 42}, 5}, {{0, 0}, {0, 0}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RandomTerrain::direction(c.a, c.b), c.dir) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
}

TEST_F(RandomTerrainTest, TheSmallestSizeRollsOnlyTheConstantParts) {
    // Both the seed and the relief amount change with each pass while the expected counts do not,
    // so at this size neither may influence them.
    for (int amount = 0; amount < kRandomAmounts; ++amount) {
        seedDice(7 + amount);
        RandomWorldSettings s = settingsFor(0, 1, 7);
        s.reliefAmount = int16_t(amount);
        RandomTerrain t(*work, 32, 40);
        t.rollParameters(s);
        EXPECT_EQ(work->nHillSeeds, 1);
        EXPECT_EQ(work->nMountainSeeds, 3);
        for (int16_t n : work->nSidePoints) EXPECT_EQ(n, 4);
        EXPECT_EQ(work->nLowerings, 1);
        EXPECT_EQ(work->nPasses, 1);
    }
}

// A map of water only: the searches for land give up and the rivers find
// no hill, so every stage ends and nothing but water is left.
TEST_F(RandomTerrainTest, StagesOnAMapWithoutLandEndWithoutLand) {
    seedDice(3);
    RandomTerrain t(*work, 40, 50);
    t.rollParameters(settingsFor(1, 1, 3));
    // buildLandmasses is left out on purpose: after clear the map is water, and the later stages
    // have to cope with it.
    t.clear();
    t.buildRelief();
    t.lowerAndPass();
    t.buildRivers();
    t.buildForests();
    t.buildMarshes();
    const Grid g = gridOf(t, 40, 50);
    for (size_t i = 0; i < g.code.size(); ++i) {
        ASSERT_EQ(g.code[i], kRandomWater);
        ASSERT_FALSE(g.forest[i]);
    }
    EXPECT_EQ(work->nSeeds, 0);
}

TEST_F(RandomTerrainTest, TheSameSeedDrawsTheSameCellsAndAnotherSeedOthers) {
    auto cellsFor = [&](int seed) {
        gMapHeader = MapHeader{};
        // The header is filled by hand because writeCells takes its layout from it. Rows are 128
        // cells long for a width of 80, so the count includes 48 unused columns in each row.
        gMapHeader.width = 80, gMapHeader.height = 100, gMapHeader.rowShift = 7, gMapHeader.rowLength = 128;
        gMapHeader.cellCount = 128 * 100;
        // The cells start out alike in each call, so bytes that writeCells leaves alone cannot
        // cause a difference.
        std::vector<MapCell> cells(kMapCellArea);
        seedDice(seed);
        RandomTerrain t(*work, 80, 100);
        t.rollParameters(settingsFor(3, 2, seed));
        t.run();
        t.writeCells(gMapHeader, cells.data());
        return std::string(reinterpret_cast<const char*>(cells.data()), cells.size() * sizeof(MapCell));
    };
    const std::string first = cellsFor(42);
    // The second run works in the buffer the first one left behind, so equal bytes also show that
    // nothing carries over between worlds.
    EXPECT_EQ(cellsFor(42), first);
    EXPECT_NE(cellsFor(43), first);
}

}  // namespace
