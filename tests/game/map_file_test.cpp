// MAP.DAT: the round trip through the writer and the reader, the checks of
// the header before any cell is addressed, and the marks of cities, ruins,
// sites and armies in the cells.
#include <cstring>
#include <functional>
#include <string>

#include "game/state/map_file.h"
#include "game/state/world_lookups.h"
#include "tests/game/scenario_test_env.h"

namespace {

using testenv::bytesOf;

class MapFileTest : public testenv::ScenarioFiles {};

// Cells with every bit used, but no ruin, city or site feature (those are
// marked again from the tables when a map is read) and no terrain type past
// the table's.
void patternCells(int count) {
    static const unsigned kFeatures[] = {0, 1, 5, 6, 7};
    for (int i = 0; i < count; ++i) {
        MapCell& c = gMapCells[i];
        uint32_t r = uint32_t(i + 1) * 2654435761u;
        c.ground = uint16_t(r);
        c.setTerrain(int(r % kTerrainTypes));
        c.marks = uint16_t(r >> 16);
        c.setFeature(int(kFeatures[i % 5]));
        c.explored = uint8_t(r >> 8);
        c.spare5 = uint8_t(i);
        c.overlay = uint16_t(r >> 5);
        c.data = uint16_t(r >> 11);
    }
}

TEST_F(MapFileTest, WrittenMapReadsBackAndRewritesToTheSameBytes) {
    setMap(5, 4, 3);
    gMapHeader.extra[0] = 7;
    gMapHeader.extra[3] = -2;
    patternCells(gMapHeader.cellCount);
    // A cell of a row's room beyond the width keeps even a city feature.
    gMapCells[6].setFeature(kFeatureCity);
    ASSERT_TRUE(writeMapFile());
    const std::string first = testenv::readFile("SCENARIO/Isles/MAP.DAT");
    ASSERT_EQ(first.size(), 18u + 10u * size_t(gMapHeader.cellCount));

    const MapHeader header = gMapHeader;
    std::string cells(reinterpret_cast<const char*>(gMapCells), 10u * size_t(header.cellCount));
    clearWorld();
    gMapCells[kMapCellArea - 1].data = 0xFFFF;  // left over from another map
    ASSERT_EQ(readMapFile(), 1) << loadErrorText();
    EXPECT_EQ(bytesOf(gMapHeader), bytesOf(header));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gMapCells), cells.size()), cells);
    EXPECT_EQ(gMapCells[kMapCellArea - 1].data, 0) << "the cell area is cleared before reading";

    ASSERT_TRUE(writeMapFile());
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/MAP.DAT"), first);
}

TEST_F(MapFileTest, FeaturesOfTheTablesAreClearedInsideTheMap) {
    setMap(3, 2, 2);
    const int features[] = {kFeatureRoad, kFeatureRuin, kFeatureCity, kFeatureSite, 5};
    for (int i = 0; i < 5; ++i) gMapCells[i].setFeature(features[i]);
    ASSERT_TRUE(writeMapFile());
    ASSERT_EQ(readMapFile(), 1);
    // Cells 0-2 are row 0; cell 3 lies beyond the width; cell 4 is (0, 1).
    EXPECT_EQ(gMapCells[0].feature(), kFeatureRoad);
    EXPECT_EQ(gMapCells[1].feature(), kFeatureNone);
    EXPECT_EQ(gMapCells[2].feature(), kFeatureNone);
    EXPECT_EQ(gMapCells[3].feature(), kFeatureSite) << "outside width x height: kept";
    EXPECT_EQ(gMapCells[4].feature(), 5) << "the editor's feature is kept as stored";
}

TEST_F(MapFileTest, HeadersAreCheckedBeforeAnyCellIsRead) {
    struct Case {
        const char* what;
        int width, height, shift, count;
        int cellsInFile;  // -1: as many as the count
        int code;         // 0: read
    };
    const Case cases[] = {
        {"largest map", 128, 160, 7, 20480, -1, 0},
        {"count past the cell area", 128, 160, 7, 20481, -1, kReadBadCount},
        {"width 0", 0, 10, 4, 100, -1, kReadBadCount},
        {"negative height", 10, -1, 4, 100, -1, kReadBadCount},
        {"width 129", 129, 10, 8, 2000, -1, kReadBadCount},
        {"rows too short for the width", 20, 10, 4, 100, -1, kReadBadCount},
        {"row shift past the cell area", 10, 160, 8, 1000, -1, kReadBadCount},
        {"row shift 15", 10, 2, 15, 100, -1, kReadBadCount},
        {"negative count", 10, 10, 4, -1, -1, kReadBadCount},
        {"file ends among the cells", 4, 4, 2, 16, 15, kReadShortRecord},
        {"cells of the map complete but the count says more", 4, 4, 2, 20, 16, kReadShortRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLoadErrorText();
        MapHeader h{};
        h.width = int16_t(c.width);
        h.height = int16_t(c.height);
        h.rowShift = int16_t(c.shift);
        h.rowLength = int16_t(c.shift < 15 ? 1 << c.shift : 0);
        h.cellCount = int16_t(c.count);
        int cells = c.cellsInFile >= 0 ? c.cellsInFile : std::max(c.count, 0);
        writeScenarioFile("MAP.DAT", bytesOf(h) + std::string(10u * size_t(cells), '\x01'));
        EXPECT_EQ(readMapFile(), c.code == 0 ? 1 : 0);
        if (c.code) {
            EXPECT_EQ(std::string(loadErrorText()), testenv::readErrorText(c.code, "MAP.DAT"));
        }
    }
}

// A square's five terrain bits hold 0..31 against the terrain table's 22
// types, and the rules and the display index the table with them: a square
// of the map past the table refuses the file (code 22), and no cell of it
// stays; a cell beyond the width, in a row's room, is no square.
TEST_F(MapFileTest, ASquareOfATerrainTypePastTheTableRefusesTheMap) {
    struct Case {
        const char* what;
        int cell, terrain;
        bool read;
    } const cases[] = {
        {"the table's last type", 5, 21, true},
        {"one past the table", 5, 22, false},
        {"the most the bits hold", 5, 31, false},
        {"the map's first square", 0, 22, false},
        {"the map's last square", 6, 31, false},
        {"beyond the width", 3, 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setMap(3, 2, 2);  // squares 0-2 and 4-6
        std::memset(gMapCells, 0, sizeof gMapCells);
        for (int i = 0; i < 7; ++i) gMapCells[i].setTerrain(1);
        gMapCells[c.cell].setTerrain(c.terrain);
        ASSERT_TRUE(writeMapFile());
        clearLoadErrorText();
        std::memset(gMapCells, 0, sizeof gMapCells);
        EXPECT_EQ(readMapFile(), c.read ? 1 : 0);
        if (c.read) {
            EXPECT_EQ(gMapCells[c.cell].terrain(), c.terrain);
        } else {
            EXPECT_EQ(std::string(loadErrorText()), testenv::readErrorText(kReadBadCount, "MAP.DAT"));
            EXPECT_EQ(gMapCells[c.cell == 0 ? 1 : 0].terrain(), 0) << "no cell of the file stays";
        }
    }
}

TEST_F(MapFileTest, MissingOrShortFilesFailWithTheirCodes) {
    EXPECT_EQ(readMapFile(), 0);
    EXPECT_EQ(std::string(loadErrorText()), testenv::readErrorText(kReadFileMissing, "MAP.DAT"));
    writeScenarioFile("MAP.DAT", std::string(17, '\0'));
    EXPECT_EQ(readMapFile(), 0);
    EXPECT_EQ(std::string(loadErrorText()), testenv::readErrorText(kReadFileShort, "MAP.DAT"));
}

TEST_F(MapFileTest, WriterRefusesAHeaderThatDoesNotFit) {
    setMap(10, 10, 4);
    gMapHeader.rowShift = 3;  // rows of 8 cannot hold 10 squares
    EXPECT_FALSE(writeMapFile());
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/MAP.DAT"), "");
}

TEST_F(MapFileTest, CitiesRuinsAndSitesAreMarkedAndOwnersRebuilt) {
    setMap(8, 8, 3);
    for (int i = 0; i < gMapHeader.cellCount; ++i) gMapCells[i].setSiteMark(true);
    g.nCity = 2;
    g.City[0] = CityRecord{};
    g.City[0].x = 1;
    g.City[0].y = 1;
    g.City[0].owner = 3;
    g.City[0].status = 2;
    g.City[0].kind = 1;
    g.City[1] = CityRecord{};
    g.City[1].x = 7;  // razed, and half off the map
    g.City[1].y = 6;
    g.City[1].owner = 5;
    g.City[1].status = 0;
    g.City[1].kind = 6;
    g.nRuin = 1;
    g.Ruin[0].x = 4;
    g.Ruin[0].y = 0;
    g.Ruin[0].kind = 5;
    g.Ruin[0].knownBy = 0x21;
    g.nSite = 2;
    g.Site[0].x = 0;
    g.Site[0].y = 5;
    g.Site[0].kind = 2;
    g.Site[0].state = 1;
    g.siteType[2].effect.opcode = kEffectSiteMark;
    g.siteType[2].flagB = 1;
    g.Site[1].x = 2;
    g.Site[1].y = 5;
    g.Site[1].kind = 3;
    g.siteType[3].flagA = 1;
    g.nArmy = 3;
    auto army = [](int slot, int x, int y, int side) {
        ArmyRecord& a = g.Army[slot];
        a.x = int16_t(x);
        a.y = int16_t(y);
        a.kind = ArmyRecord::Owner::put(0, unsigned(side));
        a.use = ArmyRecord::InUse::put(0, true);
    };
    army(1, 5, 5, 6);
    army(2, -1, -1, 2);  // off the map: no square

    EXPECT_EQ(markMapFeatures(), 1);

    for (int corner = 0; corner < 4; ++corner) {
        const MapCell& c = *mapCellAt(1 + corner % 2, 1 + corner / 2);
        EXPECT_EQ(c.feature(), kFeatureCity);
        EXPECT_EQ(c.cityCorner(), corner);
        EXPECT_EQ(c.cityOwner(), 3);
        EXPECT_FALSE(c.cityRazed());
        EXPECT_EQ(c.cityStatus(), 2);
        EXPECT_EQ(c.cityKind(), 1);
        EXPECT_EQ(c.owner(), 3);
        EXPECT_FALSE(c.siteMark());
    }
    const MapCell& razed = *mapCellAt(7, 7);
    EXPECT_EQ(razed.feature(), kFeatureCity);
    EXPECT_EQ(razed.cityCorner(), 2);
    EXPECT_TRUE(razed.cityRazed());
    EXPECT_EQ(razed.cityKind(), 2);
    EXPECT_EQ(razed.owner(), kNoSide) << "a razed city owns nothing";

    const MapCell& ruin = *mapCellAt(4, 0);
    EXPECT_EQ(ruin.feature(), kFeatureRuin);
    EXPECT_EQ(ruin.ruinKnown(), 0x21);
    EXPECT_EQ(ruin.ruinKind(), 5);

    const MapCell& marked = *mapCellAt(0, 5);
    EXPECT_EQ(marked.feature(), kFeatureSite);
    EXPECT_EQ(marked.siteKind(), 2);
    EXPECT_TRUE(marked.siteState());
    EXPECT_FALSE(marked.siteFlagA());
    EXPECT_TRUE(marked.siteFlagB());
    EXPECT_TRUE(marked.siteMark());
    const MapCell& plain = *mapCellAt(2, 5);
    EXPECT_TRUE(plain.siteFlagA());
    EXPECT_FALSE(plain.siteMark());

    const MapCell& held = *mapCellAt(5, 5);
    EXPECT_EQ(held.owner(), 6);
    EXPECT_TRUE(held.occupied());
    EXPECT_EQ(mapCellAt(0, 0)->owner(), kNoSide);
    EXPECT_FALSE(mapCellAt(0, 0)->occupied());
    EXPECT_FALSE(mapCellAt(0, 0)->siteMark());

    // An army that moves away leaves its square free at the next rebuild.
    g.Army[1].x = 6;
    rebuildMapOwnership();
    EXPECT_FALSE(mapCellAt(5, 5)->occupied());
    EXPECT_EQ(mapCellAt(5, 5)->owner(), kNoSide);
    EXPECT_TRUE(mapCellAt(6, 5)->occupied());
}

}  // namespace
