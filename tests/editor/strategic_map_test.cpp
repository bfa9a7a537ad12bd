// The editor's strategic map: its city markers and known ruins by mode on a
// small map with a recording surface, and, on a kit sample opened for
// editing, the strategic pictures rendered from the map and written again
// byte for byte, or left alone without the scenario's terrain colours.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "editor/ed_record.h"
#include "editor/map_view.h"
#include "editor/scenario_loader.h"
#include "editor/strategic_map.h"
#include "game/frontend/game_reset.h"
#include "game/map/sheet_geometry.h"
#include "game/map/strategic_pictures.h"
#include "game/state/army.h"
#include "game/state/map_cell.h"
#include "game/state/side.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "tests/editor/editor_fixture.h"
#include "tests/game/strategic_surface_recorder.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_pictures.h"

namespace {

using editor::ed;
namespace fs = std::filesystem;

std::string keyed(int sheetId, sheet::Rect r) {
    return "keyed " + std::to_string(sheetId) + " " + std::to_string(r.x) + "," + std::to_string(r.y);
}

class EditorStrategicMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameGlobals();
        setPictureService(&pictures);
        editor::clearEditorRecord();
        editortest::smallMap(24, 20, 5);
        ASSERT_TRUE(editor::setUpEditorMapViews());
        ASSERT_TRUE(editor::editorStrategicMap().isSetUp());
    }
    void TearDown() override {
        editor::editorMapView().reset();
        editor::editorStrategicMap().reset();
    }
    void addCity(int x, int y, int owner, int status, bool flag) {
        editor::EdCity& c = ed.City[ed.nCity++];
        c.file.x = int16_t(x), c.file.y = int16_t(y), c.file.status = uint8_t(status);
        c.owner = uint8_t(owner);
        c.flag = flag;
    }
    // The overlay's operations of one redraw.
    std::vector<std::string> redraw(int mode, int param) {
        size_t from = surface.ops.size();
        editor::editorStrategicMap().redrawMode(mode, param);
        std::vector<std::string> out;
        for (size_t i = from; i < surface.ops.size(); ++i)
            if (surface.ops[i].bitmap == kBitmapStrategicShown && surface.ops[i].what.rfind("copy 45", 0) != 0)
                out.push_back(surface.brief(i).front());
        return out;
    }

    testenv::RecordingCanvas canvas;
    testenv::RecordingPictures pictures;
    testenv::RecordingSurface surface;
};

TEST_F(EditorStrategicMarkers, CityMarkersStayInsideAndTheModeDecidesTheRest) {
    addCity(23, 19, 3, 1, true);  // bottom right corner, a flagged city of side 3
    addCity(4, 4, 5, 0, false);   // a city of kind 0
    ed.nRuin = 1;
    ed.Ruin[0].file.x = 10, ed.Ruin[0].file.y = 10;
    gMapCells[cellIndex(gMapHeader, 10, 10)].data = 0;  // unexplored by every side

    auto ops = redraw(1, -1);
    ASSERT_EQ(ops.size(), 2u) << testing::PrintToString(ops);
    // 23 x 100 / 24 = 95 and 19 x 125 / 20 = 118, held to 92 and 117.
    EXPECT_EQ(ops[0], keyed(sheet::kBmpSideSheet, sheet::sideSmallCity(3)) + " @92,117");
    EXPECT_EQ(ops[1], keyed(sheet::kBmpIconSheet, sheet::kRazedCity) + " @16,25");

    ops = redraw(1, 1);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[2].rfind("rect 15", 0), 0u) << ops[2];

    ops = redraw(22, -1);
    EXPECT_EQ(ops.size(), 2u) << "an unexplored ruin is not shown";
    gMapCells[cellIndex(gMapHeader, 10, 10)].data = 1;  // side 0 has explored it
    ops = redraw(22, -1);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[2], "copy 56 @40,61");

    EXPECT_TRUE(redraw(7, -1).empty()) << "a mode the editor does not draw";
}

// Whether one of the operations starts with `what`; its place in `ops`.
int findOp(const std::vector<std::string>& ops, const std::string& what) {
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i].rfind(what, 0) == 0) return int(i);
    return -1;
}

TEST_F(EditorStrategicMarkers, TheObjectPopupsOverlaysReadTheEditorsTables) {
    addCity(4, 4, 1, 1, false);
    addCity(20, 15, 2, 1, false);
    // Ruins: the parameter's is highlighted.
    ed.nRuin = 2;
    ed.Ruin[0].file.x = 10, ed.Ruin[0].file.y = 10;
    ed.Ruin[1].file.x = 12, ed.Ruin[1].file.y = 3;
    auto ops = redraw(2, 1);
    ASSERT_EQ(ops.size(), 2u) << testing::PrintToString(ops);
    EXPECT_EQ(ops[0].rfind(keyed(sheet::kBmpIconSheet, sheet::ruinIcon(1, false)), 0), 0u) << ops[0];
    EXPECT_EQ(ops[1].rfind(keyed(sheet::kBmpIconSheet, sheet::ruinIcon(1, true)), 0), 0u) << ops[1];

    // Sites: each joined to its nearest city, coloured by its kind's effect.
    ed.nSite = 2;
    ed.Site[0].x = 6, ed.Site[0].y = 8, ed.Site[0].kind = 0;
    ed.Site[1].x = 18, ed.Site[1].y = 12, ed.Site[1].kind = 1;
    ed.SiteType[0].effect.opcode = 19;
    ed.SiteType[1].effect.opcode = 10;
    ops = redraw(15, 1);
    ASSERT_EQ(ops.size(), 4u) << testing::PrintToString(ops);
    EXPECT_EQ(ops[0].rfind("line 10", 0), 0u) << ops[0];
    EXPECT_EQ(ops[1].rfind(keyed(sheet::kBmpIconSheet, sheet::siteIcon(0, false)), 0), 0u) << ops[1];
    EXPECT_EQ(ops[2].rfind("line 15", 0), 0u) << ops[2];
    EXPECT_EQ(ops[3].rfind(keyed(sheet::kBmpIconSheet, sheet::siteIcon(2, true)), 0), 0u) << ops[3];

    // Armies: sides 0-7 on the map; a neutral group is not marked.
    auto army = [](int x, int y, int side, int type) {
        const int k = editor::newArmyRecord();
        ArmyRecord& a = ed.Army[k].army;
        a.x = int16_t(x), a.y = int16_t(y);
        a.setType(type);
        a.setOwner(side);
        a.setInUse(true);
        return k;
    };
    army(8, 8, 2, 3);
    army(9, 9, kNeutralSide, 3);
    ops = redraw(16, -1);
    ASSERT_EQ(ops.size(), 3u) << testing::PrintToString(ops);
    EXPECT_EQ(ops[2].rfind(keyed(sheet::kBmpSideSheet, sheet::sideArmyMarker(2)), 0), 0u) << ops[2];

    // Heroes of the current side: one in city 1 (off the map) drawn at the
    // city with the in-city mark, the chosen one last and highlighted.
    ed.CurrentSide = 1;
    const int inCity = army(-1, -1, 1, kHeroArmyType);
    ed.Army[inCity].army.transitCity = 1;
    army(12, 12, 1, kHeroArmyType);
    army(14, 14, 2, kHeroArmyType);  // another side's
    ops = redraw(19, 0);
    ASSERT_EQ(ops.size(), 5u) << testing::PrintToString(ops);
    EXPECT_EQ(ops[2].rfind(keyed(sheet::kBmpIconSheet, sheet::heroMarker(false)), 0), 0u) << ops[2];
    EXPECT_EQ(ops[3].rfind(keyed(sheet::kBmpIconSheet, sheet::heroMarker(true)), 0), 0u) << ops[3];
    EXPECT_EQ(ops[4].rfind(keyed(sheet::kBmpIconSheet, sheet::kHeroInCity), 0), 0u) << ops[4];
    // The city's hero stands at the city's pixel (20 x 100 / 24, 15 x 125 / 20).
    int px = 0, py = 0;
    editor::editorStrategicMap().mapToPixel(20, 15, &px, &py);
    const size_t at = ops[3].find('@');
    ASSERT_NE(at, std::string::npos);
    const int heroX = std::stoi(ops[3].substr(at + 1));
    EXPECT_NEAR(heroX, px, 8) << ops[3];
    EXPECT_EQ(findOp(ops, keyed(sheet::kBmpSideSheet, sheet::sideArmyMarker(2))), -1);
}

class EditorStrategicPictures : public editortest::EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
        fs::remove_all("SCENARIO/WEST");
        fs::copy("SCENARIO/TWINFEN", "SCENARIO/WEST");
        ASSERT_TRUE(editor::setCurrentScenarioName("WEST"));
    }
};

TEST_F(EditorStrategicPictures, ARebuildWritesThePicturesOfTheMapAndTheSameAgain) {
    ASSERT_TRUE(editor::loadScenarioForEditing());
    ASSERT_TRUE(editor::editorStrategicMap().isSetUp());
    fs::remove("SCENARIO/WEST/STRAT_S.BMP");
    fs::remove("SCENARIO/WEST/STRAT_L.BMP");
    ASSERT_TRUE(editor::rebuildStrategicMapPictures(false));
    const std::string small = scenarioFile("STRAT_S.BMP"), large = scenarioFile("STRAT_L.BMP");
    StrategicPicture s, l;
    ASSERT_TRUE(readStrategicPicture("SCENARIO\\WEST\\STRAT_S.BMP", s));
    ASSERT_TRUE(readStrategicPicture("SCENARIO\\WEST\\STRAT_L.BMP", l));
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.height, 125);
    EXPECT_EQ(l.width, 200);
    EXPECT_EQ(l.height, 250);
    EXPECT_EQ(editor::editorStrategicMap().getMode(), 22);

    ASSERT_TRUE(editor::rebuildStrategicMapPictures(true));
    EXPECT_EQ(scenarioFile("STRAT_S.BMP"), small);
    EXPECT_EQ(scenarioFile("STRAT_L.BMP"), large);

    // A painted square changes the picture.
    gMapCells[cellIndex(gMapHeader, 5, 5)].ground ^= 1;
    ASSERT_TRUE(editor::rebuildStrategicMapPictures(false));
    EXPECT_NE(scenarioFile("STRAT_L.BMP"), large);
}

TEST_F(EditorStrategicPictures, WithoutTheTerrainColoursThePicturesStay) {
    ASSERT_TRUE(editor::loadScenarioForEditing());
    const std::string small = scenarioFile("STRAT_S.BMP");
    ASSERT_FALSE(small.empty());
    fs::remove("SCENARIO/WEST/TERRCOL.DAT");
    gMapCells[cellIndex(gMapHeader, 5, 5)].ground ^= 1;
    EXPECT_FALSE(editor::rebuildStrategicMapPictures(false));
    EXPECT_EQ(scenarioFile("STRAT_S.BMP"), small);
}

}  // namespace
