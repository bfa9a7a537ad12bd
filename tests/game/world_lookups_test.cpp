/*
 * Fills the world's tables by hand and checks what the lookup functions find in them: cities,
 * ruins, sites, armies, army types and area records. The World fixture gives each test a 16 x 12
 * land map, and records are numbered from 0 in the order a test adds them, so the expected results
 * are those numbers. A failed index search gives -1. The ownership tests go the other way: they
 * rebuild the map squares from the records and compare the two.
 */
#include <gtest/gtest.h>

#include "engine/core/text_table.h"
#include "game/state/fog.h"
#include "game/state/world_lookups.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;
using Lookups = World;

TEST_F(Lookups, ACityCoversItsSquareAndTheThreeBesideIt) {
    addCity(4, 4, 1);
    struct Case {
        // City 0 spans x 4 to 5 and y 4 to 5; the four misses each lie one square beyond a
        // different edge.
        int x, y, want;
    } cases[] = {{4, 4, 0}, {5, 4, 0}, {4, 5, 0}, {5, 5, 0}, {6, 5, -1}, {5, 6, -1}, {3, 4, -1}, {4, 3, -1}};
    for (const Case& c : cases) EXPECT_EQ(findCityAt(c.x, c.y), c.want) << c.x << "," << c.y;
    g.City[0].status = 0;
    EXPECT_EQ(findCityAt(5, 5), 0);  // standing or not
}

TEST_F(Lookups, NamesAndSquares) {
    addCity(1, 1, 0);
    addCity(8, 8, 2);
    addRuin(3, 3, "Tomb");
    addRuin(3, 3, "Twin");
    g.nSite = 1;
    g.Site[0].x = 6;
    g.Site[0].y = 2;
    // Letter case is ignored but the whole name must match: "city1" finds City1, while the bare
    // "City" finds neither city.
    EXPECT_EQ(findCityByName("city1"), 1);
    EXPECT_EQ(findCityByName("City"), -1);
    EXPECT_EQ(findCityByName(nullptr), -1);
    // Two ruins share this square, and the lower index wins.
    EXPECT_EQ(findRuinAt(3, 3), 0);
    EXPECT_EQ(findRuinAt(3, 4), -1);
    EXPECT_EQ(findSiteAt(6, 2), 0);
    // The site's coordinates swapped, which a lookup that mixed up x and y would accept.
    EXPECT_EQ(findSiteAt(2, 6), -1);
    g.nRuin = 900;  // a spoilt count reads no further than the table
    EXPECT_EQ(findRuinAt(-5, -5), -1);
}

// In the first call cities 0 and 1 are both 3 squares away, so index 0 wins; one step right makes
// it 4 against 2 and city 1 wins.
TEST_F(Lookups, TheNearestCityKeepsTheLowerIndexOnTies) {
    addCity(2, 5, 1);
    addCity(8, 5, 1);
    addCity(5, 1, 2);
    EXPECT_EQ(findNearestCity(5, 5, 1, false), 0);
    EXPECT_EQ(findNearestCity(6, 5, 1, false), 1);
    EXPECT_EQ(findNearestCity(5, 3, kAnySide, false), 2);
    // City 0 is 3 across and 1 down, yet counts as 3. Adding the two would give 4 and pick city 2.
    EXPECT_EQ(findNearestCity(5, 4, kAnySide, false), 0);  // 3 from cities 0 and 2
    EXPECT_EQ(findNearestCity(5, 5, 3, false), -1);
    g.City[1].status = 0;
    EXPECT_EQ(findNearestCity(7, 5, 1, false), 1);  // no test that it stands
}

TEST_F(Lookups, ExploredOnlyCountsWithTheHiddenMapOnly) {
    addCity(2, 5, 1);
    addCity(8, 5, 1);
    addRuin(9, 9, "Far");
    addRuin(6, 6, "Near");
    g.nSite = 2;
    g.Site[0].x = 9, g.Site[0].y = 9;
    g.Site[1].x = 6, g.Site[1].y = 6;
    g.viewingSide = 2;
    cell(8, 5).setExploredBy(2, true);
    cell(9, 9).setExploredBy(2, true);
    struct Case {
        // From (3, 5) city 0 is 1 away and city 1 is 5 away, but side 2 has explored only city 1's
        // square. With the hidden map on, the explored-only search must therefore pass over the
        // nearer city; ruins and sites work alike.
        bool hidden;
        int city, ruin, site;
    } cases[] = {{false, 0, 1, 1}, {true, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden);
        g.Options.byte[2] = c.hidden ? kOptionHiddenMap : 0;
        EXPECT_EQ(findNearestCity(3, 5, 1, true), c.city);
        EXPECT_EQ(findNearestCity(3, 5, 1, false), 0);
        EXPECT_EQ(findNearestRuin(5, 5, true), c.ruin);
        EXPECT_EQ(findNearestRuin(5, 5, false), 1);
        EXPECT_EQ(findNearestSite(5, 5, true), c.site);
        EXPECT_EQ(findNearestSite(5, 5, false), 1);
    }
}

TEST_F(Lookups, KnownRuinsCountWithRuinKnowledge) {
    addRuin(9, 9, "Far");
    addRuin(6, 6, "Near");
    g.viewingSide = 4;
    // knownBy holds one bit for each side, so bit 4 is the viewing side. Ruin 0 is farther but
    // known; with the option off, knowledge is ignored and the nearer ruin 1 wins.
    g.Ruin[0].knownBy = 1 << 4;
    g.Options.byte[7] = kOptionRuinKnowledge;
    EXPECT_EQ(findNearestRuin(5, 5, true), 0);
    g.Options.byte[7] = 0;
    EXPECT_EQ(findNearestRuin(5, 5, true), 1);
}

TEST_F(Lookups, ASitesCityIsTheNearestStandingOneInItsArea) {
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) cell(x, y).setArea(x < 8 ? 1 : 2);
    addCity(1, 1, 0);    // area 1, far
    addCity(9, 4, 1);    // area 2, near
    addCity(6, 4, 2);    // area 1, nearest but razed
    g.City[2].status = 0;
    g.nSite = 1;
    g.Site[0].x = 7, g.Site[0].y = 4;
    // City 2 is razed, so city 0 wins although city 1 is only 2 squares from the site: being in
    // the same area counts before distance. Once city 0 is razed too, the search falls back to the
    // other area.
    EXPECT_EQ(findSiteCity(0), 0);
    g.City[0].status = 0;
    EXPECT_EQ(findSiteCity(0), 1);
    g.City[1].status = 0;
    EXPECT_EQ(findSiteCity(0), -1);
    EXPECT_EQ(findSiteCity(1), -1);
    EXPECT_EQ(findSiteCity(-1), -1);
}

TEST_F(Lookups, ArmiesAtASquareListEightAndCountAll) {
    int16_t list[8];
    std::fill(list, list + 8, int16_t(-7));
    EXPECT_EQ(findArmiesAt(2, 2, list), 0);
    // An empty square still overwrites the -7 in the first entry with 0.
    EXPECT_EQ(list[0], 0);
    std::vector<int> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(addArmy(i % 2, 2, 2));
    addArmy(0, 3, 2);
    deleteArmy(ids[1], false);
    // Ten armies less the deleted one make nine, but only eight fit the list. The gap closes up,
    // so the last entry is ids[8], and ids[9] is counted without being listed.
    EXPECT_EQ(findArmiesAt(2, 2, list), 9);
    EXPECT_EQ(list[0], ids[0]);
    EXPECT_EQ(list[1], ids[2]);
    EXPECT_EQ(list[7], ids[8]);
    EXPECT_EQ(findArmiesAt(2, 2, nullptr), 9);
    EXPECT_EQ(findArmiesAt(-1, 2, list), 0);
    // The count bounds the search: cut to 1, it does not reach even the first army added.
    g.nArmy = 1;
    EXPECT_EQ(findArmiesAt(2, 2, list), 0);
}

TEST_F(Lookups, ArmyTypesByNameAndOrder) {
    std::strcpy(g.ArmyType[3 * kArmyTypesPerSide + 5].shortName, "Knight");
    // The result is the type's place within side 3's own row, 5, not its index in the whole table.
    EXPECT_EQ(findArmyTypeByName(3, "KNIGHT"), 5);
    EXPECT_EQ(findArmyTypeByName(2, "knight"), -1);
    EXPECT_EQ(findArmyTypeByName(9, "knight"), -1);
    EXPECT_EQ(getSideArmyTypeOrder(3), g.Side[3].armyTypeOrder);
    EXPECT_EQ(getSideArmyTypeOrder(9), nullptr);
}

TEST_F(Lookups, AreaRecordsFromTheScenarioFolderOrTheDefault) {
    AreaRecord a{};
    readAreaRecord(0, a);
    EXPECT_STREQ(a.name, xTextTable.xGetText(kNoAreaText, 0));
    EXPECT_EQ(a.value, 10);

    AreaRecord recs[2] = {};
    std::strcpy(recs[0].name, "North Marches");
    recs[0].value = 3;
    std::memset(recs[1].name, 'x', sizeof recs[1].name);  // no terminator
    recs[1].value = 7;
    // The four bytes of "tail" are too short for a third record, so index 2 gets the default just
    // as 3 and -1 do.
    writeScenarioFile("AREA.DAT", std::string(reinterpret_cast<const char*>(recs), sizeof recs) + "tail");
    readAreaRecord(0, a);
    EXPECT_STREQ(a.name, "North Marches");
    EXPECT_EQ(a.value, 3);
    readAreaRecord(1, a);
    EXPECT_EQ(std::strlen(a.name), 31u);
    EXPECT_EQ(a.value, 7);
    for (int past : {2, 3, -1}) {
        readAreaRecord(past, a);
        EXPECT_EQ(a.value, 10) << past;
    }
}

TEST_F(Lookups, OwnershipFollowsCitiesArmiesAndRuins) {
    // Stale marks that no record supports: the rebuild must wipe the owner and the occupied flag
    // but leave the terrain.
    cell(0, 0).setOccupied(true);
    cell(0, 0).setOwner(3);
    cell(0, 0).setTerrain(testenv::kWater);
    addCity(4, 4, 2);
    addCity(8, 8, 5);
    g.City[1].status = 0;
    addArmy(6, 1, 1);
    int gone = addArmy(6, 2, 1);
    deleteArmy(gone, false);
    addRuin(10, 10, "R");
    g.Ruin[0].knownBy = 0x21;
    rebuildMapOwnership();
    EXPECT_EQ(cell(0, 0).owner(), kNoSide);
    EXPECT_FALSE(cell(0, 0).occupied());
    EXPECT_EQ(cell(0, 0).terrain(), testenv::kWater);
    EXPECT_EQ(cell(5, 5).owner(), 2);
    EXPECT_EQ(cell(9, 9).owner(), kNoSide);
    EXPECT_EQ(cell(1, 1).owner(), 6);
    EXPECT_TRUE(cell(1, 1).occupied());
    EXPECT_FALSE(cell(2, 1).occupied());
    EXPECT_EQ(cell(10, 10).ruinKnown(), 0x21);
}

}  // namespace

namespace {

// A square a stack leaves takes the owner of the standing city covering it,
// as the ownership's rebuild has it: a razed city's squares have none, and a
// standing city's square next to a razed one keeps its own city's owner.
TEST_F(Lookups, AVacatedSquareTakesTheStandingCitysOwnerOrNone) {
    addCity(4, 4, 2);
    addCity(8, 8, 5);
    g.City[1].status = 0;  // razed
    struct Case {
        int x, y, want;
    } const cases[] = {{4, 4, 2}, {5, 5, 2}, {6, 6, kNoSide}, {8, 8, kNoSide}, {9, 9, kNoSide}, {0, 0, kNoSide}};
    // Asked before any rebuild, while each cell's owner is still none, so the 2 can come only from
    // the city records.
    for (const Case& c : cases) EXPECT_EQ(standingCityOwnerAt(c.x, c.y), c.want) << c.x << "," << c.y;
    rebuildMapOwnership();
    for (const Case& c : cases)
        EXPECT_EQ(cell(c.x, c.y).owner(), c.want) << "the rebuild agrees at " << c.x << "," << c.y;
    // A city razed since: its squares have none at once.
    g.City[0].status = 0;
    EXPECT_EQ(standingCityOwnerAt(5, 5), kNoSide);
}

}  // namespace
