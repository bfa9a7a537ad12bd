// The strategic maps' views: placement and marker offsets, pixel and square
// conversions, redrawing and its shading, revealing, the mode stack, and the
// 16 bytes kept in a saved game. Drawing is recorded, not done.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/state/preferences.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_pictures.h"
#include "game/state/world_lookups.h"
#include "tests/game/scenario_test_env.h"
#include "tests/game/strategic_surface_recorder.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_pictures.h"

namespace {

using testenv::ScenarioFiles;

using testenv::RecordingSurface;
using Op = testenv::SurfaceOp;

// One change notice as the tests compare it. A redraw of the whole picture gives -1 for all four
// rectangle values, while a reveal gives the real bounds.
struct Change {
    int bitmap, rx, ry, rw, rh;
    bool operator==(const Change&) const = default;
};
// Kept at namespace scope because the view takes a plain function as its callback, which cannot
// carry a fixture pointer. SetUp() empties it, and tests empty it again after init to drop notices
// from setting up.
std::vector<Change> gChanges;
void recordChange(int bitmap, int, int, int rx, int ry, int rw, int rh) { gChanges.push_back({bitmap, rx, ry, rw, rh}); }

class StrategicViews : public ScenarioFiles {
protected:
    // Starts from a fully visible 32 x 40 map. Tests that need other sizes call map() again before
    // init, because the marker offset is worked out from the map width at that point.
    void SetUp() override {
        ScenarioFiles::SetUp();
        gChanges.clear();
        map(32, 40);
    }
    // Both views outlive a test, so they are reset here; otherwise the next test would start with
    // this one's mode, stack and place.
    void TearDown() override {
        mainStrategicMap().reset();
        reportMap().reset();
        ScenarioFiles::TearDown();
    }
    // Wipes the cells before marking each square visible, so data and hidden squares from an
    // earlier size do not carry over. Shading and ruin tests then change just the squares they
    // need.
    static void map(int w, int h) {
        std::memset(gMapCells, 0, sizeof gMapCells);
        setMap(w, h, 7);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mapCellAt(x, y)->setVisible2(true);
    }
    RecordingSurface surface;
};

// The widths come in pairs around each step, such as 24 and 25 or 159 and 160. The report map's
// offset changes at 25, 32, 38, 44, 50, 70 and 160, the main map's only at 25, 38, 50 and 160.
TEST(StrategicMarkers, OffsetFollowsTheMapWidth) {
    struct Case {
        int width, main, report;
    } cases[] = {{1, 2, 4},    {24, 2, 4},   {25, 1, 3},   {31, 1, 3},   {32, 1, 2},   {37, 1, 2},
                 {38, 0, 1},   {43, 0, 1},   {44, 0, 0},   {49, 0, 0},   {50, -1, -1}, {69, -1, -1},
                 {70, -1, -2}, {159, -1, -2}, {160, -2, -3}, {200, -2, -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(mainMarkerOffset(c.width), c.main) << c.width;
        EXPECT_EQ(reportMarkerOffset(c.width), c.report) << c.width;
    }
}

TEST_F(StrategicViews, InitPlacesTheViewAndItsMarkers) {
    struct Case {
        int mapWidth, w;
        int offset;
    } cases[] = {{24, 100, 2}, {25, 200, 1}, {128, 200, -1}};
    // The same view is set up again for each width, so the offset must be worked out afresh and
    // mode and parameter must go back to 0 and -1.
    for (const auto& c : cases) {
        map(c.mapWidth, 40);
        StrategicMapView& v = mainStrategicMap();
        ASSERT_EQ(v.init(584, 20, c.w, c.w * 5 / 4, nullptr, nullptr), 1);
        EXPECT_TRUE(v.isSetUp());
        EXPECT_EQ(v.markerOffset(), c.offset) << c.mapWidth;
        EXPECT_EQ(v.getMode(), 0);
        EXPECT_EQ(v.getModeParam(), -1);
        ASSERT_EQ(reportMap().create(0, 0, 200, 250, nullptr, true), 1);
        EXPECT_EQ(reportMap().markerOffset(), reportMarkerOffset(c.mapWidth));
    }
    // A picture that cannot be loaded leaves the view not set up, and it
    // draws nothing.
    surface.missing = {kBitmapStrategicClean};
    // The view was set up by the loop above, so a failed init has to undo that state and not just
    // return 0.
    StrategicMapView& v = mainStrategicMap();
    EXPECT_EQ(v.init(584, 20, 200, 250, nullptr, nullptr), 0);
    EXPECT_FALSE(v.isSetUp());
    // Drops what the failed init recorded, so the empty list speaks for the three calls below
    // alone.
    surface.ops.clear();
    v.redrawMode(22, -1);
    v.draw(true, -1, -1);
    v.revealArea(3, 3, 2);
    EXPECT_TRUE(surface.ops.empty());
    surface.missing = {kBitmapStrategicReport};
    EXPECT_EQ(reportMap().create(0, 0, 200, 250, nullptr, false), 0);
    EXPECT_FALSE(reportMap().isSetUp());
}

// With 100 squares on 200 pixels a square is 2 pixels wide. The offsets are in the main map's
// 48-pixel squares: pixel 3 gives 3 * 48 / 2 = 72, which is square 1 and offset 24.
TEST_F(StrategicViews, PixelsAndSquaresConvert) {
    map(100, 125);
    StrategicMapView& v = mainStrategicMap();
    ASSERT_EQ(v.init(584, 20, 200, 250, nullptr, nullptr), 1);
    struct Case {
        int px, py, x, y, ox, oy;
    } cases[] = {
        {584, 20, 0, 0, 0, 0},      // the picture's own corner
        {587, 20, 1, 0, 24, 0},     // pixel 3 of 200 on 100 squares
        {585, 21, 0, 0, 24, 24},    {783, 269, 99, 124, 24, 24},
    };
    for (const auto& c : cases) {
        // -9 cannot come out of these conversions, so an output left unwritten shows up as a
        // mismatch.
        int x = -9, y = -9, ox = -9, oy = -9;
        v.pixelToMap(c.px, c.py, &x, &y, &ox, &oy);
        EXPECT_EQ((std::vector<int>{x, y, ox, oy}), (std::vector<int>{c.x, c.y, c.ox, c.oy})) << c.px << "," << c.py;
        int lx = -9, ly = -9;
        // The local form takes pixels counted from the picture's corner, and accepts null for the
        // offsets when the caller does not need them.
        v.pixelToMapLocal(c.px - 584, c.py - 20, &lx, &ly, nullptr, nullptr);
        EXPECT_EQ(lx, c.x);
        EXPECT_EQ(ly, c.y);
    }
    int px = 0, py = 0;
    // The result is counted from the picture's corner: 50 * 2 = 100 and 60 * 2 = 120, without the
    // 584, 20 of the view's place.
    v.mapToPixel(50, 60, &px, &py);
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 120);
}

TEST_F(StrategicViews, SetModeRedrawsThePendingMainMapButNotTheWidget) {
    StrategicMapView& v = mainStrategicMap();
    StrategicMapWidget& w = reportMap();
    ASSERT_EQ(v.init(584, 20, 200, 250, nullptr, recordChange), 1);
    ASSERT_EQ(w.create(0, 0, 200, 250, nullptr, true), 1);
    v.setMode(22, -1);
    w.setMode(16, -1);
    surface.ops.clear();
    gChanges.clear();
    v.requestRedraw();
    w.requestRedraw();
    v.setMode(22, -1);  // same mode, a redraw pending: redrawn
    w.setMode(16, -1);  // same mode: never
    // The main map redraws by copying bitmap 45, the report map by loading its clean picture. One
    // copy and no load therefore show that only the main map acted on its pending redraw.
    EXPECT_EQ(surface.count("copy 45"), 1);
    EXPECT_EQ(surface.count("load"), 0);
    EXPECT_EQ(gChanges, (std::vector<Change>{{40, -1, -1, -1, -1}}));
    w.setMode(16, 3);  // another parameter: the clean picture is loaded again
    EXPECT_EQ(surface.count("load"), 1);
    EXPECT_EQ(w.getModeParam(), 3);
}

TEST_F(StrategicViews, HiddenMapShadesEveryModeButStartPositions) {
    g.Options.byte[2] |= 0x10;
    // Column 5 is hidden in all 40 rows, and the first row also hides column 6. Neighbouring
    // hidden squares are filled as one run, so the count is 40 fills and not 41.
    for (int y = 0; y < 40; ++y) mapCellAt(5, y)->setVisible2(false);
    mapCellAt(6, 0)->setVisible2(false);
    StrategicMapView& v = mainStrategicMap();
    ASSERT_EQ(v.init(584, 20, 200, 250, nullptr, nullptr), 1);
    ASSERT_EQ(reportMap().create(0, 0, 200, 250, nullptr, true), 1);
    // Mode 24 blanks its whole picture itself on a hidden map (one fill),
    // but is never shaded and keeps no unshaded copy.
    struct Case {
        int mode;
        int fills;
        bool shaded;
    } cases[] = {{22, 40, true}, {24, 1, false}, {1, 40, true}};
    for (const auto& c : cases) {
        surface.ops.clear();
        v.redrawMode(c.mode, -1);
        EXPECT_EQ(surface.count("fill"), c.fills) << c.mode;
        EXPECT_EQ(surface.count("copy 40"), c.shaded ? 1 : 0) << c.mode;  // the unshaded copy
        surface.ops.clear();
        reportMap().redrawMode(c.mode, -1);
        EXPECT_EQ(surface.count("fill"), c.fills) << c.mode;
    }
    // 32 squares on 200 pixels: columns 5 and 6 are 6 pixels wide from 31;
    // the first row's run covers both, the others column 5 alone.
    surface.ops.clear();
    // Edges are rounded down from 6.25 pixels a square: column 5 starts at 31, column 6 at 37 and
    // column 7 at 43, giving widths of 12 for the first row and 6 for the second.
    v.shadeUnexplored(0);
    ASSERT_FALSE(surface.ops.empty());
    EXPECT_EQ(surface.ops[0], (Op{"fill", 40, 31, 0, 12, 6}));
    EXPECT_EQ(surface.ops[1], (Op{"fill", 40, 31, 6, 6, 6}));
}

// Square 4 of 32 runs from pixel 25 to 31, hence 6 wide. With 128 squares on 100 pixels, square 0
// starts and ends at pixel 0, so nothing is copied. Radius 1 takes in squares up to two steps
// away: 13 in the open, 6 at the corner. At 10 pixels a square, squares 3 to 7 give the bounds 30,
// 30, 50, 50.
TEST_F(StrategicViews, RevealCopiesTheExploredBlocksAndReportsTheirBounds) {
    struct Case {
        const char* what;
        int mapW, mapH, w, h, x, y, radius;
        int copies;
        Change change;
    } cases[] = {
        {"one square", 32, 40, 200, 250, 4, 4, 0, 1, {40, 25, 25, 6, 6}},
        {"a square without pixels", 128, 160, 100, 125, 0, 0, 0, 0, {}},
        {"a diamond", 20, 25, 200, 250, 5, 5, 1, 13, {40, 30, 30, 50, 50}},
        {"at the corner", 20, 25, 200, 250, 0, 0, 1, 6, {40, 0, 0, 30, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        map(c.mapW, c.mapH);
        StrategicMapView& v = mainStrategicMap();
        ASSERT_EQ(v.init(534, 4, c.w, c.h, nullptr, recordChange), 1);
        surface.ops.clear();
        gChanges.clear();
        v.revealArea(c.x, c.y, c.radius);
        EXPECT_EQ(surface.count("copy 73"), c.copies);
        // However many blocks are copied, one notice covers them all; with no copy there is no
        // notice either.
        if (c.copies) {
            EXPECT_EQ(gChanges, std::vector<Change>{c.change});
        }
        else
            EXPECT_TRUE(gChanges.empty());
    }
}

TEST_F(StrategicViews, ModeStackHoldsEightAndPopsWhatWasPushed) {
    StrategicMapView& v = mainStrategicMap();
    ASSERT_EQ(v.init(584, 20, 200, 250, nullptr, nullptr), 1);
    v.popMode();  // empty: nothing
    EXPECT_EQ(v.stackDepth(), 0);
    EXPECT_EQ(v.getMode(), 0);
    for (int i = 1; i <= 10; ++i) {
        v.redrawMode(i, 100 + i);
        v.pushMode();
    }
    EXPECT_EQ(v.stackDepth(), 8);  // the ninth and tenth pushes are ignored
    // Mode 22 is current but not pushed, so the first pop replaces it with 8 and 108, the last
    // pair that fitted on the stack.
    v.redrawMode(22, -1);
    for (int i = 8; i >= 1; --i) {
        v.popMode();
        EXPECT_EQ(v.getMode(), i);
        EXPECT_EQ(v.getModeParam(), 100 + i);
    }
    EXPECT_EQ(v.stackDepth(), 0);
    // Popping the empty stack again leaves the current mode 1 as it is.
    v.popMode();
    EXPECT_EQ(v.getMode(), 1);

    // The report map pops into its own picture, never the main map's.
    StrategicMapWidget& w = reportMap();
    ASSERT_EQ(w.create(0, 0, 200, 250, nullptr, true), 1);
    w.setMode(16, -1);
    w.pushMode();
    w.setMode(2, 4);
    surface.ops.clear();
    w.popMode();
    EXPECT_EQ(w.getMode(), 16);
    EXPECT_EQ(w.getModeParam(), -1);
    EXPECT_EQ(surface.count("copy 45"), 0);
    EXPECT_EQ(surface.count("load"), 1);  // the clean picture into bitmap 106
}

// The -1, -1 draws use the view's own place. The first one puts the picture and the view box on
// the screen; the second has nothing to do.
TEST_F(StrategicViews, DrawBlitsOnlyWhatChangedAndBlanksOnRequest) {
    StrategicMapView& v = mainStrategicMap();
    ASSERT_EQ(v.init(584, 20, 200, 250, nullptr, recordChange), 1);
    surface.ops.clear();
    v.draw(true, -1, -1);
    EXPECT_EQ(surface.count("screen"), 1);
    EXPECT_EQ(surface.count("frame"), 1);
    surface.ops.clear();
    v.draw(true, -1, -1);  // nothing moved, nothing pending
    EXPECT_TRUE(surface.ops.empty());
    // The blank fill overwrites bitmap 40 itself and is shown at the place passed to draw, without
    // a view box. The map picture is lost by this, which is why a redraw is still pending
    // afterwards.
    v.requestBlank();
    gChanges.clear();
    v.draw(true, 10, 10);
    EXPECT_EQ(surface.ops, (std::vector<Op>{{"fill", 40, 0, 0, 200, 250}, {"screen", 40, 10, 10, 200, 250}}));
    EXPECT_EQ(gChanges, (std::vector<Change>{{40, -1, -1, -1, -1}}));
    EXPECT_TRUE(v.redrawPending());
}

// The view box marks what the main map shows, and never more than the
// overview: on a map with fewer squares than the view holds it is the whole
// picture, not a box that runs out below or beside it.
TEST_F(StrategicViews, TheViewBoxStaysInsideThePicture) {
    // The view is measured in 48-pixel squares: 528 x 480 shows 11 x 10, which at 2 pixels each is
    // a box of 22 x 20. 768 x 720 would show 16 x 15, more than the 8 x 6 map has, so the box is
    // cut to 200 x 250. Each direction is cut on its own, as the last case shows.
    struct Case {
        const char* what;
        int mapW, mapH, viewW, viewH;  // squares; the view in pixels
        int x, y, w, h;                // the box within the 200 x 250 picture
    } const cases[] = {
        {"a map larger than the view", 100, 125, 528, 480, 0, 0, 22, 20},
        {"a map narrower and lower than the view", 8, 6, 768, 720, 0, 0, 200, 250},
        {"a map only lower than the view", 100, 6, 528, 720, 0, 0, 22, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map(c.mapW, c.mapH);
        testenv::RecordingCanvas canvas;
        // The overview's box is taken from the main map view, so that view needs its size and
        // origin before the draw.
        ASSERT_EQ(mainMapView().setup(0, 0, c.viewW, c.viewH, nullptr), 1);
        mainMapView().setOrigin(0, 0, 0, 0);
        StrategicMapView& v = mainStrategicMap();
        ASSERT_EQ(v.init(816, 20, 200, 250, nullptr, nullptr), 1);
        surface.ops.clear();
        v.draw(true, -1, -1);
        int frames = 0;
        for (const Op& op : surface.ops)
            if (op.what == std::string("frame")) {
                ++frames;
                EXPECT_EQ((std::vector<int>{op.x, op.y, op.w, op.h}),
                          (std::vector<int>{816 + c.x, 20 + c.y, c.w, c.h}));
            }
        // Without this count, a draw that made no box at all would pass the loop unnoticed.
        EXPECT_EQ(frames, 1);
        // The fixture's TearDown() does not reset the main map view, so it is done here after each
        // case.
        mainMapView().reset();
    }
}

TEST_F(StrategicViews, MainScreenModeMarksCitiesGoalsAndKnownRuins) {
    // 24 squares on 100 pixels: every marker moves 2 pixels right and down.
    map(24, 30);
    // The preferences are global, so they are put back at the end of the test.
    Preferences keep = gPreferences;
    gPreferences.showOwnCities = 0;
    gPreferences.showOtherCities = 1;
    gPreferences.showRuins = 1;
    g.viewingSide = 1;
    g.scenarioKind = 4;
    g.goalCity = 3;
    struct CityCase {
        int x, y, owner, status;
    } cities[] = {
        {0, 0, 0, 1},    // the corner
        {23, 29, 8, 2},  // neutral, kept inside the picture
        {15, 15, 1, 1},  // the viewing side's: not shown
        {5, 5, 2, 1},    // the goal city
        {10, 10, 3, 0},  // razed
    };
    g.nCity = int16_t(std::size(cities));
    for (int i = 0; i < g.nCity; ++i) {
        g.City[i].x = int16_t(cities[i].x);
        g.City[i].y = int16_t(cities[i].y);
        g.City[i].owner = uint8_t(cities[i].owner);
        g.City[i].status = uint8_t(cities[i].status);
    }
    g.nRuin = 2;
    g.Ruin[0].x = 6;
    g.Ruin[0].y = 7;
    g.Ruin[0].searched = 1;
    // A bit per side in the cell's data says who knows the ruin. Bit 1 matches the viewing side,
    // while the ruin at (7, 7) has only bit 0 and gets no mark.
    mapCellAt(6, 7)->data = 1 << 1;  // known to side 1
    g.Ruin[1].x = 7;
    g.Ruin[1].y = 7;
    mapCellAt(7, 7)->data = 1 << 0;
    StrategicMapView& v = mainStrategicMap();
    ASSERT_EQ(v.init(534, 4, 100, 125, nullptr, nullptr), 1);
    surface.ops.clear();
    v.redrawMode(22, -1);
    // The operations follow the city order, with the ruin last. City (5, 5) falls on pixel 20 and
    // its marker on 22; the larger goal picture is drawn just before it and so lies beneath. City
    // (23, 29) would land at 97, 122, but an 8 x 8 marker must end at 100, 125, so it is moved
    // back to 92, 117.
    EXPECT_EQ(surface.ops, (std::vector<Op>{
                               {"copy 45", 40, 0, 0, 100, 125},
                               {"keyed 7 33,27", 40, 2, 2, 8, 8},
                               {"keyed 7 139,101", 40, 92, 117, 8, 8},
                               {"keyed 56 456,16", 40, 19, 18, 14, 15},
                               {"keyed 7 139,27", 40, 22, 22, 8, 8},
                               {"keyed 56 150,32", 40, 43, 43, 8, 8},
                               {"copy 56", 40, 24, 28, 3, 3},
                           }));
    // Any other mode number leaves the terrain unmarked.
    for (int mode : {0, 25, -1}) {
        surface.ops.clear();
        v.redrawMode(mode, -1);
        EXPECT_EQ(surface.ops.size(), 1u) << mode;
    }
    gPreferences = keep;
}

// The failed init still remembers the place and the callback. Loading the bitmaps later finishes
// the set-up from them, switches to mode 22 and sends one notice for the whole picture.
TEST_F(StrategicViews, AMapPlacedBeforeItsPicturesIsSetUpWhenTheyAreLoaded) {
    testenv::RecordingPictures pictures;
    surface.missing = {kBitmapStrategicShown};
    StrategicMapView& v = mainStrategicMap();
    EXPECT_EQ(v.init(584, 20, 200, 250, nullptr, recordChange), 0);
    surface.missing.clear();
    gChanges.clear();
    loadStrategicMapBitmaps(true);
    EXPECT_TRUE(v.isSetUp());
    EXPECT_EQ(v.rect(), (ViewRect{584, 20, 200, 250}));
    EXPECT_EQ(v.getMode(), 22);
    EXPECT_EQ(gChanges, (std::vector<Change>{{40, -1, -1, -1, -1}}));
}

// At 640, 800 and 1024 the place is a fixed one and the saved values are passed over. 1280 comes
// last, when the view stands at 816, 20, so 111, 22 can only have come from the saved bytes.
TEST_F(StrategicViews, SavedPlaceIsKeptOnlyAtAnUnknownWidth) {
    StrategicMapView& v = mainStrategicMap();
    ASSERT_EQ(v.init(111, 22, 150, 160, nullptr, nullptr), 1);
    std::vector<uint8_t> bytes;
    tavr::ByteWriter out(bytes);
    v.save(out);
    ASSERT_EQ(bytes.size(), 16u);
    struct Case {
        int screenWidth;
        ViewRect place;
    } cases[] = {{640, {534, 4, 100, 125}},
                 {800, {584, 20, 200, 250}},
                 {1024, {816, 20, 200, 250}},
                 {1280, {111, 22, 150, 160}}};
    for (const auto& c : cases) {
        // Each load gets its own reader from the start of the same 16 bytes, because reading moves
        // it forward.
        tavr::ByteReader in(bytes);
        ASSERT_TRUE(v.load(in, c.screenWidth));
        EXPECT_EQ(v.rect(), c.place) << c.screenWidth;
    }
    // One byte short of the 16 that save() writes makes the load fail, even at a width whose place
    // is fixed.
    tavr::ByteReader shortIn(bytes.data(), 15);
    EXPECT_FALSE(v.load(shortIn, 800));
}

}  // namespace
