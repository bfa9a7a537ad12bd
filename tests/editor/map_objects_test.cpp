// Placing and erasing cities, ruins and sites: the spacing rules as a table
// of cells, a new object's record and marks, erasing on any cell of a city,
// a road erased joining its neighbours again, and a full list's notice.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/ed_record.h"
#include "editor/map_objects.h"
#include "editor/map_paint.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "tests/editor/editor_fixture.h"

namespace {

using editor::ed;

enum Type { kGrass = 0, kWater = 1, kOpenA = 4, kOpenB = 5 };

class MapObjects : public ::testing::Test {
protected:
    void SetUp() override {
        editor::clearEditorRecord();
        gTerrainTable = TerrainTable{};
        const char* names[] = {"GRASS", "WATER", "", "", "SNOW", "LAVA"};
        for (int t : {kGrass, kWater, kOpenA, kOpenB}) {
            rec::setName(gTerrainTable.type[t].name, names[t]);
            gTerrainTable.type[t].moveClass = int16_t(t);
        }
        editortest::smallMap(20, 20, 5);
    }
    void TearDown() override {
        editor::clearEditorRecord();
        editortest::smallMap(1, 1, 0);
        gTerrainTable = TerrainTable{};
    }
    static MapCell& at(int x, int y) { return *mapCellAt(x, y); }
    static void city(int x, int y) {
        EdCity& c = ed.City[ed.nCity++];
        c = EdCity{};
        c.file.x = int16_t(x);
        c.file.y = int16_t(y);
        c.owner = kNeutralSide;
    }
    static void ruin(int x, int y) {
        ed.Ruin[ed.nRuin].file.x = int16_t(x);
        ed.Ruin[ed.nRuin++].file.y = int16_t(y);
    }
    static void site(int x, int y) {
        ed.Site[ed.nSite].x = int16_t(x);
        ed.Site[ed.nSite++].y = int16_t(y);
    }
    using EdCity = editor::EdCity;
};

TEST_F(MapObjects, PlacementRules) {
    at(8, 6).setTerrain(kWater);
    at(9, 6).setTerrain(kOpenA);
    at(10, 6).setTerrain(kOpenB);
    at(11, 6).setFeature(kFeatureRoad);
    at(12, 6).setFeature(5);
    city(10, 10);
    ruin(4, 15);
    site(15, 15);
    struct Case {
        int x, y;
        bool isSite;
        int d;
        bool placed;
    } cases[] = {
        // Four cells from every edge.
        {4, 4, false, 2, true},
        {3, 4, false, 2, false},
        {4, 3, false, 2, false},
        {15, 4, false, 2, true},
        {16, 4, false, 2, false},
        {5, 16, false, 2, false},
        // Water only for sites; never classes 4 and 5, a road or feature 5.
        {8, 6, false, 2, false},
        {8, 6, true, 1, true},
        {9, 6, true, 1, false},
        {10, 6, true, 1, false},
        {11, 6, true, 1, false},
        {12, 6, true, 1, false},
        // A city's corner within [x - 3, x + 2] of a city's cell.
        {13, 10, false, 2, false},
        {8, 10, false, 2, false},
        {14, 10, false, 2, true},
        {7, 10, false, 2, true},
        // Sites: beside a site, not on it; not next to a ruin; not within
        // two of a city's corner.
        {14, 15, true, 1, true},
        {15, 15, true, 1, false},
        {5, 14, true, 1, false},
        {6, 15, true, 1, true},
        {12, 12, true, 1, false},
        {13, 10, true, 1, true},
        {10, 9, true, 1, false},
        {10, 8, true, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::canPlaceObject(c.x, c.y, c.isSite, c.d), c.placed)
            << "(" << c.x << ", " << c.y << ") site " << c.isSite;

    // A city needs all four of its cells: its bottom-right may not reach
    // the last four columns, nor its right half come near another city.
    editor::placeCity(15, 4);
    editor::placeCity(7, 10);
    EXPECT_EQ(ed.nCity, 1);
    editor::placeCity(14, 4);
    ASSERT_EQ(ed.nCity, 2);
}

TEST_F(MapObjects, NewObjectsTheirRecordsAndMarks) {
    editor::placeCity(6, 6);
    editor::placeRuin(12, 6);
    editor::placeSite(6, 12);
    ASSERT_EQ(ed.nCity, 1);
    ASSERT_EQ(ed.nRuin, 1);
    ASSERT_EQ(ed.nSite, 1);
    const editor::EdCity& c = ed.City[0];
    EXPECT_EQ(int(c.file.x), 6);
    EXPECT_EQ(c.file.status, 2);
    EXPECT_EQ(c.file.income, 20);
    EXPECT_EQ(int(c.file.percent), 100);
    EXPECT_EQ(c.owner, kNeutralSide);
    EXPECT_EQ(int(c.secondPercent), 100);
    EXPECT_EQ(c.flag, 0);
    const editor::EdRuin& r = ed.Ruin[0];
    EXPECT_EQ(int(r.file.guardianChoice), -1);
    EXPECT_EQ(int(r.file.percent), 100);
    EXPECT_EQ(r.mapMark, 255);
    const uint8_t flags[7] = {r.file.allowMana,   r.file.allowGold,    r.file.allowItem, r.file.allowSage,
                              r.file.allowAllies, r.file.allowNothing, r.file.flags[0]};
    const uint8_t expected[7] = {1, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(std::memcmp(flags, expected, 7), 0);
    EXPECT_EQ(int(ed.Site[0].percent), 100);
    // Marked at once: the city's four cells by quarter, the ruin, the site.
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(at(6 + q % 2, 6 + q / 2).feature(), kFeatureCity);
        EXPECT_EQ(at(6 + q % 2, 6 + q / 2).cityCorner(), q);
    }
    EXPECT_EQ(at(12, 6).feature(), kFeatureRuin);
    EXPECT_EQ(at(6, 12).feature(), kFeatureSite);

    // Erasing on the city's bottom-right cell removes it; later records
    // move down and the marks follow.
    editor::placeCity(12, 12);
    ASSERT_EQ(ed.nCity, 2);
    editor::eraseCell(7, 7);
    ASSERT_EQ(ed.nCity, 1);
    EXPECT_EQ(int(ed.City[0].file.x), 12);
    EXPECT_EQ(at(6, 6).feature(), kFeatureNone);
    EXPECT_EQ(at(13, 13).feature(), kFeatureCity);
    editor::eraseCell(12, 6);
    editor::eraseCell(6, 12);
    EXPECT_EQ(ed.nRuin, 0);
    EXPECT_EQ(ed.nSite, 0);
    EXPECT_EQ(at(12, 6).feature(), kFeatureNone);
    EXPECT_EQ(at(6, 12).feature(), kFeatureNone);
    // Removing where nothing stands changes nothing.
    editor::removeCityAt(2, 2);
    editor::removeRuinAt(2, 2);
    EXPECT_EQ(ed.nCity, 1);
}

TEST_F(MapObjects, ErasingARoadJoinsItsNeighboursAgainAndWoodsGoToo) {
    for (int x = 5; x < 8; ++x) editor::paintRoadCell(x, 5, 0, -1);
    EXPECT_EQ(at(5, 5).roadPiece(), 25) << "east only";
    for (int k = 0; k < 4; ++k) editor::paintOverlayCell(9 + k % 2, 9 + k / 2, 0, -1);
    const int joined = at(10, 10).overlayPiece();
    editor::eraseWithBrush(6, 5, 0);
    EXPECT_EQ(at(6, 5).feature(), kFeatureNone);
    EXPECT_EQ(at(5, 5).roadPiece(), 0) << "no neighbour left";
    EXPECT_EQ(at(7, 5).roadPiece(), 0);
    editor::eraseCell(9, 9);
    EXPECT_FALSE(at(9, 9).wooded());
    EXPECT_NE(at(10, 10).overlayPiece(), joined) << "its north-west corner is gone";
}

// The notices of full lists, on the kit's texts.
class MapObjectLimits : public editortest::EditorModel {};

TEST_F(MapObjectLimits, AFullListShowsItsNoticeAndAddsNothing) {
    openEditor();
    editortest::smallMap(20, 20, 5);
    rec::setName(gTerrainTable.type[0].name, "GRASS");
    gTerrainTable.type[0].moveClass = 0;
    ed.nCity = kCities;
    ed.nRuin = kRuins;
    ed.nSite = kSites;
    for (auto place : {editor::placeCity, editor::placeRuin, editor::placeSite}) {
        armSteps({editortest::check([] { EXPECT_EQ(editortest::screenId(), 104); }), editortest::activate(3)});
        place(6, 6);
        EXPECT_TRUE(stepsDone());
    }
    EXPECT_EQ(ed.nCity, kCities);
    EXPECT_EQ(ed.nRuin, kRuins);
    EXPECT_EQ(ed.nSite, kSites);
}

}  // namespace
