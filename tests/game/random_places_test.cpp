// The places of a random world on small maps laid out by hand: the areas
// the cities open and share, roads laid past water and places, bridges and
// their marks through the clean-up, and the production a new city draws by
// its level.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/dice.h"
#include "game/randscen/placement.h"
#include "game/randscen/placement_common.h"
#include "game/randscen/random_scenario.h"
#include "game/rules/path.h"
#include "game/state/area_file.h"
#include "game/state/scenario_header.h"
#include "tests/game/scenario_test_env.h"

namespace {

namespace fs = std::filesystem;

// Types 0 open, 1 water, 2 rough, 3 hills, 4 mountains, 5 marsh.
constexpr RandomClassTable kClasses = {3, 1, 2, 3, 0, 3};

class RandomPlaces : public testenv::ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        fs::create_directories("RANDSCEN/P");
        layOutRandomMap(0);  // 32 x 40, all open land
        xRollDice(1, 1, 0);
        xSetSeed(7);
    }
    static void addCity(int x, int y, const char* name) {
        CityRecord& c = g.City[g.nCity++];
        c = CityRecord{};
        c.x = int16_t(x);
        c.y = int16_t(y);
        c.status = 1;
        c.owner = 8;
        rec::setName(c.name, name);
    }
    static void water(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) mapCellAt(x, y)->setTerrain(1);
    }
};

TEST_F(RandomPlaces, ACityInAnEarlierCitysAreaOpensNoAreaOfItsOwn) {
    water(15, 0, 16, 39);  // a river splits the map
    addCity(4, 4, "West");
    addCity(8, 6, "Near");  // inside West's area
    addCity(24, 20, "East");
    buildAreaFile("RANDSCEN\\P", kClasses);
    const std::string bytes = testenv::readFile("RANDSCEN/P/AREA.DAT");
    ASSERT_EQ(bytes.size(), 3 * sizeof(AreaRecord));  // the wilderness, West, East
    AreaRecord r[3];
    std::memcpy(r, bytes.data(), sizeof r);
    EXPECT_EQ(rec::nameOf(r[1].name), "West");
    EXPECT_EQ(r[1].value, 0);
    EXPECT_EQ(rec::nameOf(r[2].name), "East");
    EXPECT_EQ(r[2].value, 2);
    for (int i = 0; i < g.nCity; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(mapCellAt(g.City[i].x + k % 2, g.City[i].y + k / 2)->area(), i == 2 ? 2 : 1) << i;
    // No area crosses the river, and water lies in none.
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(mapCellAt(15, y)->area(), 0);
        EXPECT_NE(mapCellAt(14, y)->area(), 2);
        EXPECT_NE(mapCellAt(17, y)->area(), 1);
    }
    // An area spreads only within its radius: far from every city the land
    // stays wilderness.
    EXPECT_EQ(mapCellAt(4, 20)->area(), 0);
    EXPECT_EQ(mapCellAt(30, 38)->area(), 0);
}

TEST_F(RandomPlaces, RoadsPassOverWaterAndPlacesAndBridgesKeepTheirMarks) {
    water(10, 0, 11, 39);
    addCity(4, 10, "A");
    g.Ruin[0] = RuinRecord{};
    g.Ruin[0].x = 8;
    g.Ruin[0].y = 11;
    g.nRuin = 1;
    // East along row 11 from the city to x = 20.
    uint8_t path[kPathCodes];
    std::fill(std::begin(path), std::end(path), kNoDirection);
    for (int i = 0; i < 16; ++i) path[i] = 2;
    drawRoad(4, 11, path, kClasses);
    for (int x = 4; x <= 20; ++x) {
        const bool road = mapCellAt(x, 11)->feature() == kFeatureRoad;
        const bool place = isPlaceSquare(x, 11);
        EXPECT_EQ(road, !place && x != 10 && x != 11) << x;
    }
    EXPECT_TRUE(isPlaceSquare(5, 11));
    EXPECT_TRUE(isPlaceSquare(8, 11));
    EXPECT_FALSE(isPlaceSquare(6, 11));

    // A bridge over the river: the map is 40 high, so 4 bridges at most,
    // each more than 5 squares from the others.
    placeRandomBridges(4, kClasses);
    std::set<int> rows;
    for (int y = 0; y < 40; ++y)
        if (isBridgeSquare(10, y)) {
            EXPECT_TRUE(isBridgeSquare(11, y));
            EXPECT_EQ(mapCellAt(10, y)->data & 0x3FF, 0x1D0);
            EXPECT_EQ(mapCellAt(11, y)->data & 0x3FF, 0x1F0);
            rows.insert(y);
        }
    EXPECT_GE(rows.size(), 1u);
    EXPECT_LE(rows.size(), 4u);
    for (int a : rows)
        for (int b : rows)
            if (a < b) {
                EXPECT_GT(b - a, 5);
            }
}

TEST_F(RandomPlaces, WithOneCityNoRoadIsLaid) {
    addCity(10, 10, "Alone");
    buildRandomRoads(0, kClasses);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_NE(mapCellAt(x, y)->feature(), kFeatureRoad);
}

TEST_F(RandomPlaces, ANewCitysProductionFollowsItsLevel) {
    SidesFileRecord sides[kSidesWithNeutral] = {};
    for (int k = 0; k < 8; ++k) rec::setName(sides[8].armySet.regular[k], ("r" + std::to_string(k)).c_str());
    for (int k = 0; k < 4; ++k) rec::setName(sides[8].armySet.group4[k], ("a" + std::to_string(k)).c_str());
    for (int k = 0; k < 3; ++k) rec::setName(sides[8].armySet.group3[k], ("f" + std::to_string(k)).c_str());
    rec::RecordWriter w;
    laySidesFile(w, sides);
    ASSERT_TRUE(w.save("RANDSCEN\\P\\SIDES.DAT", kFolderCurrent));
    std::set<int> levels;
    for (int n = 0; n < 12; ++n) {
        placeRandomCity(kClasses, "RANDSCEN\\P", "RANDSCEN\\P\\NONE.TXT");
        ASSERT_EQ(g.nCity, n + 1);
        const CityRecord& c = g.City[n];
        levels.insert(c.status);
        int names = 0;
        for (const auto& p : c.productionName) names += p[0] != 0;
        EXPECT_EQ(names, c.status == 1 ? 4 : c.status == 2 ? 2 : 1) << int(c.status);
        EXPECT_EQ(c.productionName[3][0], 'a');
        if (c.status <= 2) {
            EXPECT_EQ(c.productionName[2][0], 'f');
        }
        // Apart from every other city and from the edge.
        EXPECT_TRUE(c.x >= 4 && c.x <= 27 && c.y >= 4 && c.y <= 35);
        for (int j = 0; j < n; ++j)
            EXPECT_GE(std::max(std::abs(c.x - g.City[j].x), std::abs(c.y - g.City[j].y)), 4);
    }
    EXPECT_EQ(levels.size(), 3u);
    // Without the sides file the names stay empty.
    fs::remove("RANDSCEN/P/SIDES.DAT");
    placeRandomCity(kClasses, "RANDSCEN\\P", "RANDSCEN\\P\\NONE.TXT");
    for (const auto& p : g.City[g.nCity - 1].productionName) EXPECT_EQ(p[0], 0);
}

// A second place of a name takes a number; the name before it loses whole
// words, never letters of one, to make room within the record.
TEST(RandomPlaceNames, ANumberedNameKeepsWholeWords) {
    struct Case {
        const char* name;
        const char* second;  // the name a second place of it is given
    };
    const Case cases[] = {
        {"Ulfstead Reach", "Ulfstead 2"},    // 16 characters with " 2": "Reach" goes
        {"Ulfstead Rea", "Ulfstead Rea 2"},  // 14 characters: kept whole
        {"Morcragvaleholm", "Morcragvaleho 2"},  // one word longer than the room
    };
    for (const Case& c : cases) {
        SiteRecord sites[2]{};
        rec::setName(sites[0].name, c.name);
        rec::setName(sites[1].name, c.name);
        randscen::makeNameUnique(sites, 1, sites[1].name, 15);
        EXPECT_EQ(rec::nameOf(sites[1].name), c.second) << c.name;
    }
    EXPECT_EQ(randscen::wholeWordsWithin("Shrine of Ulfstead Reach", 15), "Shrine of");
    EXPECT_EQ(randscen::wholeWordsWithin("Shrine of Ulfstead", 18), "Shrine of Ulfstead");
}

}  // namespace
