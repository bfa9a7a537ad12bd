// The map editor page on a scratch copy of a kit sample, opened from the
// hub's button 3 and driven by control id: edge scrolling, the palette and
// the tile button, the brush on the map, the popup a press on an object
// asks for by tool, the map menu's arming, and leaving without saving (line
// 20 and Ctrl+Q) against the scenario's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor/ed_record.h"
#include "editor/map_changes.h"
#include "editor/map_menu.h"
#include "editor/map_objects.h"
#include "editor/map_page.h"
#include "editor/map_paint.h"
#include "editor/map_view.h"
#include "editor/new_scenario.h"
#include "editor/city_popups.h"
#include "editor/object_popups.h"
#include "editor/ruin_popup.h"
#include "editor/save_notice.h"
#include "editor/scenario_hub.h"
#include "editor/scenario_writer.h"
#include "editor/screen_common.h"
#include "editor/strategic_map.h"
#include "editor/tile_variant_popup.h"
#include "engine/core/shell_queue.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"
#include "game/map/strategic_pictures.h"
#include "game/map/strategic_render.h"
#include "game/map/terrain_colours.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/city_files.h"
#include "game/state/record_io.h"
#include "engine/gfx/bmap.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/golden_picture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using namespace editortest;
using editor::ed;
namespace fs = std::filesystem;

constexpr int kPage = editor::kMapEditorScreen;
constexpr int kHub = 3;

class MapPage : public EditorModel {
protected:
    static void post(int32_t type, int32_t id, int32_t value, int x, int y, int lx, int ly) {
        xcEvent ev{};
        ev.xSet(type, id, value, x, y, lx, ly);
        ev.xPost();
        pump();
    }
    // A left (or right) press on palette place e.
    static void pressPalette(int e, bool right = false) {
        post(xEV_HOT_PRESSED, 14, right ? 1 : 0, 500, 300, (e % 8) * 18 + 4, (e / 8) * 19 + 4);
    }
    // A press on the map view at square (x, y) of a view showing (0, 0).
    static void pressSquare(int x, int y, bool right = false, int type = xEV_HOT_PRESSED) {
        const int px = x * 48 + 20, py = y * 48 + 20;
        post(type, 4, right ? 1 : 0, px, py, px, py);
    }
    static void chooseRadio(int32_t id) {
        xSetRadioOn(id);
        post(xEV_RADIO_CHOSEN, id, 0, 0, 0, 0, 0);
    }
    static int viewPixelX() {
        const MapView& v = editor::editorMapView();
        return v.left * 48 + v.pixelX;
    }
    // The strategic map's terrain picture (bitmap 45), row by row.
    static std::vector<uint8_t> terrainPicture() {
        xcBmap* b = xBmapList.xFind(kBitmapStrategicClean);
        if (!b || !b->xLock(nullptr, nullptr)) return {};
        std::vector<uint8_t> out;
        for (int y = 0; y < b->height; ++y) out.insert(out.end(), b->surface + y * b->pitch, b->surface + y * b->pitch + b->width);
        b->xUnlock();
        return out;
    }
    // A bitmap's pixels, row by row.
    static std::vector<uint8_t> bitmapPixels(int bitmap) {
        xcBmap* b = xBmapList.xFind(bitmap);
        if (!b || !b->xLock(nullptr, nullptr)) return {};
        std::vector<uint8_t> out;
        for (int y = 0; y < b->height; ++y) out.insert(out.end(), b->surface + y * b->pitch, b->surface + y * b->pitch + b->width);
        b->xUnlock();
        return out;
    }
    // The small (or large) picture the renderer makes of the map as it stands.
    static std::vector<uint8_t> renderedPicture(bool largeOne = false) {
        TerrainColourFile colours;
        StrategicPicture small, large;
        if (!loadTerrainColours("TERRCOL.DAT", 1, colours)) return {};
        setStrategicCitySource(editor::editorCityAt);
        const bool ok = renderStrategicPictures(colours, small, large);
        setStrategicCitySource(nullptr);
        if (!ok) return {};
        return largeOne ? large.pixels : small.pixels;
    }
    static int firstPresent(int from, bool block) {
        for (int t = from; t <= editor::kLastTerrainType; ++t)
            if (editor::terrainPresent(t) && editor::isBlockType(t) == block) return t;
        return -1;
    }
};

TEST(MapPageEdgeScroll, SpeedsGrowByThreeToFortyEightAndStopOffTheEdges) {
    struct Case {
        const char* what;
        int speed, pointer;
        int want;
    };
    const Case cases[] = {
        {"left edge starts at -4", 0, 0, -4},
        {"x 1 is still the edge", 0, 1, -4},
        {"x 2 is not", -10, 2, 0},
        {"a held left edge keeps falling", -7, 0, -10},
        {"held at the cap", -46, 0, -48},
        {"never past the cap", -48, 0, -48},
        {"x 631 does not scroll", 0, 631, 0},
        {"x 632 scrolls right", 0, 632, 4},
        {"a right speed grows", 4, 639, 7},
        {"right held at the cap", 46, 639, 48},
        {"a left speed turns at the right edge", -19, 639, 4},
        {"a right speed turns at the left edge", 19, 0, -4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::nextEdgeScrollSpeed(c.speed, c.pointer, 640), c.want) << c.what;
}

TEST_F(MapPage, EdgeScrollingMovesTheViewByTheGrowingSpeeds) {
    openMapPage();
    testenv::keepScreenshot("editor_page_8");
    editor::moveEditorView(20, 0, 0, 0);
    // Six ticks at the left edge: 4, 7, 10, 13, 16, 19 pixels.
    int at = viewPixelX();
    for (int step : {4, 7, 10, 13, 16, 19}) {
        EXPECT_TRUE(editor::edgeScrollTick(0, 240));
        EXPECT_EQ(viewPixelX(), at - step);
        at = viewPixelX();
    }
    // The pointer back inside stops it; x 631 stays, 632 starts right.
    EXPECT_FALSE(editor::edgeScrollTick(300, 240));
    EXPECT_FALSE(editor::edgeScrollTick(631, 240));
    EXPECT_EQ(viewPixelX(), at);
    EXPECT_TRUE(editor::edgeScrollTick(632, 240));
    EXPECT_EQ(viewPixelX(), at + 4);
    // At the map's left edge the view stays at 0.
    for (int i = 0; i < 100; ++i) editor::edgeScrollTick(0, 240);
    EXPECT_EQ(viewPixelX(), 0);
    EXPECT_EQ(editor::mapPageState().edgeScrollX, -48);
}

// The page's map view on a copy of TWINFEN, drawn whole at fixed animation
// counters: terrain pieces, roads, water, cities, ruins, sites, armies and
// the editor's marks, pixel for pixel as the golden picture
// tests/integration/golden/editor_map_twinfen.bmp holds them.
TEST_F(MapPage, TheMapViewDrawsASampleAsItsGoldenPicture) {
    openMapPage("TWINFEN");
    MapView& v = editor::editorMapView();
    editor::editorSetOrigin(v, 9, 13, 0, 0);  // the river, a city, marsh and roads
    v.frameCounter = 0;
    v.slowCounter = 0;
    gTerrainCounter = 0;
    gTerrainPhase = 0;
    v.invalidate();
    v.render();
    xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
    ASSERT_NE(b, nullptr);
    testenv::expectGoldenPicture(*b, 480, 480, "editor_map_twinfen", fs::current_path() / "editor-map");
}

TEST_F(MapPage, ThePaletteResetsTheToolAndTileAndBlockTypesLockTheTileButton) {
    openMapPage();
    const int plain = firstPresent(1, false), block = firstPresent(0, true);
    ASSERT_GT(plain, 0);
    ASSERT_GT(block, 0);
    int missing = 0;
    while (missing <= editor::kLastTerrainType && editor::terrainPresent(missing)) ++missing;

    chooseRadio(6);  // erase
    editor::mapPageState().tileVariant = 5;
    pressPalette(plain);
    EXPECT_EQ(editor::mapPageState().paletteEntry, plain);
    EXPECT_EQ(editor::mapPageState().tileVariant, -1);
    EXPECT_EQ(editor::mapPageState().toolMode, editor::kToolPaint);
    EXPECT_EQ(textOf(16), editor::paletteEntryName(plain));
    EXPECT_EQ(stateOf(18), 0);

    // The tile popup sets the variant; the page then paints with it.
    press(18);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kTileVariantPopup));
    post(xEV_HOT_PRESSED, 5, 0, 0, 0, 3 * 50 + 10, 1 * 50 + 10);
    EXPECT_EQ(screenId(), kPage);
    EXPECT_EQ(editor::mapPageState().tileVariant, 11);

    pressPalette(block);
    EXPECT_EQ(editor::mapPageState().tileVariant, -1);
    EXPECT_EQ(stateOf(18), 2);

    // An entry the set lacks is ignored; its right press names it in help.
    if (missing <= editor::kLastTerrainType) {
        pressPalette(missing);
        EXPECT_EQ(editor::mapPageState().paletteEntry, block);
        pressPalette(missing, true);
        EXPECT_EQ(screenId(), editor::popupScreen(1));
        xScreenStack.xClosePopup();
    }
}

TEST_F(MapPage, TheBrushPaintsAndOffMapCellsFallOnTheAnchor) {
    openMapPage();
    const int water = firstPresent(1, false);
    ASSERT_GT(water, 0);
    const int before = mapCellAt(5, 5)->terrain();
    ASSERT_NE(before, water);
    pressPalette(water);
    chooseRadio(26);  // the 4 x 4 brush from (x - 1, y - 1)
    pressSquare(0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(mapCellAt(x, y)->terrain() == water, x <= 2 && y <= 2) << x << ", " << y;
    // A drag paints on; in the city tool it places nothing.
    pressSquare(5, 5, false, xEV_HOT_MOVED);
    EXPECT_EQ(mapCellAt(5, 5)->terrain(), water);
    const int cities = ed.nCity;
    chooseRadio(11);
    pressSquare(9, 9, false, xEV_HOT_MOVED);
    EXPECT_EQ(ed.nCity, cities);
}

TEST_F(MapPage, APressOnAnObjectAsksForItsPopupByTool) {
    openMapPage();
    const CityFileRecord& city = ed.City[0].file;
    const int cx = city.x + 1, cy = city.y + 1;
    ASSERT_EQ(mapCellAt(cx, cy)->feature(), kFeatureCity);
    int ex = -1, ey = -1;
    for (int y = 0; y < gMapHeader.height && ex < 0; ++y)
        for (int x = 0; x < gMapHeader.width && ex < 0; ++x)
            if (mapCellAt(x, y)->feature() == kFeatureNone) ex = x, ey = y;
    struct Case {
        int tool;
        bool right, onCity;
        int popup;
    };
    const Case cases[] = {
        {editor::kToolPaint, true, true, 21},   {editor::kToolPaint, false, true, 0},
        {editor::kToolObject, false, true, 21}, {editor::kToolArmy, true, true, 24},
        {editor::kToolHero, false, true, 26},   {editor::kToolItem, true, false, 25},
        {editor::kToolCity, true, true, 21},    {editor::kToolPaint, true, false, 0},
        {editor::kToolObject, false, false, 0},
    };
    for (const Case& c : cases) {
        editor::mapPageState().toolMode = c.tool;
        EXPECT_EQ(editor::objectPopupForPress(c.onCity ? cx : ex, c.onCity ? cy : ey, c.right), c.popup)
            << c.tool << " " << c.right << " " << c.onCity;
    }
    if (ed.nRuin > 0) {
        editor::mapPageState().toolMode = editor::kToolErase;
        EXPECT_EQ(editor::objectPopupForPress(ed.Ruin[0].file.x, ed.Ruin[0].file.y, true), 19);
    }
    // A right press in the erase tool erases nothing.
    const int cities = ed.nCity;
    chooseRadio(6);
    post(xEV_HOT_PRESSED, 4, 1, 0, 0, 0, 0);
    EXPECT_EQ(ed.nCity, cities);
}

// The blank pictures of a new scenario: the page shows its map at once and
// after every press, and frames the squares the map view shows; nothing is
// written before Rebuild.
TEST_F(MapPage, TheStrategicMapFollowsTheMapAndFramesTheView) {
    openEditor();
    fs::remove_all("SCENARIO/WEST");
    fs::copy("SCENARIO/QUADMERE", "SCENARIO/WEST");
    for (const char* f : {"STRAT_S.BMP", "STRAT_L.BMP"}) {
        fs::remove(std::string("SCENARIO/WEST/") + f);
        fs::copy_file(std::string("RANDOM/GRASS/") + f, std::string("SCENARIO/WEST/") + f);
    }
    const std::string blank = scenarioFile("STRAT_S.BMP");
    ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
    pump();
    press(3);
    ASSERT_EQ(screenId(), kPage);
    const std::vector<uint8_t> opened = terrainPicture();
    ASSERT_EQ(opened.size(), 100u * 125u);
    EXPECT_EQ(opened, renderedPicture());

    pressPalette(firstPresent(1, false));
    chooseRadio(26);
    pressSquare(4, 4);
    const std::vector<uint8_t> painted = terrainPicture();
    EXPECT_NE(painted, opened);
    EXPECT_EQ(painted, renderedPicture());
    EXPECT_EQ(scenarioFile("STRAT_S.BMP"), blank);

    // The frame: the view's 10 x 10 whole squares at its corner.
    editor::EditorStrategicMap& map = editor::editorStrategicMap();
    EXPECT_EQ(map.frame().w, 100 * 10 / gMapHeader.width);
    EXPECT_EQ(map.frame().h, 125 * 10 / gMapHeader.height);
    post(xEV_KEY, 131, 0, 0, 0, 0, 0);
    post(xEV_KEY, 129, 0, 0, 0, 0, 0);
    EXPECT_EQ(map.frame().x, 100 * 1 / gMapHeader.width);
    EXPECT_EQ(map.frame().y, 125 * 1 / gMapHeader.height);
    for (int i = 0; i < 200; ++i) post(xEV_KEY, 131, 0, 0, 0, 0, 0);
    EXPECT_EQ(editor::editorMapView().left, gMapHeader.width - 10);
    EXPECT_EQ(map.frame().x, 100 * (gMapHeader.width - 10) / gMapHeader.width);
}

// The City and Ruin popups show the map as the page's strategic map shows
// it: painting not saved yet, on a scenario whose pictures are still the
// blank ones a new scenario gets.
TEST_F(MapPage, TheObjectPopupsShowTheMapAsPaintedBeforeASave) {
    openEditor();
    fs::remove_all("SCENARIO/WEST");
    fs::copy("SCENARIO/QUADMERE", "SCENARIO/WEST");
    for (const char* f : {"STRAT_S.BMP", "STRAT_L.BMP"}) {
        fs::remove(std::string("SCENARIO/WEST/") + f);
        fs::copy_file(std::string("RANDOM/GRASS/") + f, std::string("SCENARIO/WEST/") + f);
    }
    ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
    pump();
    press(3);
    ASSERT_EQ(screenId(), kPage);
    pressPalette(firstPresent(1, false));
    chooseRadio(26);
    pressSquare(4, 4);
    const std::vector<uint8_t> painted = renderedPicture(true);
    ASSERT_EQ(painted.size(), 200u * 250u);

    ASSERT_GT(ed.nCity, 0);
    ASSERT_GT(ed.nRuin, 0);
    const editor::EdCity& c = ed.City[0];
    ASSERT_EQ(editor::openCityPopup(c.file.x, c.file.y), 0);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kCityPopup));
    EXPECT_TRUE(bitmapPixels(kBitmapStrategicUnshaded) == painted) << "the city popup's map is not the map as painted";
    xScreenStack.xClosePopup();
    pump();
    ASSERT_EQ(screenId(), kPage);
    ASSERT_EQ(editor::openRuinPopup(ed.Ruin[0].file.x, ed.Ruin[0].file.y), 0);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kRuinPopup));
    EXPECT_TRUE(bitmapPixels(kBitmapStrategicUnshaded) == painted) << "the ruin popup's map is not the map as painted";
}

// A press on the strategic map brings the stretch of the map under the
// pressed pixel to the middle of the view: pixel by pixel, the view's middle
// lies on the middle of that stretch, so each square pressed shows in the
// middle of the view.
TEST_F(MapPage, AStrategicMapPressCentresTheStretchUnderThePixel) {
    {
        openMapPage();
        const MapView& v = editor::editorMapView();
        const int w = editor::kEditorStrategicW, h = editor::kEditorStrategicH;
        const int mapW = gMapHeader.width * 48, mapH = gMapHeader.height * 48;
        int checked = 0;
        for (int d = 0; d < std::min(w, h); ++d) {
            const int sx = editor::kEditorStrategicX + d, sy = editor::kEditorStrategicY + d;
            post(xEV_HOT_PRESSED, 3, 0, sx, sy, d, d);
            // The stretch's middle, in map pixels.
            const double midX = (d + 0.5) * mapW / w, midY = (d + 0.5) * mapH / h;
            // Near the edges the view ends at the map's edge instead.
            if (midX < 240 || midX > mapW - 240 || midY < 240 || midY > mapH - 240) continue;
            ++checked;
            const int centreX = v.left * 48 + v.pixelX + v.widthPx / 2;
            const int centreY = v.top * 48 + v.pixelY + v.heightPx / 2;
            EXPECT_LE(std::abs(centreX - midX), 1.0) << "pixel " << d;
            EXPECT_LE(std::abs(centreY - midY), 1.0) << "pixel " << d;
        }
        EXPECT_GT(checked, 10);
    }
}

// The inks of a terrain's whole piece (9) in every phase of its sheet.
std::set<uint8_t> wholePieceInks(int type) {
    std::set<uint8_t> inks;
    xcBmap* b = xBmapList.xFind(sheet::kBmpTerrainSheets + type);
    if (!b || !b->xLock(nullptr, nullptr)) return inks;
    for (int top = 0; top + 4 * 48 <= b->height; top += 4 * 48)
        for (int y = 48; y < 96; ++y)
            for (int x = 48; x < 96; ++x) inks.insert(b->surface[(top + y) * b->pitch + x]);
    b->xUnlock();
    return inks;
}

// A new scenario painted square by square with the one-square brush:
// water running down from (1, 1), bending east along row 4 to its end at
// (6, 4), with a branch from (4, 4) south into a lake of 3 x 3 squares;
// a row of hills along row 1 and one beside the lake along row 8. On the
// screen every run reaches the middle of each side it shares with the next
// square of its kind, on both squares: no run is broken into blobs.
TEST_F(MapPage, OneSquareRunsOfWaterAndHillsAreDrawnUnbroken) {
    openEditor();
    fs::remove_all("SCENARIO/RUNS");
    ASSERT_EQ(editor::createScenarioFolder("RUNS", "Runs", "One-square runs", 0, 0), editor::NewScenarioResult::kCreated);
    ASSERT_EQ(editor::openScenarioHubScreen("RUNS"), 0);
    pump();
    press(3);
    ASSERT_EQ(screenId(), kPage);
    int water = -1, hills = -1;
    for (int t = 0; t <= 10; ++t) {
        if (!editor::terrainPresent(t)) continue;
        if (water < 0 && editor::terrainClass(t) == 1) water = t;
        if (hills < 0 && editor::terrainClass(t) >= 2 && editor::terrainClass(t) <= 6) hills = t;
    }
    ASSERT_GE(water, 0);
    ASSERT_GE(hills, 0);
    const std::vector<std::string> plan = {
        "..........",
        ".w....hhhh",
        ".w........",
        ".w........",
        ".wwwwww...",
        "....w.....",
        "....w.....",
        "...lll....",
        "...lllhhh.",
        "...lll....",
    };
    chooseRadio(23);
    for (char kind : {'w', 'l', 'h'}) {
        pressPalette(kind == 'h' ? hills : water);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (plan[y][x] == kind) pressSquare(x, y);
    }
    editor::editorMapView().render();
    testenv::keepScreenshot("editor_one_square_runs");

    xcBmap shot;
    shot.xCreateBlank(xDisplay.width, xDisplay.height);
    shot.xGrabScreen(0, 0, xDisplay.width, xDisplay.height, 0, 0);
    ASSERT_TRUE(shot.xLock(nullptr, nullptr));
    const auto pixel = [&](int x, int y) { return shot.surface[y * shot.pitch + x]; };
    const std::set<uint8_t> inks[2] = {wholePieceInks(water), wholePieceInks(hills)};
    const auto kindOf = [&](int x, int y) {
        const char c = x >= 0 && y >= 0 && x < 10 && y < 10 ? plan[y][x] : '.';
        return c == 'h' ? 1 : c == '.' ? -1 : 0;
    };
    const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    const int midX[4] = {24, 45, 24, 2}, midY[4] = {2, 24, 45, 24};
    int sides = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int k = kindOf(x, y);
            if (k < 0) continue;
            EXPECT_TRUE(inks[k].count(pixel(x * 48 + 24, y * 48 + 24))) << "middle of " << x << "," << y;
            for (int d = 0; d < 4; ++d) {
                if (kindOf(x + dx[d], y + dy[d]) != k) continue;
                ++sides;
                EXPECT_TRUE(inks[k].count(pixel(x * 48 + midX[d], y * 48 + midY[d])))
                    << "square " << x << "," << y << " side " << d << " piece " << mapCellAt(x, y)->piece();
            }
        }
    shot.xUnlock();
    shot.xUnload();
    EXPECT_GT(sides, 40);
}

TEST_F(MapPage, TheMenusOpeningReleaseRunsNothing) {
    openMapPage();
    ASSERT_EQ(editor::openMapEditorMenuScreen(320, 240), 0);
    pump();
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kMapMenuPopup));
    EXPECT_EQ(textOf(7), "Clear the map");
    // The release of the opening click over a line only arms the menu.
    const int x = 320, y = 240 - 100 + 10 + 6 * 20 + 8;  // over line 18
    post(xEV_LEFT_OUTSIDE, 0, 0, x, y, x, y);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kMapMenuPopup));
    // Armed, a release over the line runs it.
    post(xEV_LEFT_OUTSIDE, 0, 0, x, y, x, y);
    EXPECT_EQ(screenId(), editor::popupScreen(23));
    xScreenStack.xClosePopup();
    // A key closes the menu.
    ASSERT_EQ(editor::openMapEditorMenuScreen(320, 240), 0);
    post(xEV_KEY, 27, 0, 0, 0, 0, 0);
    EXPECT_EQ(screenId(), kPage);
}

TEST_F(MapPage, LeavingWithoutSavingKeepsTheFolderOrPutsThePicturesBack) {
    openMapPage();
    const std::vector<std::string> files = {"MAP.DAT", "CITY.DAT", "STRAT_S.BMP", "STRAT_L.BMP"};
    std::vector<std::string> saved;
    for (const std::string& f : files) saved.push_back(scenarioFile(f));
    const auto folderAsSaved = [&] {
        for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(scenarioFile(files[i]), saved[i]) << files[i];
    };
    // Paint, rebuild the pictures (rewritten from the painted map).
    const int water = firstPresent(1, false);
    pressPalette(water);
    chooseRadio(25);
    for (int x = 0; x < 10; ++x) pressSquare(x, 4);
    press(21);
    ASSERT_NE(scenarioFile("STRAT_L.BMP"), saved[3]);

    // Line 20, answered No: the page stays, the folder as it is.
    const std::string rebuilt = scenarioFile("STRAT_L.BMP");
    armSteps({activate(3)});
    editor::doMapEditorMenuCommand(editor::kLineLeaveUnsaved);
    EXPECT_EQ(screenId(), kPage);
    EXPECT_EQ(scenarioFile("STRAT_L.BMP"), rebuilt);
    EXPECT_EQ(scenarioFile("MAP.DAT"), saved[0]);

    // Answered "Don't save": the hub, the pictures back, nothing written.
    armSteps({activate(8)});
    editor::doMapEditorMenuCommand(editor::kLineLeaveUnsaved);
    EXPECT_EQ(screenId(), kHub);
    folderAsSaved();

    // Ctrl+Q with nothing changed leaves at once; after a rebuild alone the
    // pictures go back.
    press(3);
    ASSERT_EQ(screenId(), kPage);
    press(21);
    post(xEV_KEY, 17, 0, 0, 0, 0, 0);
    EXPECT_EQ(screenId(), kHub);
    folderAsSaved();

    // Ctrl+Q over unsaved painting asks line 20's question: No keeps the
    // page and the painting, "Don't save" leaves and puts the pictures back.
    press(3);
    ASSERT_EQ(screenId(), kPage);
    pressPalette(water);
    for (int x = 0; x < 10; ++x) pressSquare(x, 6);
    const MapCell painted = *mapCellAt(3, 6);
    press(21);
    ASSERT_NE(scenarioFile("STRAT_L.BMP"), saved[3]);
    armSteps({activate(3)});
    post(xEV_KEY, 17, 0, 0, 0, 0, 0);
    EXPECT_EQ(screenId(), kPage);
    EXPECT_EQ(mapCellAt(3, 6)->terrain(), painted.terrain());
    armSteps({activate(8)});
    post(xEV_KEY, 17, 0, 0, 0, 0, 0);
    EXPECT_EQ(screenId(), kHub);
    folderAsSaved();

    // Saved, the same painting leaves by Ctrl+Q without a question.
    press(3);
    pressPalette(water);
    pressSquare(6, 6);
    press(22);
    const std::string written = scenarioFile("MAP.DAT");
    EXPECT_NE(written, saved[0]);
    post(xEV_KEY, 17, 0, 0, 0, 0, 0);
    EXPECT_EQ(screenId(), kHub);
    EXPECT_EQ(scenarioFile("MAP.DAT"), written);
    std::filesystem::remove("SCENARIO/WEST/MAP.DAT");
    std::filesystem::copy_file("SCENARIO/QUADMERE/MAP.DAT", "SCENARIO/WEST/MAP.DAT");

    // Saving and leaving writes the painted map.
    press(3);
    pressPalette(water);
    pressSquare(6, 6);
    editor::doMapEditorMenuCommand(editor::kLineSaveAndLeave);
    EXPECT_EQ(screenId(), kHub);
    EXPECT_NE(scenarioFile("MAP.DAT"), saved[0]);
}

// Save writes the strategic pictures of the map it saves: painted and
// saved without a rebuild, then left by Ctrl+Q, the folder holds the
// pictures a rebuild of that map writes; saved unchanged, the kit's own
// pictures stay.
TEST_F(MapPage, SaveWritesThePicturesOfThePaintedMapAndCtrlQKeepsThem) {
    openMapPage();
    const std::string kitSmall = scenarioFile("STRAT_S.BMP"), kitLarge = scenarioFile("STRAT_L.BMP");
    press(22);
    EXPECT_EQ(scenarioFile("STRAT_S.BMP"), kitSmall);
    EXPECT_EQ(scenarioFile("STRAT_L.BMP"), kitLarge);

    pressPalette(firstPresent(1, false));
    chooseRadio(25);
    for (int x = 0; x < 10; ++x) pressSquare(x, 4);
    press(22);
    post(xEV_KEY, 17, 0, 0, 0, 0, 0);
    ASSERT_EQ(screenId(), kHub) << "saved work leaves without a question";
    const std::string savedSmall = scenarioFile("STRAT_S.BMP"), savedLarge = scenarioFile("STRAT_L.BMP");
    EXPECT_NE(savedSmall, kitSmall);
    EXPECT_NE(savedLarge, kitLarge);

    // What the rebuild button writes of the saved map.
    press(3);
    ASSERT_EQ(screenId(), kPage);
    std::filesystem::remove("SCENARIO/WEST/STRAT_S.BMP");
    std::filesystem::remove("SCENARIO/WEST/STRAT_L.BMP");
    press(21);
    EXPECT_EQ(scenarioFile("STRAT_S.BMP"), savedSmall);
    EXPECT_EQ(scenarioFile("STRAT_L.BMP"), savedLarge);
}

// The window's close box asks as Ctrl+Q does (the shell's close runs the
// quit query): with nothing changed the run may end at once; over unsaved
// painting No keeps the page and the painting, "Don't save" ends the run
// with the pictures put back and nothing written.
TEST_F(MapPage, TheCloseBoxAsksBeforeUnsavedPaintingIsLost) {
    openMapPage();
    const std::string map = scenarioFile("MAP.DAT"), large = scenarioFile("STRAT_L.BMP");
    EXPECT_EQ(editor::canCloseEditor(), 1) << "nothing changed: no question";

    pressPalette(firstPresent(1, false));
    chooseRadio(25);
    for (int x = 0; x < 10; ++x) pressSquare(x, 4);
    const MapCell painted = *mapCellAt(3, 4);
    press(21);
    ASSERT_NE(scenarioFile("STRAT_L.BMP"), large);
    std::string question;
    armSteps({check([&] { question = textOf(4); }), activate(3)});
    EXPECT_EQ(xTavr.xQuit(1), 0) << "No keeps the run";
    EXPECT_TRUE(stepsDone()) << "no question was asked";
    EXPECT_EQ(question, "What was changed here is not saved yet.");
    EXPECT_EQ(screenId(), kPage);
    EXPECT_EQ(mapCellAt(3, 4)->terrain(), painted.terrain());
    EXPECT_TRUE(editor::mapEditorHasUnsavedWork());

    armSteps({activate(8)});
    EXPECT_EQ(xTavr.xQuit(1), 1) << "Don't save ends the run";
    EXPECT_TRUE(xShellQuitPending());
    EXPECT_EQ(scenarioFile("STRAT_L.BMP"), large) << "the pictures go back";
    EXPECT_EQ(scenarioFile("MAP.DAT"), map);
    // The quit is this test's alone.
    xShellReset();
}

// The question before Ctrl+Q guards every change of the page, not only the
// map's squares: a city renamed in its popup is work that is not saved.
TEST_F(MapPage, CtrlQAsksBeforeAChangedCityIsLost) {
    openMapPage();
    rec::setName(ed.City[0].file.name, "Renamed Keep");
    armSteps({activate(3)});
    post(xEV_KEY, 17, 0, 0, 0, 0, 0);
    EXPECT_TRUE(stepsDone()) << "no question was asked";
    EXPECT_EQ(screenId(), kPage);
    press(22);
    post(xEV_KEY, 17, 0, 0, 0, 0, 0);
    EXPECT_EQ(screenId(), kHub) << "saved, it leaves at once";
}

// A city given to a side builds nothing until its army types are chosen:
// the save says which, and says nothing once the owner popup chose one.
TEST_F(MapPage, SaveSaysWhenACityOfASideBuildsNothing) {
    openMapPage();
    editor::EdCity& c = ed.City[0];
    c.owner = 0;
    rec::setName(c.file.name, "Bare Keep");
    for (auto& name : c.file.productionName) std::fill(std::begin(name), std::end(name), char(0));
    for (auto& name : c.furtherName) std::fill(std::begin(name), std::end(name), char(0));
    for (int i = 1; i < ed.nCity; ++i) ed.City[i].owner = kNeutralSide;
    const std::string notes = saveAndReadNotes();
    EXPECT_NE(notes.find("\"Bare Keep\" belongs to a side but builds nothing"), std::string::npos) << notes;

    rec::copyName(c.furtherName[0], ed.ArmyType[1].shortName);
    EXPECT_EQ(saveAndReadNotes().find("builds nothing"), std::string::npos);
    EXPECT_EQ(editor::firstOwnedCityBuildingNothing(), -1);
}

// The notice follows what the game builds: the owner popup's types written
// over the first names of the City popup's Build list, each built when it
// is one of the owner's types. Every owned city with types chosen saves
// without a word, whatever its Build list; one without any is named alone.
TEST_F(MapPage, TheSaveNoticeNamesOnlyACityTheGameLeavesWithoutProduction) {
    openMapPage();
    ASSERT_GE(ed.nCity, 3);
    const char* own = ed.ArmyType[0].shortName;  // side 0's first type
    // A type of the neutral side that side 0 lacks.
    const char* neutral = "";
    for (int t = 0; t < 15 && !neutral[0]; ++t) {
        const char* name = ed.ArmyType[8 * 16 + t].shortName;
        bool sides = false;
        for (int k = 0; k < 8; ++k) sides = sides || std::string(ed.ArmyType[k].shortName) == name;
        if (name[0] && !sides) neutral = name;
    }
    ASSERT_TRUE(own[0] && neutral[0]);
    struct Case {
        const char* build[4];
        const char* further[4];
        bool builds;
    } cases[] = {
        {{"", "", "", ""}, {"", "", "", ""}, false},
        {{neutral, "", "", ""}, {"", "", "", ""}, false},
        {{"", "", "", ""}, {own, "", "", ""}, true},
        {{neutral, neutral, "", ""}, {"", "", own, ""}, true},
        {{own, "", "", ""}, {"", "", "", ""}, true},
        {{own, "", "", ""}, {neutral, "", "", ""}, false},  // the first further name takes slot 0
        {{own, own, "", ""}, {neutral, "", "", ""}, true},
        {{"", "", "", ""}, {"NOSUCH", "", "", ""}, false},
    };
    editor::EdCity& c = ed.City[0];
    c.owner = 0;
    ASSERT_TRUE(ed.Side[0].present && ed.Side[0].playing);
    for (const Case& k : cases) {
        for (int n = 0; n < 4; ++n) {
            rec::setName(c.file.productionName[n], k.build[n]);
            rec::setName(c.furtherName[n], k.further[n]);
        }
        EXPECT_EQ(editor::cityBuildsInGame(0), k.builds) << k.build[0] << "/" << k.further[0] << "," << k.further[2];
    }

    // Every city owned by one of two sides in play, each with its owner's
    // type chosen and an empty Build list.
    int sides[2] = {-1, -1};
    for (int s = 0, n = 0; s < 8 && n < 2; ++s)
        if (ed.Side[s].present && ed.Side[s].playing && ed.ArmyType[s * 16].shortName[0]) sides[n++] = s;
    ASSERT_GE(sides[1], 0);
    for (int i = 0; i < ed.nCity; ++i) {
        editor::EdCity& city = ed.City[i];
        city.owner = uint8_t(sides[i % 2]);
        for (int n = 0; n < 4; ++n) {
            rec::setName(city.file.productionName[n], "");
            rec::setName(city.furtherName[n], "");
        }
        rec::copyName(city.furtherName[0], ed.ArmyType[city.owner * 16].shortName);
    }
    EXPECT_EQ(saveAndReadNotes().find("build"), std::string::npos) << "every owned city builds";
    EXPECT_EQ(editor::firstOwnedCityBuildingNothing(), -1);

    editor::EdCity& bare = ed.City[2];
    rec::setName(bare.file.name, "Empty Hold");
    rec::setName(bare.furtherName[0], "");
    const std::string notes = saveAndReadNotes();
    EXPECT_NE(notes.find("\"Empty Hold\" belongs to a side but builds nothing: choose its armies under Owner..."),
              std::string::npos)
        << notes;
    EXPECT_EQ(notes.find("Keep\" belong"), std::string::npos) << "the others build";
    EXPECT_EQ(editor::firstOwnedCityBuildingNothing(), 2);
}

// A click on a tool's words chooses the tool as one on its box does, and a
// click on a brush's words the brush: the words are the radio's own, so the
// next map click places a city rather than painting over the land.
TEST_F(MapPage, AClickOnARadiosWordsChoosesIt) {
    openMapPage();
    ASSERT_EQ(editor::mapPageState().toolMode, editor::kToolPaint);
    struct Case {
        int32_t id;
        int tool;  // -1: a brush
    } cases[] = {{11, editor::kToolCity}, {7, editor::kToolObject}, {25, -1}, {13, editor::kToolSite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* box = dynamic_cast<xcCheckBox*>(xScreenStack.xFindCtrl(c.id));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->caption[0], 0) << "the words are the radio's caption";
        EXPECT_FALSE(box->checked);
        // The first letter of the words, then the last.
        const int32_t start = box->x1 + box->height + 8;
        for (int32_t x : {start + 2, start + xGetTextWidth(box->caption, box->fontId) - 2}) {
            int32_t sx = x, sy = box->y1 + box->height / 2;
            xScreenStack.xLocalToScreen(&sx, &sy);
            screeninput::click(sx, sy);
            EXPECT_TRUE(box->checked) << "a click at " << x;
            if (c.tool >= 0) {
                EXPECT_EQ(editor::mapPageState().toolMode, c.tool);
            }
        }
    }
}

// The game leaves a city of a side out of play neutral, where it builds as
// the neutral side does: the save names none for building nothing, whether
// its side is missing from the scenario or present but not playing.
TEST_F(MapPage, TheBuildsNothingNoticeLeavesOutCitiesOfSidesOutOfPlay) {
    openMapPage();
    editor::EdCity& c = ed.City[0];
    for (auto& name : c.file.productionName) std::fill(std::begin(name), std::end(name), char(0));
    for (auto& name : c.furtherName) std::fill(std::begin(name), std::end(name), char(0));
    for (int i = 1; i < ed.nCity; ++i) ed.City[i].owner = kNeutralSide;
    int side = 0;
    while (side < 8 && !(ed.Side[side].present && ed.Side[side].playing)) ++side;
    ASSERT_LT(side, 8);
    c.owner = uint8_t(side);
    ASSERT_EQ(editor::firstOwnedCityBuildingNothing(), 0) << "in play, the city is named";
    struct Case {
        const char* what;
        uint8_t present, playing;
    } cases[] = {{"present, not playing", 1, 0}, {"not present", 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ed.Side[side].present = k.present;
        ed.Side[side].playing = k.playing;
        EXPECT_EQ(editor::firstOwnedCityBuildingNothing(), -1);
        EXPECT_EQ(saveAndReadNotes().find("builds nothing"), std::string::npos)
            << "a city the game makes neutral builds as the neutral side";
    }
}

// Cities of one name, case ignored, are one city to the game: it keeps the
// first and CITY.INI finds a capital by its name. The save names the shared
// name, the cities' count and their squares, and says nothing once each
// name is a city's own.
TEST_F(MapPage, SaveNamesTheCitiesThatShareAName) {
    openMapPage();
    ASSERT_GE(ed.nCity, 4);
    ASSERT_TRUE(editor::citiesSharingNames().empty()) << "the sample's names are its cities' own";
    editor::EdCity& first = ed.City[1];
    editor::EdCity& second = ed.City[3];
    rec::setName(first.file.name, "Unnamed");
    rec::setName(second.file.name, "UNNAMED");
    const std::string at = std::to_string(first.file.x) + "," + std::to_string(first.file.y) + " and " +
                           std::to_string(second.file.x) + "," + std::to_string(second.file.y);
    EXPECT_EQ(saveAndReadNotes(), "\"Unnamed\" names 2 cities, at " + at + ": the game keeps the first.");

    rec::setName(second.file.name, "Second Keep");
    EXPECT_EQ(saveAndReadNotes(), "") << "every name is a city's own";

    // Which cities share: every name borne twice, every city of it.
    struct Case {
        std::vector<const char*> names;
        std::vector<std::vector<int>> shared;
    } cases[] = {
        {{"Amber", "Ivory", "Jade"}, {}},
        {{"Amber", "Ivory", "aMBER"}, {{0, 2}}},
        {{"Ivory", "Amber", "Amber", "Ivory"}, {{0, 3}, {1, 2}}},
        {{"Amber", "Amber", "Jade", "Amber"}, {{0, 1, 3}}},
        {{"", "Jade", ""}, {{0, 2}}},
        {{"Amber", "Amber ", "Amber2"}, {}},
    };
    for (const Case& k : cases) {
        ed.nCity = int(k.names.size());
        for (size_t i = 0; i < k.names.size(); ++i) rec::setName(ed.City[i].file.name, k.names[i]);
        EXPECT_EQ(editor::citiesSharingNames(), k.shared) << k.names[0] << "/" << k.names[1];
    }
}

// One builder lays out the areas of a hand-made map for the kit and the
// editor: on a sample's map as the kit made it, the editor's areas are the
// kit's, square for square and name for name, and a city's squares lie in
// the area named after it.
TEST_F(MapPage, TheAreasOfAnUnchangedSampleAreTheKits) {
    openMapPage();
    const std::string kitAreas = scenarioFile("AREA.DAT");
    std::vector<int> kitSquares;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) kitSquares.push_back(mapCellAt(x, y)->area());
    const std::vector<AreaRecord> records = editor::layOutCityLands();
    std::vector<int> squares;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) squares.push_back(mapCellAt(x, y)->area());
    EXPECT_EQ(squares, kitSquares);
    rec::RecordWriter laid;
    layAreaFile(laid, records);
    EXPECT_EQ(std::string(laid.bytes().begin(), laid.bytes().end()), kitAreas);
    for (int i = 0; i < ed.nCity; ++i) {
        const CityFileRecord& c = ed.City[i].file;
        const int area = mapCellAt(c.x, c.y)->area();
        ASSERT_LT(size_t(area), records.size());
        EXPECT_EQ(rec::nameOf(records[size_t(area)].name), rec::nameOf(c.name) + " lands");
    }
}

}  // namespace
