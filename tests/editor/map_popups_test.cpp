// The map menu's popups on a scratch copy of a kit sample: clearing the map
// (23), a map from a picture (29) and the terrain overview (30), each
// opened by its opener and driven by control id, shot at every SCREEN.INI
// size (the editor stays 640 x 480); what each leaves of the map and the
// objects, Cancel leaving everything as it was; and a sample's terrain
// painted as a picture, made into a map, written and loaded by the game.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/clear_map.h"
#include "editor/editor_paths.h"
#include "editor/ed_record.h"
#include "editor/map_paint.h"
#include "editor/map_picture.h"
#include "editor/scenario_loader.h"
#include "editor/scenario_writer.h"
#include "editor/screen_common.h"
#include "editor/terrain_overview.h"
#include "editor/terrain_palette.h"
#include "engine/core/text_table.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/picture.h"
#include "engine/ui/ctrl_services.h"
#include "game/rules/scenario_loader.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/tile_tables.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;
namespace fs = std::filesystem;

// Screen id the refusal notices of the picture test are expected under; their text is control 2,
// and activating control 3 closes them.
constexpr int kNotice = 104;
// Keep 640 x 480 first: the picture test opens the editor at that size before its loop and reopens
// it just for sizes that differ from 640.
const std::pair<int, int> kSizes[] = {{640, 480}, {800, 600}, {1024, 768}};

// Everything a popup may change, to compare after a Cancel.
struct Snapshot {
    // The initialisers copy the live globals when a Snapshot is constructed, so it has to be made
    // after the sample is loaded and before the popup opens. The record copy lives on the heap,
    // not in the test's stack frame.
    std::unique_ptr<editor::EditorRecord> record = std::make_unique<editor::EditorRecord>(ed);
    MapHeader header = gMapHeader;
    std::vector<MapCell> cells{gMapCells, gMapCells + kMapCellArea};
    // Compares bytes of the copies with the globals as they are at the time of the call, so one
    // Snapshot can be asked again after each refusal. The cells are compared over the whole array,
    // including those past the current map's size.
    bool same() const {
        return std::memcmp(record.get(), &ed, sizeof ed) == 0 &&
               std::memcmp(&header, &gMapHeader, sizeof header) == 0 &&
               std::memcmp(cells.data(), gMapCells, sizeof gMapCells) == 0;
    }
};

// Writes an 8-bit picture from row-major pixels, w to a row, so pixels must hold w * h entries.
void writeBmp(const std::string& name, int w, int h, const std::vector<uint8_t>& pixels) {
    // The palette is black throughout: what these tests put into a pixel is its colour index, and
    // the expected terrain follows from that index, not from an RGB value.
    static const uint8_t rgb[256][3] = {};
    const std::vector<uint8_t> bytes = xEncodeBmp8(pixels.data(), w, h, w, rgb);
    testenv::writeFile(name, bytes);
}

// In the three popups driven here control 2 carries the choice out and control 3 cancels. Hot area
// 5 is the terrain palette in the clear popup but the sketch picture in the overview, whose
// palette is 8.
class MapPopups : public EditorModel {
protected:
    // The editor on a copy of a sample as SCENARIO\WEST\, loaded.
    void openOn(const char* sample, int w = 640, int h = 480) {
        // A failed ASSERT in this helper returns from the helper alone; the calling test goes on
        // and reports its own failures after it.
        openEditor(w, h);
        // The old folder has to go first: fs::copy with default options raises an error when a
        // target file already exists, and files left from an earlier sample would mix with the new
        // ones.
        fs::remove_all("SCENARIO/WEST");
        fs::copy(std::string("SCENARIO/") + sample, "SCENARIO/WEST");
        ASSERT_TRUE(editor::setCurrentScenarioName("WEST"));
        ASSERT_TRUE(editor::loadScenarioForEditing());
        ASSERT_GT(ed.nCity, 0);
    }
    // Ends the running session and starts another inside one test, so each screen size begins with
    // an unchanged sample. gtest's own SetUp and TearDown around the test still pair up, since the
    // TearDown here answers the earlier SetUp.
    void reopenOn(const char* sample, int w, int h) {
        TearDown();
        EditorModel::SetUp();
        openOn(sample, w, h);
    }
    // A press on a hot area at a point of it (right with `right`).
    static void pressAt(int32_t id, int lx, int ly, bool right = false) {
        // lx and ly are the point within the hot area, the part that tells palette places or
        // sketch cells apart. The pump afterwards handles the posted event before the caller
        // checks anything.
        xcEvent ev{};
        ev.xSet(xEV_HOT_PRESSED, id, right ? 1 : 0, 100, 100, lx, ly);
        ev.xPost();
        pump();
    }
    // A point 3 pixels inside the place of type t, with eight places to a row, 18 pixels apart
    // across and 19 down. Type 22 is column 6 of row 2, so (111, 41).
    static std::pair<int, int> paletteCell(int t) { return {(t % 8) * 18 + 3, (t / 8) * 19 + 3}; }
    // Lowest type the loaded terrain set has, counting from `from` itself, or -1 if there is none.
    // The set depends on the sample, so the tests look types up here instead of fixing their
    // numbers.
    static int firstPresent(int from) {
        for (int t = from; t <= editor::kLastTerrainType; ++t)
            if (editor::terrainPresent(t)) return t;
        return -1;
    }
    // Checks the counts and the slots separately, since a count of 0 alone would not show a hero
    // or army slot still marked as in use.
    static void expectNoObjects() {
        EXPECT_EQ(ed.nCity, 0);
        EXPECT_EQ(ed.nRuin, 0);
        EXPECT_EQ(ed.nSite, 0);
        EXPECT_EQ(ed.nArmy, 0);
        EXPECT_EQ(ed.nItem, 0);
        for (const editor::EdHero& h : ed.Hero) EXPECT_FALSE(h.hero.inPlay());
        for (const editor::EdArmy& a : ed.Army) EXPECT_FALSE(a.army.inUse());
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x) {
                // Relies on the order of the feature values: whatever lies above kFeatureRoad
                // counts as an object left on the map, while bare cells and roads pass.
                const int f = mapCellAt(x, y)->feature();
                ASSERT_TRUE(f <= int(kFeatureRoad)) << x << ", " << y;
            }
    }
};

TEST_F(MapPopups, ClearMapCoversTheMapOrCancelsWithNothingChanged) {
    for (auto [w, h] : kSizes) {
        SCOPED_TRACE(w);
        reopenOn("QUADMERE", w, h);
        EXPECT_EQ(xScreenWidth(), 640);
        // Taken inside the loop, after the reload, because each pass loads the sample anew and
        // must be compared with its own starting state.
        const Snapshot before;
        ASSERT_EQ(editor::openClearMapPopup(), 0);
        pump();
        EXPECT_EQ(screenId(), editor::popupScreen(editor::kClearMapPopup));
        EXPECT_EQ(textOf(7), rec::nameOf(gTerrainTable.type[0].name));
        testenv::keepScreenshot("editor_popup_23_" + std::to_string(w));
        press(3);
        EXPECT_NE(screenId(), editor::popupScreen(editor::kClearMapPopup));
        EXPECT_TRUE(before.same());
    }

    // The places below the last type do nothing; a present type is chosen.
    ASSERT_EQ(editor::openClearMapPopup(), 0);
    pump();
    // Places 22 and 23 are the last two of the third row, at (111, 41) and (129, 41). The choice
    // must stay at the 0 the popup opened with.
    for (int place : {22, 23}) {
        pressAt(5, paletteCell(place).first, paletteCell(place).second);
        EXPECT_EQ(editor::clearMapChoice(), 0);
    }
    // The search starts at 1 because 0 is already chosen on opening; picking it would not show
    // that the press worked.
    const int water = firstPresent(1);
    ASSERT_GT(water, 0);
    pressAt(5, paletteCell(water).first, paletteCell(water).second);
    EXPECT_EQ(editor::clearMapChoice(), water);
    EXPECT_EQ(textOf(7), editor::terrainEntryName(water));
    // The right button names a type in the help popup; a key closes it.
    pressAt(5, paletteCell(0).first, paletteCell(0).second, true);
    EXPECT_EQ(screenId(), editor::popupScreen(1));
    xScreenStack.xClosePopup();
    EXPECT_EQ(editor::clearMapChoice(), water);

    press(2);
    EXPECT_NE(screenId(), editor::popupScreen(editor::kClearMapPopup));
    expectNoObjects();
    // The sample's woods and features must be gone as well as its terrain, so all three are
    // checked on each cell.
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            const MapCell& c = *mapCellAt(x, y);
            ASSERT_EQ(c.terrain(), water);
            ASSERT_FALSE(c.wooded());
            ASSERT_EQ(c.feature(), kFeatureNone);
        }
}

TEST_F(MapPopups, MapFromAPictureTakesTheColoursOrRefusesWithNothingChanged) {
    openOn("QUADMERE");
    const int water = firstPresent(1), third = firstPresent(water + 1);
    ASSERT_GT(third, water);
    // A type number within the valid range that this terrain set lacks. As a colour in the picture
    // it must give terrain 0 and not a refusal.
    int missing = 0;
    while (missing <= editor::kLastTerrainType && editor::terrainPresent(missing)) ++missing;
    ASSERT_LE(missing, editor::kLastTerrainType);

    // No picture files: an empty list, and OK just closes.
    {
        const Snapshot before;
        ASSERT_EQ(editor::openPicturePopup(), 0);
        pump();
        EXPECT_STREQ(xGetListText(4, 0), "");
        press(2);
        EXPECT_NE(screenId(), editor::popupScreen(editor::kPicturePopup));
        EXPECT_TRUE(before.same());
    }

    // Six by five: every kind of colour; the map beyond it is terrain 0.
    const std::vector<uint8_t> small = {
        0,
        uint8_t(water),
        uint8_t(third),
        uint8_t(missing),
        22,
        28,  //
        28,
        22,
        22,
        0,
        0,
        uint8_t(water),
        0,
        0,
        0,
        0,
        0,
        0,  //
        0,
        0,
        0,
        0,
        0,
        0,  //
        uint8_t(water),
        0,
        0,
        0,
        0,
        40,
    };
    // Called again after each reopening, so the list check does not depend on whether the files
    // outlast a session. The names mix upper and lower case, and both spellings of the extension
    // must be listed.
    const auto writePictures = [&] {
        writeBmp("small.bmp", 6, 5, small);
        writeBmp("Middle.BMP", 2, 2, {0, 0, 0, 0});
        std::vector<uint8_t> bad(4 * 8, 0);
        // The refused colour is the very last pixel: 7 * 4 + 3 = 31 is column 3, row 7, which
        // gives the notice fields 25, 3, 7. A builder that changed cells while still reading would
        // have altered the map before reaching it, and the Snapshot would show that.
        bad[7 * 4 + 3] = 25;
        bad[7 * 4 + 1] = 1;
        writeBmp("BAD.BMP", 4, 8, bad);
    };
    for (auto [w, h] : kSizes) {
        SCOPED_TRACE(w);
        if (w != 640) reopenOn("QUADMERE", w, h);
        writePictures();
        ASSERT_EQ(editor::openPicturePopup(), 0);
        pump();
        EXPECT_EQ(screenId(), editor::popupScreen(editor::kPicturePopup));
        EXPECT_STREQ(xGetListText(4, 2), "small.bmp");
        testenv::keepScreenshot("editor_popup_29_" + std::to_string(w));
        press(3);
    }
    EXPECT_EQ(editor::listPictureFiles(), (std::vector<std::string>{"BAD.BMP", "Middle.BMP", "small.bmp"}));

    // A colour 24-27 anywhere: notice 24 with 27 at its place; nothing changes.
    {
        const Snapshot before;
        const std::string told = formatTextFields(xTextTable.xGetText(27, 0), {25, 3, 7});
        // The steps are armed before the call because the notice comes up and is closed inside
        // buildMapFromPicture. stepsDone afterwards proves that the notice really appeared.
        armSteps({check([&] {
                      EXPECT_EQ(screenId(), kNotice);
                      EXPECT_EQ(textOf(2), told);
                  }),
                  activate(3)});
        EXPECT_FALSE(editor::buildMapFromPicture("BAD.BMP"));
        EXPECT_TRUE(stepsDone());
        EXPECT_TRUE(before.same());
        // A name too short to have an extension, a file that is no picture.
        testenv::writeFile("NOPE.BMP", "not a picture");
        // Text 25 answers both a name too short and a file that does not exist; text 26 answers a
        // file that is there but cannot be read as a picture.
        for (auto [name, text] : {std::pair{"A.BM", 25}, {"NOPE.BMP", 26}, {"GONE.BMP", 25}}) {
            SCOPED_TRACE(name);
            // The init-capture makes a copy: a structured binding cannot be captured by plain name
            // before C++20.
            armSteps({check([text = text] { EXPECT_EQ(textOf(2), xTextTable.xGetText(text, 0)); }), activate(3)});
            EXPECT_FALSE(editor::buildMapFromPicture(name));
            EXPECT_TRUE(stepsDone());
        }
        EXPECT_TRUE(before.same());
    }

    // Chosen in the popup.
    ASSERT_EQ(editor::openPicturePopup(), 0);
    pump();
    // NOPE.BMP was written since the list was last checked and may now stand before small.bmp, so
    // the line is looked up, not taken as 2.
    int line = 0;
    while (line < 9 && std::string(xGetListText(4, line)) != "small.bmp") ++line;
    xSetListSel(4, line);
    press(2);
    EXPECT_NE(screenId(), editor::popupScreen(editor::kPicturePopup));
    expectNoObjects();
    const auto cell = [](int x, int y) -> const MapCell& { return *mapCellAt(x, y); };
    EXPECT_EQ(cell(1, 0).terrain(), water);
    EXPECT_EQ(cell(2, 0).terrain(), third);
    EXPECT_EQ(cell(3, 0).terrain(), 0) << "a type the set lacks";
    EXPECT_EQ(cell(0, 4).terrain(), water);
    // The cells of colour 22: index 4 of the first row, 1 and 2 of the second. A road says nothing
    // of the ground under it, which becomes terrain 0.
    for (auto [x, y] : {std::pair{4, 0}, {1, 1}, {2, 1}}) {
        EXPECT_EQ(cell(x, y).terrain(), 0);
        EXPECT_EQ(cell(x, y).feature(), kFeatureRoad);
        EXPECT_EQ(cell(x, y).roadSet(), 0);
    }
    // The first two cells hold 28 and (5, 4) holds 40, so the higher colour must give woods of
    // kind 0 as well.
    for (auto [x, y] : {std::pair{5, 0}, {0, 1}, {5, 4}}) {
        EXPECT_TRUE(cell(x, y).wooded());
        EXPECT_EQ(cell(x, y).overlayKind(), 0);
    }
    // The roads are joined: (1, 1) runs east to (2, 1).
    EXPECT_EQ(cell(1, 1).roadPiece(), 25);
    // The end piece with its one join to the west; 25 above is its mirror, joined to the east.
    EXPECT_EQ(cell(2, 1).roadPiece(), 24);
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (x >= 6 || y >= 5) {
                ASSERT_EQ(cell(x, y).terrain(), 0) << x << ", " << y;
                ASSERT_FALSE(cell(x, y).wooded());
                ASSERT_EQ(cell(x, y).feature(), kFeatureNone);
            }
}

TEST_F(MapPopups, TerrainOverviewSketchesAndAppliesOrCancels) {
    for (auto [w, h] : kSizes) {
        SCOPED_TRACE(w);
        reopenOn("QUADMERE", w, h);
        const Snapshot before;
        ASSERT_EQ(editor::openTerrainOverviewScreen(), 0);
        pump();
        EXPECT_EQ(screenId(), editor::popupScreen(editor::kTerrainOverviewPopup));
        EXPECT_EQ(xGetCtrlCheck(9), 1);
        testenv::keepScreenshot("editor_popup_30_" + std::to_string(w));
        // Clear, then Cancel: nothing reaches the map.
        press(17);
        ASSERT_TRUE(editor::sketchState().cleared);
        ASSERT_EQ(editor::sketchState().terrain, 0);
        // One row stands for the whole sketch here: after the clear it must be terrain 0 right
        // across the map's width.
        for (int x = 0; x < gMapHeader.width; ++x) ASSERT_EQ(editor::sketchGrid().at(x, 3), 0);
        press(3);
        EXPECT_NE(screenId(), editor::popupScreen(editor::kTerrainOverviewPopup));
        EXPECT_TRUE(before.same());
    }

    // A 3 x 3 brush of water over a block piece turns the whole piece.
    const int water = firstPresent(1);
    ASSERT_EQ(editor::openTerrainOverviewScreen(), 0);
    pump();
    // A reference to the live sketch, so the cells set below are what the brush works on, and
    // later checks see its changes without fetching it again.
    editor::SketchGrid& grid = editor::sketchGrid();
    for (int y = 3; y < 6; ++y)
        for (int x = 6; x < 9; ++x) grid.at(x, y) = editor::kFirstBlockType;
    // A plain cell just right of the block, there to show that turning the block does not spill
    // past its columns 6 to 8.
    grid.at(9, 3) = 0;
    pressAt(8, paletteCell(water).first, paletteCell(water).second);
    EXPECT_EQ(editor::sketchState().terrain, water);
    screeninput::clickControl(11);
    EXPECT_EQ(editor::sketchState().brush, 2);
    // Brush 2 around (5, 3) covers columns 4 to 6 and rows 2 to 4, so it touches just (6, 3) and
    // (6, 4) of the block. The other seven cells must turn with them, or part of a block would be
    // left behind.
    editor::paintSketchCell(5, 3);
    for (int y = 3; y < 6; ++y)
        for (int x = 6; x < 9; ++x) EXPECT_EQ(grid.at(x, y), water) << x << ", " << y;
    EXPECT_EQ(grid.at(4, 2), water);
    EXPECT_EQ(grid.at(9, 3), 0);

    // Fill on a cell already of the terrain changes nothing but ends the fill.
    std::vector<uint8_t> sketch(grid.cell, grid.cell + sizeof grid.cell);
    screeninput::clickControl(18);
    ASSERT_TRUE(editor::sketchState().fill);
    // (6, 4) has been water since the brush stroke. The fill must still switch itself off and
    // uncheck its control, or the next press would fill instead of paint.
    editor::paintSketchCell(6, 4);
    EXPECT_FALSE(editor::sketchState().fill);
    EXPECT_EQ(xGetCtrlCheck(18), 0);
    EXPECT_EQ(std::memcmp(sketch.data(), grid.cell, sizeof grid.cell), 0);

    // A press on the picture paints the cell under it; Apply puts the
    // sketch on the map and keeps the objects.
    const int cities = ed.nCity;
    // The last pixel of a 200 x 250 picture, which must fall in the last column and row whatever
    // the map's size.
    pressAt(5, 199, 249);
    EXPECT_EQ(grid.at(gMapHeader.width - 1, gMapHeader.height - 1), water);
    press(2);
    EXPECT_EQ(ed.nCity, cities);
    EXPECT_EQ(mapCellAt(gMapHeader.width - 1, gMapHeader.height - 1)->terrain(), water);
    EXPECT_EQ(mapCellAt(7, 4)->terrain(), water);
}

// start[i] is the first pixel of column i and start[n] the end of the picture, so the array needs
// one entry more than there are columns: 161 for 160.
TEST(SketchSpans, ColumnsShareThePictureEvenly) {
    int start[161];  // room for the tallest map's rows and the end
    editor::sketchSpans(128, 200, start);
    int wide = 0;
    for (int i = 0; i < 128; ++i) {
        const int w = start[i + 1] - start[i];
        ASSERT_TRUE(w == 1 || w == 2) << i;
        wide += w == 2;
    }
    // 128 columns of at least one pixel leave 200 - 128 = 72 over, so 72 are two wide and 56 one
    // wide: 144 + 56 = 200.
    EXPECT_EQ(wide, 72);
    EXPECT_EQ(start[128], 200);
    editor::sketchSpans(160, 250, start);
    EXPECT_EQ(start[160], 250);
    editor::sketchSpans(30, 200, start);
    EXPECT_EQ(start[1], 6);  // 6 each, 20 of them 7
    EXPECT_EQ(start[30], 200);
}

TEST_F(MapPopups, ASamplesTerrainAsAPictureBecomesTheMapTheGameLoads) {
    openOn("QUADMERE");
    const int w = gMapHeader.width, h = gMapHeader.height;
    // Copied before the picture replaces the map; it is the reference for both the pixels and the
    // pieces compared at the end.
    const std::vector<MapCell> kit(gMapCells, gMapCells + kMapCellArea);
    // Indexes the copy through the live header, which holds as long as making the map from the
    // picture keeps its width and height.
    const auto kitCell = [&](int x, int y) -> const MapCell& { return kit[size_t(cellIndex(gMapHeader, x, y))]; };
    // Roads as colour 22, woods as 28, every other square its terrain.
    std::vector<uint8_t> pixels(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const MapCell& c = kitCell(x, y);
            // The order decides cells that are several things: a wooded cell with a road is
            // written as a road. Under either colour the terrain is lost, so a road over water
            // comes back as terrain 0.
            pixels[size_t(y * w + x)] = uint8_t(c.feature() == kFeatureRoad ? 22 : c.wooded() ? 28 : c.terrain());
        }
    writeBmp("QUADMERE.BMP", w, h, pixels);
    ASSERT_EQ(editor::openPicturePopup(), 0);
    pump();
    xSetListSel(4, 0);
    press(2);
    editor::smoothRoads();
    ASSERT_TRUE(editor::writeScenarioData());

    const std::string map = scenarioFile("MAP.DAT");
    // The file must hold the header and cellCount cells and nothing more; the memcpy below depends
    // on that size.
    ASSERT_EQ(map.size(), sizeof(MapHeader) + size_t(gMapHeader.cellCount) * sizeof(MapCell));
    std::vector<MapCell> written(size_t(gMapHeader.cellCount));
    std::memcpy(written.data(), map.data() + sizeof(MapHeader), map.size() - sizeof(MapHeader));
    int edged = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const MapCell& c = written[size_t(cellIndex(gMapHeader, x, y))];
            const uint8_t colour = pixels[size_t(y * w + x)];
            ASSERT_EQ(c.terrain(), colour < 22 ? colour : 0);
            ASSERT_EQ(c.feature(), colour == 22 ? kFeatureRoad : kFeatureNone);
            ASSERT_EQ(c.wooded(), colour == 28);
            // The sample's own piece on every edged square whose
            // neighbourhood the picture kept.
            const MapCell& k = kitCell(x, y);
            const int cls = editor::terrainClass(k.terrain());
            // Left out are block terrains, classes outside 1 to 6, and kit pieces 26 and 27. Class
            // 0 ground, for one, takes its piece from its position and not from its neighbours.
            if (k.terrain() >= editor::kFirstBlockType || cls < 1 || cls > 6 || k.piece() == 26 || k.piece() == 27)
                continue;
            bool kept = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Null off the map, where nothing can have changed. The loop includes the cell
                    // itself, so one that lost its terrain to a road or woods colour is skipped
                    // too.
                    const MapCell* n = mapCellAt(x + dx, y + dy);
                    if (n && n->terrain() != kitCell(x + dx, y + dy).terrain()) kept = false;
                }
            if (!kept) continue;
            ++edged;
            EXPECT_EQ(c.piece(), k.piece())
                << "terrain " << k.terrain() << " kit mask " << editor::terrainNeighbourMask(x, y, k.terrain());
        }
    // Without this the piece comparison could pass by having skipped every cell.
    EXPECT_GT(edged, 0);
    // The 16-bit count at the start of each file must be 0, showing that the sample's objects were
    // dropped from the saved data too.
    for (const char* f : {"CITY.DAT", "RUIN.DAT", "SITE.DAT"}) EXPECT_EQ(le16(scenarioFile(f), 0), 0) << f;

    // The game loads the folder.
    EXPECT_EQ(loadFolderInGame("WEST"), kLoadedOk) << loadErrorText();
    // g is the game's own record, filled by the load just above, and not the editor's ed.
    EXPECT_EQ(g.nCity, 0);
}

}  // namespace
