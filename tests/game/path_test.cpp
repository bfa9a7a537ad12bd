// Path finding on small drawn maps: costs and shortest paths, movers,
// cities, fog, the record's limits, bounded floods and path costs.
#include <gtest/gtest.h>

#include <cstring>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "game/rules/path.h"
#include "game/state/extra_options.h"
#include "game/state/fog.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

// Terrain types of the drawn maps beyond the world's four.
enum : int { kHills = 4, kMarsh = 5 };

class Path : public World {
protected:
    void SetUp() override {
        World::SetUp();
        gTerrainTable.typeCount = 6;
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        gTerrainTable.type[testenv::kWater].moveValue = 2;
        gTerrainTable.type[testenv::kDeepWater].moveValue = 2;
        gTerrainTable.type[testenv::kPeaks].moveValue = 9;
        gTerrainTable.type[kHills].moveClass = 2;
        gTerrainTable.type[kHills].moveValue = 5;
        gTerrainTable.type[kMarsh].moveClass = 3;
        gTerrainTable.type[kMarsh].moveValue = 6;
        gExtraOptions = ExtraOptions{};
        setPathPassAll(false);
        setPathIgnoreFog(false);
        clearPathRecords();
    }
    void TearDown() override {
        setPathPassAll(false);
        setPathIgnoreFog(false);
        clearPathRecords();
        World::TearDown();
    }

    // Legend: '.' land, '~' water, '^' deep water (class 4), '#' peaks
    // (class 5), 'h' hills (class 2), 'm' marsh (class 3), '=' road,
    // 'b' bridge (road on water), 'w' wooded land; 'A' / 'B' the top-left
    // square of a 2 x 2 city of side 0 / side 1, its other squares drawn
    // as 'x'.
    void draw(const std::vector<std::string>& rows) {
        const int h = int(rows.size()), w = int(rows[0].size());
        makeMap(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                MapCell& c = cell(x, y);
                switch (rows[y][x]) {
                    case '~': c.setTerrain(testenv::kWater); break;
                    case '^': c.setTerrain(testenv::kDeepWater); break;
                    case '#': c.setTerrain(testenv::kPeaks); break;
                    case 'h': c.setTerrain(kHills); break;
                    case 'm': c.setTerrain(kMarsh); break;
                    case '=': c.setFeature(kFeatureRoad); break;
                    case 'b':
                        c.setTerrain(testenv::kWater);
                        c.setFeature(kFeatureRoad);
                        break;
                    case 'w': c.setWooded(true); break;
                    default: break;
                }
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (rows[y][x] == 'A') addCity(x, y, 0);
                if (rows[y][x] == 'B') addCity(x, y, 1);
            }
        rebuildMapOwnership();
    }

    // The path as squares from the start, checking that every step stays on
    // the map; the sum of the entry costs is returned through `cost`.
    static std::vector<std::pair<int, int>> walk(int side) {
        const PathRecord* r = getPathRecord(side);
        std::vector<std::pair<int, int>> out;
        int x = r->startX, y = r->startY;
        for (int k = 0; k < kPathCodes && r->dir[k] != kNoDirection; ++k) {
            EXPECT_TRUE(stepInDirection(x, y, r->dir[k])) << "step " << k << " leaves the map";
            out.emplace_back(x, y);
        }
        return out;
    }
};

struct Case {
    const char* name;
    std::vector<std::string> map;
    int sx, sy, gx, gy;
    int flags, mode;
    bool found;
    int cost;                              // distance of the goal less the start's 10; -1 unchecked
    int steps;                             // -1 unchecked
    std::vector<std::pair<int, int>> via;  // squares the path must pass
};

TEST_F(Path, FixtureTableOfShortestPaths) {
    const std::vector<Case> cases = {
        {"open land, straight", {"........"}, 0, 0, 7, 0, 0, 1, true, 14, 7, {}},
        {"diagonal costs as a straight step", {"....", "....", "....", "...."}, 0, 0, 3, 3, 0, 1, true, 6, 3, {}},
        {"a road costs 1 and draws the path",
         {"........", "=======.", "........"},
         0,
         1,
         7,
         1,
         0,
         1,
         true,
         8,
         7,
         {{3, 1}}},
        {"wooded land costs one more", {"www", "..."}, 0, 0, 2, 0, 0, 1, true, 5, 2, {{1, 1}}},
        {"hills cost their nibble", {"hhhh"}, 0, 0, 3, 0, 0, 1, true, 15, 3, {}},
        {"class-2 flag lowers hills to 2", {"hhhh"}, 0, 0, 3, 0, kPathCheapClass2, 1, true, 6, 3, {}},
        {"class-3 flag does not touch hills", {"hhhh"}, 0, 0, 3, 0, kPathCheapClass3, 1, true, 15, 3, {}},
        {"class-3 flag lowers marsh to 2", {"mmmm"}, 0, 0, 3, 0, kPathCheapClass3, 1, true, 6, 3, {}},
        {"hills avoided round a cheaper way", {"..h..", ".....", "....."}, 0, 0, 4, 0, 0, 1, true, 8, 4, {}},
        {"peaks block walkers", {"..#..", "..#..", "..#.."}, 0, 1, 4, 1, 0, 1, false, -1, 0, {}},
        {"peaks block flyers too", {"..#..", "..#..", "..#.."}, 0, 1, 4, 1, 0, 2, false, -1, 0, {}},
        {"a road through peaks opens them", {"..#..", "..=..", "..#.."}, 0, 1, 4, 1, 0, 1, true, 7, 4, {{2, 1}}},
        {"deep water stops walkers, not flyers", {"..^..", "..^..", "..^.."}, 0, 1, 4, 1, 0, 2, true, 8, 4, {}},
        {"deep water stops walkers", {"..^..", "..^..", "..^.."}, 0, 1, 4, 1, 0, 1, false, -1, 0, {}},
        {"flyers pay 2 everywhere but roads", {"hhhh", "===="}, 0, 0, 3, 0, 0, 2, true, 4, 3, {{1, 1}, {2, 1}}},
        {"walkers cannot step onto water", {"..~..", "..~..", "..~.."}, 0, 1, 4, 1, 0, 1, false, -1, 0, {}},
        {"a bridge carries walkers with the medium penalty",
         {"..~..", "..b..", "..~.."},
         0,
         1,
         4,
         1,
         0,
         1,
         true,
         2 + 5 + 6 + 2,
         4,
         {{2, 1}}},
        {"a boat stays on water", {"~~~~", "...."}, 0, 0, 3, 0, 0, 1, true, 6, 3, {}},
        {"a goal city of another side is reached", {"....Bx", "....xx"}, 0, 0, 4, 0, 0, 1, true, 7, 4, {}},
        {"another side's city blocks the way",
         {"..Bx..", "..xx..", "......"},
         0,
         0,
         5,
         0,
         0,
         1,
         true,
         -1,
         -1,
         {{2, 2}}},
        {"the own city is entered and costs 1", {"..Ax..", "..xx.."}, 0, 0, 5, 0, 0, 1, true, 8, 5, {{2, 0}}},
        {"start equals goal", {"...."}, 2, 0, 2, 0, 0, 1, true, -1, 0, {}},
        {"a goal off the map", {"...."}, 0, 0, 9, 0, 0, 1, false, -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.map);
        clearPathRecords();
        EXPECT_EQ(findPath(0, c.sx, c.sy, c.gx, c.gy, c.flags, c.mode), c.found);
        std::vector<std::pair<int, int>> path = walk(0);
        if (c.found && !path.empty()) {
            EXPECT_EQ(path.back(), std::make_pair(c.gx, c.gy));
        }
        if (c.cost >= 0) {
            EXPECT_EQ(getPathDistance(0, c.gx, c.gy) - 10, c.cost);
        }
        if (c.steps >= 0) {
            EXPECT_EQ(int(path.size()), c.steps);
        }
        for (const auto& v : c.via) {
            bool seen = false;
            for (const auto& p : path) seen |= p == v;
            EXPECT_TRUE(seen) << "path misses (" << v.first << ", " << v.second << ")";
        }
        if (std::string(c.name) == "another side's city blocks the way") {
            for (const auto& p : path) EXPECT_NE(cell(p.first, p.second).feature(), int(kFeatureCity));
        }
    }
}

TEST_F(Path, GoalCityBorrowsOwnerBitsAndGivesThemBack) {
    draw({"..Bx..", "..xx..", "......"});
    std::vector<int> owners;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) owners.push_back(cell(x, y).owner());
    EXPECT_TRUE(findPath(0, 0, 0, 3, 1, 0, 1));
    int i = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(cell(x, y).owner(), owners[i++]) << x << "," << y;
    // The next search to a plain square must not pass through that city.
    EXPECT_TRUE(findPath(0, 0, 0, 5, 0, 0, 1));
    for (const auto& p : walk(0)) EXPECT_NE(cell(p.first, p.second).feature(), int(kFeatureCity));
}

TEST_F(Path, FogHidesUnexploredSquaresUnlessIgnored) {
    draw({".......", ".......", "......."});
    g.Side[0].control = kControlHuman;
    g.Options.byte[2] |= kOptionHiddenMap;
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y < 3; ++y) cell(x, y).setExploredBy(0, true);
    // The square next to the explored ones may be entered, those beyond not.
    EXPECT_TRUE(findPath(0, 0, 1, 3, 1, 0, 1));
    EXPECT_FALSE(findPath(0, 0, 1, 6, 1, 0, 1));
    setPathIgnoreFog(true);
    EXPECT_TRUE(findPath(0, 0, 1, 6, 1, 0, 1));
    setPathIgnoreFog(false);
    // A computer side never minds the fog.
    g.Side[0].control = 0;
    EXPECT_TRUE(findPath(0, 0, 1, 6, 1, 0, 1));
    // Exploring moves the epoch on, so the continued wave sees it.
    g.Side[0].control = kControlHuman;
    EXPECT_FALSE(findPath(0, 0, 1, 6, 1, 0, 1));
    exploreRect(0, 0, 0, 7, 3);
    EXPECT_TRUE(findPath(0, 0, 1, 6, 1, 0, 1));
}

TEST_F(Path, PathsLongerThan198StepsAreEmpty) {
    // A corridor that winds twice across a wide map.
    const int w = 110;
    std::vector<std::string> rows(5, std::string(w, '.'));
    rows[1] = std::string(w, '#');
    rows[1][w - 1] = '.';
    rows[3] = std::string(w, '#');
    rows[3][0] = '.';
    draw(rows);
    EXPECT_FALSE(findPath(0, 0, 0, 1, 4, 0, 1));
    EXPECT_EQ(getPathRecord(0)->dir[0], kNoDirection);
    EXPECT_NE(getPathDistance(0, 1, 4), 0) << "reached, only too far to keep";
    EXPECT_TRUE(findPath(0, 0, 0, 80, 2, 0, 1));
    EXPECT_EQ(int(walk(0).size()), 108 + 2 + 28);
}

TEST_F(Path, PassAllResetsOnlyOnAChange) {
    draw({"..#..", "..#..", "..#.."});
    EXPECT_FALSE(findPath(0, 0, 1, 4, 1, 0, 1));
    setPathPassAll(true);
    EXPECT_EQ(getPathRecord(0)->startX, -1) << "a change resets the records";
    EXPECT_TRUE(findPath(0, 0, 1, 4, 1, 0, 1));
    setPathPassAll(true);
    EXPECT_EQ(getPathRecord(0)->startX, 0) << "its own value changes nothing";
    EXPECT_NE(getPathRecord(0)->dir[0], kNoDirection);
    setPathPassAll(false);
    EXPECT_FALSE(findPath(0, 0, 1, 4, 1, 0, 1));
}

TEST_F(Path, BoundedFloodKeepsToItsLimit) {
    draw({"..........", "..........", "~~~~~~~~~~"});
    ASSERT_TRUE(searchPath(0, 0, 0, 6, 0, 1));
    EXPECT_EQ(getPathDistance(0, 0, 0), 10);
    EXPECT_EQ(getPathDistance(0, 3, 0), 16);
    EXPECT_EQ(getPathDistance(0, 3, 1), 16);
    EXPECT_EQ(getPathDistance(0, 4, 0), 0) << "beyond the limit";
    EXPECT_EQ(getPathDistance(0, 0, 2), 0) << "water is another medium";
    EXPECT_EQ(getPathRecord(0)->dir[0], kNoDirection);
    // The next search starts a fresh wave: the far square gets its distance.
    EXPECT_TRUE(findPath(0, 0, 0, 9, 0, 0, 1));
    EXPECT_EQ(getPathDistance(0, 9, 0), 28);
}

TEST_F(Path, BadSidesAndSquaresFindNothing) {
    draw({"...."});
    for (int side : {-1, 8, 9}) {
        EXPECT_FALSE(findPath(side, 0, 0, 3, 0, 0, 1));
        EXPECT_FALSE(searchPath(side, 0, 0, 10, 0, 1));
        EXPECT_EQ(getPathDistance(side, 0, 0), 0);
        EXPECT_EQ(getPathRecord(side), nullptr);
    }
    EXPECT_FALSE(findPath(0, -1, 0, 3, 0, 0, 1));
    EXPECT_FALSE(searchPath(0, 4, 0, 10, 0, 1));
    EXPECT_EQ(getPathDistance(3, 0, 0), 0) << "a side that never searched has no layer";
}

TEST_F(Path, ContinuedWavesGiveTheFreshAnswer) {
    draw({"..........", "....hh....", "....hh....", ".........."});
    const int goals[][2] = {{9, 0}, {2, 3}, {9, 3}, {5, 1}, {0, 3}};
    std::vector<int> fresh;
    for (const auto& gl : goals) {
        clearPathRecords();
        ASSERT_TRUE(findPath(0, 0, 0, gl[0], gl[1], 0, 1));
        fresh.push_back(getPathDistance(0, gl[0], gl[1]));
    }
    clearPathRecords();
    for (size_t i = 0; i < std::size(goals); ++i) {
        ASSERT_TRUE(findPath(0, 0, 0, goals[i][0], goals[i][1], 0, 1));
        EXPECT_EQ(getPathDistance(0, goals[i][0], goals[i][1]), fresh[i]) << i;
        EXPECT_EQ(walk(0).back(), std::make_pair(goals[i][0], goals[i][1]));
    }
}

// Spread to its end, a wave leaves every square at its least cost: a
// bounded flood (no medium-change penalty) and a path search whose goal is
// never reached (penalty 4), against Dijkstra's search over the same
// squares, costs, directions and media, on random maps.
TEST_F(Path, FinishedWavesGiveTheLeastCosts) {
    std::mt19937 rng(26);
    const char kinds[] = "....~~^#hmw=b";
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        const int w = 9 + int(rng() % 20), h = 7 + int(rng() % 14);
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
        for (auto& r : rows)
            for (auto& ch : r) ch = kinds[rng() % (sizeof kinds - 1)];
        for (auto& r : rows) r.back() = '#';  // the never-reached goal's column
        draw(rows);
        const int mode = round % 3 == 2 ? kPathModeFlying : 1;
        const int flags = round % 4;
        const int sx = int(rng() % unsigned(w - 1)), sy = int(rng() % unsigned(h));
        auto cost = [&](int x, int y) {
            uint8_t kind = 0, free = 0;
            getSquarePathFlags(x, y, kind, free);
            if (mode == kPathModeFlying) return (kind & (kSquareCity | kSquareRoad)) ? 1 : 2;
            int c = kind & 0x0F;
            if ((flags & kPathCheapClass3) && (kind & kSquareClass3)) c = std::min(c, 2);
            if ((flags & kPathCheapClass2) && (kind & kSquareClass2)) c = std::min(c, 2);
            return c;
        };
        auto water = [&](int x, int y) { return gTerrainTable.type[cell(x, y).terrain()].moveClass == 1; };
        auto road = [&](int x, int y) { return cell(x, y).feature() == kFeatureRoad; };
        // Media as the planes give them (no cities here): water-going on
        // water, land-going off water or on a road.
        auto medium = [&](int x, int y) { return (water(x, y) ? 2 : 0) | (!water(x, y) || road(x, y) ? 1 : 0); };
        auto passable = [&](int x, int y, bool walking) {
            if (road(x, y)) return true;
            const int k = gTerrainTable.type[cell(x, y).terrain()].moveClass;
            return k != 5 && (!walking || k != 4);
        };
        auto leastCosts = [&](int penalty) {
            std::vector<int> best(size_t(w * h), -1);
            using Item = std::pair<int, int>;
            std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
            best[size_t(sy * w + sx)] = 10;
            open.push({10, sy * w + sx});
            while (!open.empty()) {
                auto [d, i] = open.top();
                open.pop();
                if (d != best[size_t(i)]) continue;
                const int x = i % w, y = i / w;
                for (int dir = 0; dir < 8; ++dir) {
                    int nx = x, ny = y;
                    if (!stepInDirection(nx, ny, dir)) continue;
                    if (!passable(nx, ny, mode != kPathModeFlying)) continue;
                    int nd = d + cost(nx, ny);
                    if (mode != kPathModeFlying) {
                        if (!(medium(x, y) & medium(nx, ny))) continue;
                        if (medium(x, y) != medium(nx, ny)) nd += penalty;
                    }
                    const int n = ny * w + nx;
                    if (best[size_t(n)] < 0 || nd < best[size_t(n)]) {
                        best[size_t(n)] = nd;
                        open.push({nd, n});
                    }
                }
            }
            return best;
        };
        auto expectLayer = [&](const std::vector<int>& best, const char* what) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int want = best[size_t(y * w + x)];
                    EXPECT_EQ(getPathDistance(0, x, y), want < 0 ? 0 : want) << what << " " << x << "," << y;
                }
        };
        ASSERT_TRUE(searchPath(0, sx, sy, 30000, flags, mode));
        expectLayer(leastCosts(0), "flood");
        EXPECT_FALSE(findPath(0, sx, sy, w - 1, 0, flags, mode));
        expectLayer(leastCosts(4), "wave");
    }
}

TEST_F(Path, DirectionsAndSteps) {
    draw({"...", "...", "..."});
    struct {
        int x2, y2, dir;
    } const table[] = {{1, 0, 0}, {2, 0, 1}, {2, 1, 2}, {2, 2, 3},  {1, 2, 4},
                       {0, 2, 5}, {0, 1, 6}, {0, 0, 7}, {1, 1, 255}};
    for (const auto& t : table) {
        EXPECT_EQ(getDirectionTo(1, 1, t.x2, t.y2), t.dir);
        if (t.dir == 255) continue;
        int x = 1, y = 1;
        EXPECT_TRUE(stepInDirection(x, y, t.dir));
        EXPECT_EQ(x, t.x2);
        EXPECT_EQ(y, t.y2);
    }
    EXPECT_EQ(getDirectionTo(1, 1, 1, 9), 4);
    EXPECT_EQ(getDirectionTo(1, 1, -5, 1), 6);
    for (int d : {0, 1, 7, 6, 5}) {
        int x = 0, y = 0;
        if (d == 5 || d == 6 || d == 7 || d == 0 || d == 1) {
            bool ok = stepInDirection(x, y, d);
            EXPECT_EQ(ok, false) << d;
            EXPECT_EQ(x, 0);
            EXPECT_EQ(y, 0);
        }
    }
    int x = 2, y = 2;
    EXPECT_FALSE(stepInDirection(x, y, 3));
    EXPECT_FALSE(stepInDirection(x, y, 8));
    EXPECT_FALSE(stepInDirection(x, y, -1));
}

TEST_F(Path, SquareFlagsAndMedia) {
    draw({".=~b", "Ax#w", "xx.."});
    struct {
        int x, y;
        uint8_t kind;
        int both;
    } const table[] = {
        {0, 0, 2, 0},                         // land
        {1, 0, uint8_t(kSquareRoad | 1), 0},  // road
        {2, 0, 2, 0},                         // water
        {3, 0, uint8_t(kSquareRoad | 1), 1},  // bridge: both media
        {0, 1, uint8_t(kSquareCity | 1), 0},  // city
        {3, 1, 3, 0},                         // wooded land
    };
    for (const auto& t : table) {
        uint8_t kind = 0, free = 0;
        getSquarePathFlags(t.x, t.y, kind, free);
        EXPECT_EQ(kind, t.kind) << t.x << "," << t.y;
        EXPECT_EQ(isWaterAndLand(t.x, t.y), t.both) << t.x << "," << t.y;
    }
    uint8_t kind = 0, free = 0;
    getSquarePathFlags(3, 2, kind, free);
    EXPECT_EQ(free, uint8_t((1u << 6) | (1u << 0))) << "the peaks at (2,1) close direction 7";
    getSquarePathFlags(9, 9, kind, free);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(isWaterAndLand(-1, 0), 0);
}

TEST_F(Path, RescaleMovesTable) {
    struct {
        int points, mul, div, deduction, want;
    } const table[] = {
        {12, 20, 10, 0, 24}, {12, 10, 20, 0, 6}, {90, 3, 2, 0, 99},  {12, 20, 10, 5, 19},
        {3, 1, 1, 3, 0},     {3, 1, 1, 9, 0},    {12, 20, 0, 5, 12}, {-4, 2, 1, 0, 0},
    };
    for (const auto& t : table) {
        setMoveDeduction(gExtraOptions, t.deduction);
        EXPECT_EQ(rescaleMoves(t.points, t.mul, t.div), t.want) << t.points << "*" << t.mul << "/" << t.div;
    }
}

TEST_F(Path, PathCostsAcrossLandAndWater) {
    // Land, a bridge (both media), then water.
    draw({"...b~~~"});
    const int a = addArmy(0, 0, 0);
    select(0, {a});
    gStackSelection[0].lowestBaseMoves = 10;
    g.ArmyType[15].moves = 20;  // side 0's water movement value
    ASSERT_TRUE(findPath(0, 0, 0, 6, 0, 0, 1));
    uint8_t left[8] = {}, water[8] = {};
    // 30 - 2 - 2 = 26; the bridge costs 1 and, leaving land for a square of
    // both media, rescales 25 x 10 / 20 = 12; then water 2 a step.
    EXPECT_EQ(getPathCosts(0, 30, left, water, 8), 6);
    const uint8_t wantLeft[6] = {28, 26, 12, 10, 8, 6};
    const uint8_t wantWater[6] = {0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(left[i], wantLeft[i]) << i;
        EXPECT_EQ(water[i], wantWater[i]) << i;
    }
    // Too few points: the step below 0 reads 255 and is not counted.
    EXPECT_EQ(getPathCosts(0, 5, left, water, 8), 3);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(left[3], 255);
    // A side water movement value of 0: the rescale is skipped, no crash.
    g.ArmyType[15].moves = 0;
    EXPECT_EQ(getPathCosts(0, 30, left, water, 8), 6);
    EXPECT_EQ(left[2], 25);
    // The extra options' deduction follows a rescale.
    g.ArmyType[15].moves = 20;
    setMoveDeduction(gExtraOptions, 2);
    EXPECT_EQ(getPathCosts(0, 30, left, water, 8), 6);
    EXPECT_EQ(left[2], 10);
}

TEST_F(Path, CityOnWaterStandsOnLandAfterNormalising) {
    draw({"~~~~", "~A~~", "~~~~"});
    paint(1, 1, 2, 2, testenv::kWater);
    std::vector<MapCell> before(gMapCells, gMapCells + kMapCellArea);
    // Planes and searches leave the map as it is.
    uint8_t kind = 0, free = 0;
    getSquarePathFlags(1, 1, kind, free);
    EXPECT_EQ(kind & kSquareCity, kSquareCity);
    EXPECT_TRUE(findPath(0, 0, 0, 3, 2, 0, 1));
    EXPECT_TRUE(searchPath(0, 0, 0, 50, 0, 2));
    EXPECT_EQ(std::memcmp(before.data(), gMapCells, sizeof(MapCell) * kMapCellArea), 0);
    normaliseCityTerrain();
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 2; ++x) EXPECT_EQ(cell(x, y).terrain(), 0);
    EXPECT_EQ(cell(0, 0).terrain(), testenv::kWater);
    // A razed city keeps its water.
    draw({"~~~~", "~A~~", "~~~~"});
    paint(1, 1, 2, 2, testenv::kWater);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 2; ++x) cell(x, y).setCityRazed(true);
    normaliseCityTerrain();
    EXPECT_EQ(cell(1, 1).terrain(), testenv::kWater);
}

}  // namespace
