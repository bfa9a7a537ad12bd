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
#include "game/state/map_cell.h"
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
