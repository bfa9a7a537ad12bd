// Generated worlds from the kit's own random set, loaded through the
// scenario loader: the places keep their spacing, roads stay off the water
// but for bridges, every city's squares share one area, every standing city
// can be reached by land from the first, and the kit's check passes each
// folder. Every kind hands out its capitals and writes its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/dice.h"
#include "game/randscen/placement.h"
#include "game/randscen/random_scenario.h"
#include "game/rules/path.h"
#include "game/rules/placement_files.h"
#include "game/rules/scenario_loader.h"
#include "game/state/pictures.h"
#include "game/state/random_world_settings.h"
#include "game/state/world_lookups.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tools/thn3kit/check_scenarios.h"

namespace {

namespace fs = std::filesystem;
using loadtest::SampleLoad;

// The generator's class of the random set's terrain types: meadow, water,
// rough, hills, mountains, marsh.
constexpr int kClassOf[6] = {3, 1, 2, 3, 0, 3};

int classAt(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    return c && c->terrain() < 6 ? kClassOf[c->terrain()] : 0;
}

int distance(int x1, int y1, int x2, int y2) { return std::max(std::abs(x1 - x2), std::abs(y1 - y2)); }

class RandomWorldLoad : public SampleLoad {
protected:
    void TearDown() override {
        randomWorldState() = RandomWorldState{};
        g.randomScenario = 0;
        SampleLoad::TearDown();
    }

    static RandomWorldSettings settings(int size, int seed, int layout, int kind = 0) {
        RandomWorldSettings s = defaultRandomWorldSettings(int16_t(seed));
        rec::setName(s.name, "Gen");
        s.size = int16_t(size);
        const RandomSizeRanges& r = randomSizeRanges(size);
        s.cities = int16_t(r.cities.high);
        s.ruins = int16_t((r.ruins.low + r.ruins.high) / 2);
        s.sites = int16_t((r.sites.low + r.sites.high) / 2);
        s.layout = int16_t(layout);
        s.kind = int16_t(kind);
        presetRandomSlots(kind, s.slots);
        return s;
    }

    // The facts the generator promises of the world it has just written.
    static void checkPlaces(const RandomWorldSettings& s) {
        const int w = gMapHeader.width, h = gMapHeader.height;
        for (int i = 0; i < g.nCity; ++i) {
            const CityRecord& c = g.City[i];
            EXPECT_TRUE(c.x >= 4 && c.x <= w - 5 && c.y >= 4 && c.y <= h - 5) << "city " << i;
            for (int k = 0; k < 4; ++k) EXPECT_GE(classAt(c.x + k % 2, c.y + k / 2), 2) << "city " << i;
            for (int j = 0; j < i; ++j) EXPECT_GE(distance(c.x, c.y, g.City[j].x, g.City[j].y), 4) << i << " " << j;
        }
        if (s.kind == 0 && g.nCity >= 8) {
            std::set<int> capitals;
            for (int side = 0; side < kSides; ++side) capitals.insert(g.Side[side].capital);
            EXPECT_EQ(capitals.size(), 8u);
            EXPECT_EQ(capitals.count(-1), 0u);
        }
        for (int i = 0; i < g.nRuin; ++i) {
            const RuinRecord& r = g.Ruin[i];
            for (int j = 0; j < i; ++j) EXPECT_GE(distance(r.x, r.y, g.Ruin[j].x, g.Ruin[j].y), 3);
            for (int c = 0; c < g.nCity; ++c) EXPECT_GE(distance(r.x, r.y, g.City[c].x, g.City[c].y), 4);
        }
        for (int i = 0; i < g.nSite; ++i) {
            const SiteRecord& site = g.Site[i];
            if (site.kind == 0) {
                EXPECT_EQ(classAt(site.x, site.y), 1);
                EXPECT_TRUE(mapCellAt(site.x, site.y)->siteMark());
                for (int j = 0; j < i; ++j) EXPECT_GE(distance(site.x, site.y, g.Site[j].x, g.Site[j].y), 4);
                continue;
            }
            EXPECT_GE(classAt(site.x, site.y), 2);
            for (int c = 0; c < g.nCity; ++c) EXPECT_GE(distance(site.x, site.y, g.City[c].x, g.City[c].y), 3);
            for (int r = 0; r < g.nRuin; ++r) EXPECT_GE(distance(site.x, site.y, g.Ruin[r].x, g.Ruin[r].y), 3);
        }
        // Roads: never on water but as bridges; the bridges keep their marks
        // and lie more than 5 squares apart.
        std::vector<std::pair<int, int>> bridges;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const MapCell& c = *mapCellAt(x, y);
                if (c.feature() != kFeatureRoad) continue;
                if (classAt(x, y) == 1) {
                    EXPECT_TRUE(isBridgeSquare(x, y)) << x << "," << y;
                }
                if (!isBridgeSquare(x, y)) continue;
                const int piece = c.data & 0x3FF;
                if (piece == 0x1D0) {
                    EXPECT_EQ(mapCellAt(x + 1, y)->data & 0x3FF, 0x1F0);
                    bridges.push_back({x, y});
                } else if (piece == 0x2F0) {
                    EXPECT_EQ(mapCellAt(x, y + 1)->data & 0x3FF, 0x2D0);
                    bridges.push_back({x, y});
                } else {
                    EXPECT_TRUE(piece == 0x1F0 || piece == 0x2D0) << x << "," << y << " " << piece;
                }
            }
        EXPECT_LE(int(bridges.size()), std::min(20, h / 10));
        for (size_t i = 0; i < bridges.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_GT(distance(bridges[i].first, bridges[i].second, bridges[j].first, bridges[j].second), 5);
    }

    // The state the front end leaves before a generated world loads.
    static void prepareRandom() {
        clearGameRecord();
        gMapHeader = MapHeader{};
        std::memset(gMapCells, 0, sizeof gMapCells);
        gTerrainTable = TerrainTable{};
        gSaveHeader = SaveHeader{};
        clearLoadErrorText();
        g.randomScenario = 1;
        ASSERT_TRUE(setScenarioName("Gen"));
        ASSERT_TRUE(readScenarioSides());
        xRollDice(1, 1, 0);
        xSetSeed(4711);
    }

    // The standing cities a walking army that owns them all (so none is
    // shut) reaches from the first, boarding where it may; and how many
    // stand. A city counts as reached when a path leads to it from one
    // reached already (the nearest first): a path across the largest map
    // may be longer than a path record holds.
    static std::pair<int, int> reachedByLand() {
        if (g.nCity < 1) return {0, 0};
        for (int i = 0; i < g.nCity; ++i) g.City[i].owner = 0;
        rebuildMapOwnership();
        clearPathRecords();
        std::vector<bool> reached(size_t(g.nCity), false);
        reached[0] = true;
        for (bool more = true; more;) {
            more = false;
            for (int i = 1; i < g.nCity; ++i) {
                if (reached[size_t(i)] || g.City[i].status == 0) continue;
                std::vector<int> from;
                for (int j = 0; j < g.nCity; ++j)
                    if (reached[size_t(j)]) from.push_back(j);
                std::sort(from.begin(), from.end(), [&](int a, int b) {
                    return distance(g.City[a].x, g.City[a].y, g.City[i].x, g.City[i].y) <
                           distance(g.City[b].x, g.City[b].y, g.City[i].x, g.City[i].y);
                });
                for (int j : from)
                    if (findPath(0, g.City[j].x, g.City[j].y, g.City[i].x, g.City[i].y, 0, 0)) {
                        reached[size_t(i)] = more = true;
                        break;
                    }
            }
        }
        int hit = 0, standing = 0;
        for (int i = 0; i < g.nCity; ++i)
            if (i == 0 || g.City[i].status != 0) ++standing, hit += reached[size_t(i)];
        return {hit, standing};
    }

    void generateAndLoad(const RandomWorldSettings& s) {
        ASSERT_TRUE(generateRandomScenario(s, 0, "GRASS"));
        checkPlaces(s);
        const int cities = g.nCity;
        // Where the generator put each ruin, as the loaded game must have it.
        std::vector<std::tuple<std::string, int, int>> ruins;
        for (int i = 0; i < g.nRuin; ++i) ruins.emplace_back(g.Ruin[i].name, g.Ruin[i].x, g.Ruin[i].y);
        kit::Diag diag;
        kit::checkRandomScenario("Gen", diag);
        EXPECT_TRUE(diag.errors().empty()) << diag.text();
        setPictureService(pictures_.get());  // the check puts its own in place
        // Each picture read once for this world (the kit's stay as they
        // are; the world's own folder is new each time).
        pictures_->rememberLoads = true;
        pictures_->loaded.clear();
        prepareRandom();
        resetForNewGame();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        EXPECT_EQ(g.nCity, cities);
        std::vector<std::tuple<std::string, int, int>> loaded;
        for (int i = 0; i < g.nRuin; ++i) loaded.emplace_back(g.Ruin[i].name, g.Ruin[i].x, g.Ruin[i].y);
        EXPECT_EQ(loaded, ruins) << "every ruin where the generator put it";
        const auto [reached, standing] = reachedByLand();
        reachedCities += reached;
        standingCities += standing;
    }
    long reachedCities = 0, standingCities = 0;
};

// One size and layout a test, so that each stays within its time.
class RandomWorldSize : public RandomWorldLoad, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(RandomWorldSize, PlainWorldsLoad) {
    const auto [size, layout] = GetParam();
    const RandomSizeRanges& r = randomSizeRanges(size);
    long squares = 0, water = 0, cities = 0, wanted = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        generateAndLoad(settings(size, seed, layout));
        if (HasFatalFailure()) return;
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x) ++squares, water += classAt(x, y) == 1;
        cities += g.nCity;
        wanted += r.cities.high;
    }
    EXPECT_EQ(reachedCities, standingCities);
    // The figures docs/random-worlds.md gives.
    std::printf("size %d layout %d: water %ld%%, cities placed %ld of %ld, reached by land %ld of %ld\n", size,
                layout, water * 100 / squares, cities, wanted, reachedCities, standingCities);
}
// Every size with every layout of its range.
std::vector<std::tuple<int, int>> sizesAndLayouts() {
    std::vector<std::tuple<int, int>> all;
    for (int size = 0; size < kRandomSizes; ++size)
        for (int layout = kRandomSizeRanges[size].layout.low; layout <= kRandomSizeRanges[size].layout.high; ++layout)
            all.emplace_back(size, layout);
    return all;
}
INSTANTIATE_TEST_SUITE_P(Sizes, RandomWorldSize, ::testing::ValuesIn(sizesAndLayouts()));

class RandomWorldKind : public RandomWorldLoad, public ::testing::WithParamInterface<int> {};

TEST_P(RandomWorldKind, WorldsOfTheKindLoad) {
    const int kind = GetParam();
    for (int size = 1; size <= 3; ++size)
        for (int seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE("size " + std::to_string(size) + " seed " + std::to_string(seed));
            generateAndLoad(settings(size, seed, 0, kind));
            if (HasFatalFailure()) return;
        }
}
INSTANTIATE_TEST_SUITE_P(Kinds, RandomWorldKind, ::testing::Range(1, 10));

// Every standing city is reached by land from the first once the loader
// has placed its link sites.
TEST_F(RandomWorldLoad, EveryCityIsReachedByLand) {
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        generateAndLoad(settings(0, seed, 0));
        EXPECT_EQ(reachedCities, standingCities);
        reachedCities = standingCities = 0;
    }
}

}  // namespace
