// The main map view on a hand-built world, drawn through a recording canvas:
// its geometry at the three layouts, what each frame copies to the screen,
// the passes' records, the painter's layers and the army figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/gfx/graphics.h"
#include "game/state/preferences.h"
#include "engine/core/timer.h"
#include "game/map/army_figure.h"
#include "game/map/move_animation.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/rules/battle.h"
#include "game/rules/turn_order.h"
#include "game/state/map_file.h"
#include "game/state/tile_tables.h"
#include "game/state/world_lookups.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_canvas.h"

namespace {

using testenv::RecordingCanvas;
using Call = RecordingCanvas::Call;

struct Layout {
    int width, w, h, cols, rows;
};
constexpr Layout kLayouts[] = {{640, 528, 480, 12, 11}, {800, 576, 576, 13, 13}, {1024, 816, 768, 18, 17}};

class MapViewTest : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        makeMap(40, 36);
        gTerrainTable.typeCount = 22;
        gTerrainTable.secondCount = 3;
        gTerrainTable.thirdCount = 4;
        gViewMode = 1;
        gNoStepAnimation = false;
        gPresetValue = 0;
        gPreferences.mapView13 = 0;
        gAnimationPair = {48, 1};
        std::memset(gMoveAnimation, 0, sizeof gMoveAnimation);
        g.nArmy = 1;
        g.nItem = 0;
        g.viewingSide = 0;
    }
    void TearDown() override {
        view.reset();
        mainMapView().reset();
        resetPreferenceGlobals();
        gViewMode = 1;
        gNoStepAnimation = false;
        gPresetValue = 0;
        std::memset(gMoveAnimation, 0, sizeof gMoveAnimation);
        World::TearDown();
    }
    void setUpView(const Layout& l) {
        ASSERT_EQ(view.setup(0, 0, l.w, l.h, nullptr), 1);
        view.setMargins(1, 2, 1, 1);
    }
    std::vector<Call> screenCopies() const { return canvas.into(0); }
    int addArmy(int x, int y, int side, int type) {
        int a = g.nArmy++;
        ArmyRecord& r = g.Army[a];
        r = ArmyRecord{};
        r.x = int16_t(x), r.y = int16_t(y);
        r.setOwner(side);
        r.setType(type);
        r.setInUse(true);
        return a;
    }
    // Renders until the frame counter is `n` (a frame that is not full).
    void renderTo(int n) {
        while (view.frameCounter != n) view.render();
    }

    RecordingCanvas canvas;
    MapView view;
};

// ---- geometry -----------------------------------------------------------------

TEST_F(MapViewTest, GeometryAtEachLayout) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.width);
        view.reset();
        setUpView(l);
        EXPECT_EQ(view.cols, l.cols);
        EXPECT_EQ(view.rows, l.rows);
        EXPECT_EQ(view.cacheBytes, uint32_t(l.cols * l.rows) * sizeof(MapViewCell));

        // Square (0, 0) clamps to the origin.
        view.centreOn(0, 0);
        EXPECT_EQ(std::make_tuple(view.left, view.top, view.pixelX, view.pixelY), std::make_tuple(0, 0, 0, 0));

        // The last column and row stay outside the view's pixel area.
        view.centreOn(39, 35);
        EXPECT_LE(view.left * 48 + view.pixelX + l.w, 39 * 48);
        EXPECT_GT(view.left * 48 + view.pixelX + l.w, 38 * 48);
        EXPECT_LE(view.top * 48 + view.pixelY + l.h, 35 * 48);
        EXPECT_GT(view.top * 48 + view.pixelY + l.h, 34 * 48);

        // A pixel step of -1 moves one square left, 47 pixels in.
        view.setOrigin(15, 10, 0, 0);
        int left = view.left;
        view.moveBy(0, 0, -1, 0);
        EXPECT_EQ(view.left, left - 1);
        EXPECT_EQ(view.pixelX, 47);

        // The ring just outside the view is near, one further is not.
        EXPECT_TRUE(view.isSquareNearView(view.left - 1, view.top - 1));
        EXPECT_TRUE(view.isSquareNearView(view.right + 1, view.bottom + 1));
        EXPECT_FALSE(view.isSquareNearView(view.left - 2, view.top));
        EXPECT_FALSE(view.isSquareNearView(view.left, view.bottom + 2));
    }
}

TEST_F(MapViewTest, CentringWithTheMainMarginsAt640KeepsPixelOffsets) {
    setUpView(kLayouts[0]);
    view.centreOn(20, 18, 7, 9);
    EXPECT_EQ(std::make_tuple(view.left, view.top, view.pixelX, view.pixelY), std::make_tuple(15, 13, 7, 9));
}

TEST_F(MapViewTest, AMapSmallerThanEveryViewStaysAtTheOriginAndBlanksTheRest) {
    makeMap(10, 8);  // the smallest sample's size
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.width);
        view.reset();
        setUpView(l);
        view.centreOn(9, 7);
        EXPECT_EQ(std::make_tuple(view.left, view.top, view.pixelX, view.pixelY), std::make_tuple(0, 0, 0, 0));
        canvas.calls.clear();
        view.render();
        // Every square beyond the map that the view shows is filled with
        // colour 10 and nothing else is drawn there; the cache's last column
        // and row, outside the view at these offsets, are not painted.
        int fills = 0;
        for (const Call& c : canvas.into(MapView::kViewBitmap)) {
            bool beyond = c.dx >= 10 * 48 || c.dy >= 8 * 48;
            if (c.kind == RecordingCanvas::kFill) {
                EXPECT_TRUE(beyond);
                EXPECT_EQ(c.src, 10);
                ++fills;
            } else {
                EXPECT_FALSE(beyond) << c.src << " at " << c.dx << "," << c.dy;
            }
        }
        EXPECT_EQ(view.shownCols(), l.cols - 1);
        EXPECT_EQ(view.shownRows(), l.rows - 1);
        EXPECT_EQ(fills, (l.cols - 1) * (l.rows - 1) - 80);
    }
}

TEST_F(MapViewTest, SetupTwiceWithTheSameRectangleKeepsCallbackAndCaches) {
    auto first = [](int, int, int) {};
    auto second = [](int, int, int) {};
    ASSERT_EQ(view.setup(0, 0, 528, 480, first), 1);
    MapViewCell* cells = view.cells;
    MapViewCell* prev = view.prevCells;
    ASSERT_EQ(view.setup(0, 0, 528, 480, second), 1);
    EXPECT_EQ(view.changeCallback, static_cast<MapView::ChangeCallback>(first));
    EXPECT_EQ(view.cells, cells);
    EXPECT_EQ(view.prevCells, prev);
    // Another rectangle reloads the view bitmap.
    ASSERT_EQ(view.setup(0, 0, 576, 576, second), 1);
    EXPECT_EQ(canvas.unloaded, std::vector<int>{MapView::kViewBitmap});
}

TEST_F(MapViewTest, SetupFailsWithoutTheViewBitmapAndThenNothingMoves) {
    canvas.missing.insert(MapView::kViewBitmap);
    EXPECT_EQ(view.setup(0, 0, 528, 480, nullptr), 0);
    EXPECT_FALSE(view.isSetUp());
    view.centreOn(20, 18);
    view.render();
    EXPECT_EQ(view.left, 0);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(MapViewTest, EdgeScrollBands) {
    setUpView(kLayouts[0]);
    struct Case {
        int marginLeft, px, py, dx, dy;
    };
    const Case cases[] = {
        {0, 10, 200, -1, 0},   // 12-pixel band without a margin
        {0, 13, 200, 0, 0},
        {1, 47, 200, -1, 0},   // one square of margin
        {1, 48, 200, 0, 0},
        {1, 500, 200, 1, 0},   // right margin 1
        {1, 200, 95, 0, -1},   // top margin 2: 96 pixels
        {1, 200, 440, 0, 1},
        {1, 10, 20, -1, -1},
    };
    for (const Case& c : cases) {
        view.setMargins(c.marginLeft, 2, 1, 1);
        int dx = 9, dy = 9;
        EXPECT_EQ(view.getEdgeScroll(c.px, c.py, dx, dy), c.dx != 0 || c.dy != 0) << c.px << "," << c.py;
        EXPECT_EQ(dx, c.dx) << c.px << "," << c.py;
        EXPECT_EQ(dy, c.dy) << c.px << "," << c.py;
    }
}

TEST_F(MapViewTest, SavedStateRoundTripsIntoTheCurrentLayout) {
    ASSERT_EQ(xScreenWidth(), 640);  // the headless screen
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.width);
        view.reset();
        setUpView(l);
        view.centreOn(17, 15, 0, 0);
        uint8_t bytes[MapView::kStateBytes];
        view.saveState(bytes);
        // 22 little-endian values: the view's width third, left 13th.
        EXPECT_EQ(bytes[4] | bytes[5] << 8, l.w);
        EXPECT_EQ(bytes[24] | bytes[25] << 8, view.left);

        // Restored at 640 pixels: the 640 layout, centred where it was.
        MapView other;
        other.loadState(bytes);
        EXPECT_TRUE(other.isSetUp());
        EXPECT_EQ(other.rect(), (ViewRect{0, 0, 528, 480}));
        EXPECT_EQ(other.margins(), (MapView::Margins{1, 2, 1, 1}));
        EXPECT_TRUE(other.isSquareInView((view.left + view.right) / 2, (view.top + view.bottom) / 2, true));
        EXPECT_EQ(other.prevLeft, -1);
        EXPECT_EQ(other.fullRedraw, 1);
        if (l.width == 640) {
            uint8_t again[MapView::kStateBytes];
            other.saveState(again);
            EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
        }
        other.reset();
    }
}

// A load into the layout the view was saved in puts it back exactly, pixel
// offsets and all (centring on its middle square would move it by the
// centring's own offset: 24 pixels at 800 wide).
TEST_F(MapViewTest, ALoadIntoTheSameLayoutPutsTheViewBackWhereItWas) {
    ASSERT_EQ(xScreenWidth(), 640);
    setUpView(kLayouts[0]);
    view.centreOn(17, 15, 0, 0);
    view.scrollBy(0, 0, 13, 7);
    ASSERT_EQ(view.pixelX, 13);
    ASSERT_EQ(view.pixelY, 7);
    uint8_t bytes[MapView::kStateBytes];
    view.saveState(bytes);
    for (bool setUpBefore : {false, true}) {
        SCOPED_TRACE(setUpBefore);
        MapView other;
        if (setUpBefore) {
            ASSERT_EQ(other.setup(0, 0, 528, 480, nullptr), 1);
            other.setMargins(1, 2, 1, 1);
            other.centreOn(3, 4, 0, 0);
        }
        other.loadState(bytes);
        uint8_t again[MapView::kStateBytes];
        other.saveState(again);
        EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0) << "left " << other.left << " top " << other.top
                                                              << " pixels " << other.pixelX << "," << other.pixelY;
        other.reset();
    }
}

// ---- frames and the screen -------------------------------------------------------

TEST_F(MapViewTest, WhatEachFrameCopiesToTheScreen) {
    const Layout& l = kLayouts[2];
    setUpView(l);
    view.centreOn(20, 18);
    view.render();  // the first frame is whole
    ASSERT_EQ(screenCopies().size(), 1u);
    EXPECT_EQ(screenCopies()[0], (Call{RecordingCanvas::kCopy, 39, view.pixelX, view.pixelY, l.w, l.h, 0, 0, 0}));

    // Nothing changed: the two bands only.
    canvas.calls.clear();
    view.render();
    auto copies = screenCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].h, 96 - view.pixelY);
    EXPECT_EQ(copies[1].sy, 48 * (view.rows - 2));
    EXPECT_TRUE(canvas.into(MapView::kViewBitmap).empty());

    // A one-square scroll copies everything.
    canvas.calls.clear();
    view.moveBy(1, 0, 0, 0);
    view.render();
    ASSERT_EQ(screenCopies().size(), 1u);
    EXPECT_EQ(screenCopies()[0].w, l.w);
}

TEST_F(MapViewTest, FortyNineChangedSquaresAreCopiedOneByOneFiftyWhole) {
    setUpView(kLayouts[2]);
    view.centreOn(20, 18);
    for (int changed : {49, 50}) {
        SCOPED_TRACE(changed);
        renderTo(3);
        for (int k = 0; k < changed; ++k) {
            MapCell& c = cell(view.left + k % 10, view.top + 2 + k / 10);
            c.setPiece((c.piece() + 1) % 32);
        }
        canvas.calls.clear();
        view.render();
        size_t expected = changed == 49 ? 2u + 49u : 1u;
        EXPECT_EQ(screenCopies().size(), expected);
    }
}

TEST_F(MapViewTest, EverySixteenthFrameIsWhole) {
    setUpView(kLayouts[1]);
    view.centreOn(20, 18);
    std::vector<int> whole;
    for (int f = 0; f < 40; ++f) {
        canvas.calls.clear();
        view.render();
        if (screenCopies().size() == 1) whole.push_back(f);
    }
    EXPECT_EQ(whole, (std::vector<int>{0, 16, 32}));
}

TEST_F(MapViewTest, AMoverMarksItsNeighbours) {
    setUpView(kLayouts[2]);
    view.centreOn(20, 18);
    int a = addArmy(view.left + 5, view.top + 6, 0, 1);
    gStackSelection[0].leader = int16_t(a);
    gStackSelection[0].army[0] = int16_t(a);
    gStackSelection[0].count = 1;
    renderTo(5);
    canvas.calls.clear();
    view.render();
    EXPECT_EQ(screenCopies().size(), 2u + 9u);
    // Without step animation only its own square.
    gNoStepAnimation = true;
    canvas.calls.clear();
    view.render();
    EXPECT_EQ(screenCopies().size(), 2u + 1u);
}

TEST_F(MapViewTest, TheBlankRequestFillsTheViewAndMovesNoCounter) {
    int called = 0;
    static int* calledPtr;
    calledPtr = &called;
    ASSERT_EQ(view.setup(0, 0, 528, 480, [](int id, int, int) { *calledPtr += id; }), 1);
    view.centreOn(20, 18, 5, 6);
    renderTo(4);
    called = 0;
    canvas.calls.clear();
    view.requestBlank();
    view.render();
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0], (Call{RecordingCanvas::kFill, 10, 0, 0, 528, 480, 39, view.pixelX, view.pixelY}));
    EXPECT_EQ(canvas.calls[1].kind, RecordingCanvas::kCopy);
    EXPECT_EQ(canvas.calls[1].w, 528);
    EXPECT_EQ(called, 39);
    EXPECT_EQ(view.frameCounter, 4);
    EXPECT_EQ(view.blankRequest, 0);
    EXPECT_EQ(view.frameDone, 1);
}

TEST_F(MapViewTest, AHundredFramesLeaveTheSharedDiceUntouched) {
    setUpView(kLayouts[0]);
    view.centreOn(20, 18);
    DiceState before = xGetDiceState();
    for (int f = 0; f < 100; ++f) view.render();
    DiceState after = xGetDiceState();
    EXPECT_EQ(before.seed, after.seed);
    EXPECT_EQ(before.firstRoll, after.firstRoll);
    EXPECT_GT(view.slowCounter + 0, 0);  // the slow counter did roll, on the local generator
}

TEST_F(MapViewTest, WaitForFrameReturnsWithNoRendererRunning) {
    setUpView(kLayouts[0]);
    view.waitForFrame();
    EXPECT_EQ(view.frameDone, 1);
}

// ---- masks and the shape table ---------------------------------------------------------

TEST_F(MapViewTest, ShapeTableFollowsTheCornerRule) {
    // A corner counts when it and both its edges are dark; the shape depends
    // only on the corners that count: all four is the dark shape 7, none no
    // shape.
    auto fullCorners = [](int mask) {
        int full = 0;
        for (int c = 1; c < 8; c += 2) {
            int a = 1 << (c - 1), b = 1 << ((c + 1) % 8), k = 1 << c;
            if ((mask & a) && (mask & b) && (mask & k)) full |= a | b | k;
        }
        return full;
    };
    EXPECT_EQ(kShadeShapeTable[255], 7);
    for (int mask = 0; mask < 256; ++mask) {
        int full = fullCorners(mask);
        EXPECT_EQ(kShadeShapeTable[mask], kShadeShapeTable[full]) << mask;
        EXPECT_EQ(kShadeShapeTable[mask] == -1, full == 0) << mask;
    }
}

TEST_F(MapViewTest, FogAndNeighbourMasks) {
    cell(5, 5).setFogged(true);
    cell(6, 4).setFogged(true);
    EXPECT_EQ(MapView::getFogMask(5, 4), (1 << 4) | (1 << 2));  // south, east
    EXPECT_EQ(MapView::getFogMask(0, 0), 0x80 | 0x01 | 0x02 | 0x20 | 0x40);  // off the map: N, NE, SW, W, NW
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 40; ++x) cell(x, y).setVisible2(true);
    cell(10, 9).setVisible2(false);
    EXPECT_EQ(MapView::getNeighbourMask(10, 10, true), 1);
    EXPECT_EQ(MapView::getNeighbourMask(10, 10, false), 255);  // nothing has the other flag
    EXPECT_TRUE(MapView::isSquareShown(10, 9));  // a lone unexplored square is no dark shape
}

TEST_F(MapViewTest, ShowActionOnMapByViewMode) {
    mainMapView().reset();
    ASSERT_EQ(mainMapView().setup(0, 0, 528, 480, nullptr), 1);
    mainMapView().setMargins(1, 2, 1, 1);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 40; ++x) cell(x, y).setVisible2(true);
    // A fogged corner north-east of (30, 30): a fog shape there.
    cell(30, 29).setFogged(true);
    cell(31, 29).setFogged(true);
    cell(31, 30).setFogged(true);
    g.Side[2].viewFlag = 0;
    g.Side[3].viewFlag = 1;
    struct Case {
        int mode, side, x, y;
        bool shown;
    };
    const Case cases[] = {
        {1, 2, 20, 20, true},  {2, 2, 20, 20, false}, {2, 0, 20, 20, true},
        {3, 2, 20, 20, true},  {3, 2, 30, 30, false}, {4, 2, 20, 20, false},
        {4, 3, 20, 20, true},  {4, 0, 20, 20, true},  {0, 0, 20, 20, false},
    };
    for (const Case& c : cases) {
        gViewMode = int16_t(c.mode);
        mainMapView().centreOn(5, 5);
        EXPECT_EQ(showActionOnMap(c.side, c.x, c.y, false), c.shown) << c.mode << " " << c.side;
        // Shown actions centre the main view on the square.
        EXPECT_EQ(mainMapView().isSquareInView(c.x, c.y, false), c.shown) << c.mode << " " << c.side;
        mainMapView().centreOn(5, 5);
        EXPECT_EQ(showActionOnMap(c.side, c.x, c.y, true), c.shown);
        EXPECT_FALSE(mainMapView().isSquareInView(c.x, c.y, false));
    }
    mainMapView().reset();
}

// The mode the map shows by is the one the turn sets: a computer side whose
// view flag is off shows nothing of its turn, one whose flag is on shows it
// (no fog, no hidden map), and the human side's own turn shows its moves.
TEST_F(MapViewTest, TheTurnsViewModeDecidesWhatTheMapShows) {
    mainMapView().reset();
    ASSERT_EQ(mainMapView().setup(0, 0, 528, 480, nullptr), 1);
    mainMapView().setMargins(1, 2, 1, 1);
    g.Options.byte[2] = 0;  // no fog, no hidden map
    for (int s = 0; s < 4; ++s) {
        g.Side[s].present = g.Side[s].playing = 1;
        g.Side[s].control = int16_t(s == 0 ? -1 : 2);
    }
    g.viewingSide = 0;
    struct Case {
        int current, flag;
        bool computerShown, humanShown;
    } const cases[] = {{2, 0, false, false}, {2, 1, true, false}, {0, 0, false, true}};
    for (const Case& c : cases) {
        g.currentSide = int16_t(c.current);
        g.Side[2].viewFlag = uint8_t(c.flag);
        computeViewMode();
        EXPECT_EQ(showActionOnMap(2, 20, 20, true), c.computerShown) << c.current << " flag " << c.flag;
        EXPECT_EQ(showActionOnMap(0, 20, 20, true), c.humanShown || c.computerShown) << c.current << " flag " << c.flag;
        EXPECT_EQ(int(gViewMode), viewMode());
    }
    mainMapView().reset();
}

// ---- the passes ---------------------------------------------------------------------

TEST_F(MapViewTest, PathCodesAlongASelectedPath) {
    setUpView(kLayouts[0]);
    view.centreOn(10, 10);
    g.Side[0].control = -1;
    int a = addArmy(10, 10, 0, 1);
    StackSelection& s = gStackSelection[0];
    s.leader = int16_t(a);
    s.army[0] = int16_t(a);
    s.count = 1;
    const int16_t steps[][2] = {{11, 10}, {12, 11}, {12, 12}, {11, 13}};
    for (int k = 0; k < 4; ++k) s.step[k][0] = steps[k][0], s.step[k][1] = steps[k][1];
    s.pathLength = 4;
    s.nextStep = 0;
    s.stepCount = 2;
    view.render();
    struct Expect {
        int x, y, marker, arrow, reached;
    };
    const Expect expected[] = {
        {11, 10, 4, 6, 1},  // to the south-east; came from the west going east
        {12, 11, 5, 7, 1},  // south; came south-east
        {12, 12, 6, 0, 0},  // south-west; came south
        {11, 13, 9, 1, 0},  // the last point; came south-west
    };
    for (const Expect& e : expected) {
        const MapViewCell& c = view.cell(e.x - view.left, e.y - view.top);
        EXPECT_EQ(c.pathMarker, e.marker) << e.x << "," << e.y;
        EXPECT_EQ(c.pathArrow, e.arrow) << e.x << "," << e.y;
        EXPECT_EQ(c.pathReached, e.reached) << e.x << "," << e.y;
    }
}

TEST_F(MapViewTest, MoverOffsetsAtTheFourSpeeds) {
    setUpView(kLayouts[0]);
    view.centreOn(10, 10);
    int a = addArmy(10, 10, 0, 1);
    gStackSelection[0].leader = int16_t(a);
    gStackSelection[0].army[0] = int16_t(a);
    gStackSelection[0].count = 1;
    gMoveAnimation[0] = {true, 10, 10, 11, 9, 1, 1, 0, false};  // north-east
    for (int speed = 0; speed < 4; ++speed) {
        gAnimationPair = animationPairForSpeed(speed);
        view.render();
        const MapViewMover& m = view.movers[0];
        ASSERT_TRUE(m.active);
        int px = gAnimationPair.stepPixels;
        EXPECT_EQ(m.offsetX, 48 - px) << speed;  // next is higher in x
        EXPECT_EQ(m.offsetY, px) << speed;       // next is lower in y
        EXPECT_EQ(m.baseX, 10 - view.left);
        EXPECT_EQ(m.baseY, 9 - view.top);
    }
    // Squares that are not neighbours drop the interpolation.
    gMoveAnimation[0] = {true, 10, 10, 12, 10, 1, 2, 0, false};
    view.render();
    EXPECT_EQ(view.movers[0].offsetX, 0);
    EXPECT_EQ(view.movers[0].baseX, 10 - view.left);
}

TEST_F(MapViewTest, ArmyPassLeadersCountsAndFlags) {
    setUpView(kLayouts[0]);
    view.centreOn(10, 10);
    int lower = addArmy(8, 8, 1, 2);
    g.Army[lower].setFlag(kArmyHiddenBit, true);
    int higher = addArmy(8, 8, 1, 5);
    g.Army[higher].setFlag(kArmyHiddenBit, true);
    g.Army[higher].setFlag(kArmyRingBit, true);
    g.Side[1].armyTypeOrder[2] = 1;
    g.Side[1].armyTypeOrder[5] = 3;
    int flyer = addArmy(9, 8, 2, 4);
    g.ArmyType[2 * kArmyTypesPerSide + 4].moveKind = 4;
    view.render();
    const MapViewCell& c = view.cell(8 - view.left, 8 - view.top);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.armyType, 5);
    EXPECT_EQ(c.side, 1);
    EXPECT_TRUE(c.stack & kStackAllHidden);
    EXPECT_TRUE(c.stack & kStackMarked);
    const MapViewCell& f = view.cell(9 - view.left, 8 - view.top);
    EXPECT_TRUE(f.stack & kStackUpper);
    EXPECT_FALSE(f.stack & kStackAllHidden);
    (void)flyer;
}

// ---- the painter ----------------------------------------------------------------

int countFrom(const RecordingCanvas& c, int bitmap) { return int(c.from(bitmap).size()); }

TEST_F(MapViewTest, PainterEdgeCases) {
    setUpView(kLayouts[0]);
    view.centreOn(10, 10);
    // A stack of side 1 on a square that is fully dark.
    g.Options.byte[2] |= kOptionHiddenMap;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 40; ++x) cell(x, y).setVisible2(x < 13 || y < 13);
    addArmy(14, 14, 1, 3);
    // Hidden stacks: side 1's hidden army at (8, 8) and side 0's at (9, 9).
    int other = addArmy(8, 8, 1, 2);
    g.Army[other].setFlag(kArmyHiddenBit, true);
    int own = addArmy(9, 9, 0, 2);
    g.Army[own].setFlag(kArmyHiddenBit, true);
    view.render();
    auto drawnAt = [&](int bitmap, int x, int y) {
        for (const Call& c : canvas.from(bitmap))
            if (c.dx == (x - view.left) * 48 && c.dy == (y - view.top) * 48) return true;
        return false;
    };
    const MapViewCell& dark = view.cell(14 - view.left, 14 - view.top);
    EXPECT_EQ(dark.darkShape, 7);
    EXPECT_FALSE(drawnAt(sheet::kBmpFigureSheets + 1, 14, 14));
    EXPECT_FALSE(drawnAt(sheet::kBmpTerrainSheets, 14, 14));
    EXPECT_TRUE(drawnAt(sheet::kBmpShadeSheet, 14, 14));
    EXPECT_FALSE(drawnAt(sheet::kBmpFigureSheets + 1, 8, 8));
    EXPECT_TRUE(drawnAt(sheet::kBmpFigureSheets + 0, 9, 9));
}

TEST_F(MapViewTest, CityStatesAndSearchedRuinsByLayer) {
    setUpView(kLayouts[0]);
    // A city quarter 0 at state 0 draws only layer-1 pieces; state 2 adds
    // the layer-2 ones.
    for (int st : {0, 2}) {
        canvas.calls.clear();
        view.paintCellFeature(0, 0, 1, 5 | 1 << 4 | st << 8, 1, 3);
        int l1 = int(canvas.calls.size());
        canvas.calls.clear();
        view.paintCellFeature(0, 0, 2, 5 | 1 << 4 | st << 8, 1, 3);
        EXPECT_GT(l1, 0);
        EXPECT_EQ(canvas.calls.empty(), st == 0) << st;
        for (const Call& c : canvas.calls) EXPECT_EQ(c.src, sheet::kBmpCitySheets + 1);
    }
    // Layer 0 draws both layers.
    canvas.calls.clear();
    view.paintCellFeature(0, 0, 0, 5 | 2 << 8, 0, 3);
    int both = int(canvas.calls.size());
    canvas.calls.clear();
    view.paintCellFeature(0, 0, 1, 5 | 2 << 8, 0, 3);
    view.paintCellFeature(0, 0, 2, 5 | 2 << 8, 0, 3);
    EXPECT_EQ(both, int(canvas.calls.size()));
    // A style beyond the four sheets draws nothing.
    canvas.calls.clear();
    view.paintCellFeature(0, 0, 0, 5 | 2 << 8, 4, 3);
    EXPECT_TRUE(canvas.calls.empty());

    // A searched ruin of a type whose map byte is set loses its layer-2
    // pieces on the map.
    view.centreOn(10, 10);
    cell(12, 12).setFeature(kFeatureRuin);
    cell(12, 12).data = uint16_t(1 | 1 << 8 | 3 << 9);  // known to side 0, searched, type 3
    g.ruinType[3].mapFlag = 1;
    canvas.calls.clear();
    view.invalidate();
    view.render();
    for (const Call& c : canvas.from(sheet::kBmpRuinSheet)) EXPECT_LT(c.sy, 179);
    EXPECT_EQ(countFrom(canvas, sheet::kBmpRuinSheet), 9);
    g.ruinType[3].mapFlag = 0;
    canvas.calls.clear();
    view.invalidate();
    view.render();
    EXPECT_EQ(countFrom(canvas, sheet::kBmpRuinSheet), 18);
}

TEST_F(MapViewTest, IdsBeyondTheLoadedSheetsDrawNothing) {
    setUpView(kLayouts[0]);
    view.centreOn(10, 10);
    gTerrainTable.typeCount = 4;
    gTerrainTable.secondCount = 1;
    gTerrainTable.thirdCount = 1;
    cell(10, 10).setTerrain(7);
    cell(11, 10).setFeature(kFeatureRoad);
    cell(11, 10).data = 2;  // road set 2
    cell(12, 10).setWooded(true);
    cell(12, 10).overlay = 3;  // overlay kind 3
    view.render();
    EXPECT_EQ(countFrom(canvas, sheet::kBmpTerrainSheets + 7), 0);
    EXPECT_EQ(countFrom(canvas, sheet::kBmpRoadSheets + 2), 0);
    EXPECT_EQ(countFrom(canvas, sheet::kBmpOverlaySheets + 3), 0);
    EXPECT_GT(countFrom(canvas, sheet::kBmpTerrainSheets + 0), 0);
}

// A crossing of four one-square water runs draws its join piece from the
// rows below the water sheet's four phases when the sheet holds them; from
// a sheet of an older kit, or where the stored piece is not the re-choice's
// (placed by hand), the stored piece.
TEST_F(MapViewTest, ACrossingOfRunsDrawsItsJoinPieceWhereTheSheetHoldsIt) {
    setUpView(kLayouts[0]);
    view.centreOn(10, 10);
    gTerrainTable.type[testenv::kWater].animation = 1;
    paint(10, 9, 10, 11, testenv::kWater);
    paint(9, 10, 11, 10, testenv::kWater);
    const int crossing = 0b01010101, chosen = tiles::blendPiece(crossing);
    const int join = tiles::joinPieceOf(tiles::blendPatternOf(crossing));
    ASSERT_GE(join, 0);
    struct Case {
        const char* what;
        int sheetHeight, stored;
        sheet::Rect want;
    };
    const Case cases[] = {
        {"a sheet with the joins", sheet::kWaterBlendSheet.h, chosen, sheet::joinCell(join, true, 10, 10, 0)},
        {"a sheet of an older kit", sheet::kWaterSheet.h, chosen, sheet::terrainCell(chosen, true, false, 10, 10, 0)},
        {"a piece placed by hand", sheet::kWaterBlendSheet.h, 9, sheet::terrainCell(9, true, false, 10, 10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.heights[sheet::kBmpTerrainSheets + int(testenv::kWater)] = c.sheetHeight;
        cell(10, 10).setPiece(c.stored);
        canvas.calls.clear();
        view.invalidate();
        view.render();
        int found = 0;
        for (const Call& call : canvas.from(sheet::kBmpTerrainSheets + int(testenv::kWater)))
            if (call.dx == (10 - view.left) * 48 && call.dy == (10 - view.top) * 48) {
                ++found;
                EXPECT_EQ(call.sx, c.want.x);
                EXPECT_EQ(call.sy, c.want.y);
            }
        EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(sheet::joinCell(join, true, 10, 10, 0).y, 48 * (16 + 3 * (20 % 4)));
    gTerrainTable.type[testenv::kWater].animation = 0;
}

TEST_F(MapViewTest, CountBadgesStopAtEight) {
    setUpView(kLayouts[0]);
    view.centreOn(10, 10);
    for (int k = 0; k < 12; ++k) addArmy(10, 10, 2, 1);
    view.render();
    auto badges = canvas.from(sheet::kBmpSideBadges + 2);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0].sx, 18 * 8 - 17);
    EXPECT_EQ(view.cell(10 - view.left, 10 - view.top).count, 12);
}

// ---- army figures ---------------------------------------------------------------

TEST_F(MapViewTest, ArmyFigureMarks) {
    using P = std::pair<int, int>;
    auto marksAt = [&](int x, int y) {
        std::vector<std::pair<P, int>> out;  // place and piece x
        for (const Call& c : canvas.from(sheet::kBmpIconSheet)) out.push_back({{c.dx - x, c.dy - y}, c.sx});
        return out;
    };
    // An army with 3 medals and the first badge bit.
    int a = addArmy(3, 3, 2, 4);
    g.Army[a].setBonus(3);
    g.Army[a].setFlag(13, true);
    drawArmyFigure(100, 50, int16_t(a), -1, -1);
    EXPECT_EQ(marksAt(100, 50), (std::vector<std::pair<P, int>>{
                                    {{3, 3}, 0}, {{12, 3}, 0}, {{3, 12}, 0}, {{12, 12}, 8}}));
    auto figures = canvas.from(sheet::kBmpFigureSheets + 2);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0], (Call{RecordingCanvas::kKeyed, 49, 4 * 48, 0, 48, 48, 0, 100, 50}));

    // Type form: all marks 0 draws the figure alone; seven medals draw four
    // pips; badges close up behind them.
    canvas.calls.clear();
    drawArmyFigure(0, 0, 3, 1, -1);
    EXPECT_EQ(canvas.calls.size(), 1u);
    canvas.calls.clear();
    drawArmyFigure(0, 0, 3, 1, -1, 0, -1, 7, 0, 0, 0, 0, 1);
    EXPECT_EQ(marksAt(0, 0), (std::vector<std::pair<P, int>>{
                                 {{3, 3}, 0}, {{12, 3}, 0}, {{3, 12}, 0}, {{12, 12}, 0}, {{3, 21}, 69}}));

    // -666 with a frame draws only the frame.
    canvas.calls.clear();
    drawArmyFigure(5, 6, kNoFigure, 1, 34);
    EXPECT_EQ(canvas.calls, (std::vector<Call>{{RecordingCanvas::kFrame, 34, 0, 0, 0, 0, 0, 5, 6}}));

    // A hero shows 16 + its picture bits; a negative type the special sheet.
    int h = addArmy(4, 4, 0, kHeroArmyType);
    g.Army[h].setHeroIndex(3);
    g.Hero[3].first = uint8_t(5 << 5);
    canvas.calls.clear();
    drawArmyFigure(0, 0, int16_t(h), -1, -1);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].sx, 48 * (21 % 12));
    EXPECT_EQ(canvas.calls[0].sy, 48);
    canvas.calls.clear();
    drawArmyFigure(0, 0, int16_t(~2), 0, -1);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].src, sheet::kBmpSummonSheet);
    EXPECT_EQ(canvas.calls[0].sx, 96);

    // Modes 0 and 1 darken or dim the figure; the marks stay keyed.
    for (int mode : {0, 1}) {
        canvas.calls.clear();
        drawArmyFigure(0, 0, int16_t(a), -1, -1, 39, int16_t(mode));
        ASSERT_EQ(canvas.calls.size(), 5u);
        EXPECT_EQ(canvas.calls[0].kind, mode == 0 ? RecordingCanvas::kShadowed : RecordingCanvas::kDimmed);
        EXPECT_EQ(canvas.calls[0].dst, 39);
        for (size_t k = 1; k < 5; ++k) EXPECT_EQ(canvas.calls[k].kind, RecordingCanvas::kKeyed);
    }
}

}  // namespace

namespace {

// Records the movers of every frame the main view renders during a move.
struct SeenFrame {
    bool moving;
    int curX, curY, nextX, nextY, step, direction;
};
std::vector<SeenFrame>* gSeen = nullptr;
void noteFrame(MapView&) {
    const MoveAnimationState& a = gMoveAnimation[0];
    gSeen->push_back({a.moving, a.curX, a.curY, a.nextX, a.nextY, a.stepCount, a.direction});
}

TEST_F(MapViewTest, AMoveAnimatesEachStepInFramesAndTheViewFollows) {
    MapView& main = mainMapView();
    main.reset();
    ASSERT_EQ(main.setup(0, 0, 528, 480, nullptr), 1);
    main.setMargins(1, 2, 1, 1);
    main.centreOn(5, 5);
    g.Side[0].control = -1;  // played here: the view follows
    std::vector<SeenFrame> seen;
    gSeen = &seen;
    MapView::Step saved = main.passes[7];
    main.passes[7] = [](MapView& v) {
        moverPass(v);
        noteFrame(v);
    };
    const int16_t squares[][2] = {{30, 20}, {31, 20}, {31, 21}};
    uint32_t start = xGetMs();
    EXPECT_TRUE(animateStackMove(0, squares, 3, 2));
    uint32_t spent = xGetMs() - start;
    main.passes[7] = saved;
    gSeen = nullptr;
    // Two frames a step: the one between the squares is drawn and waited
    // for (the first is the stack where it stood).
    ASSERT_EQ(seen.size(), 2u);
    const SeenFrame want[] = {{true, 30, 20, 31, 20, 1, 2}, {true, 31, 20, 31, 21, 1, 4}};
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(seen[k].curX, want[k].curX) << k;
        EXPECT_EQ(seen[k].nextY, want[k].nextY) << k;
        EXPECT_EQ(seen[k].step, want[k].step) << k;
        EXPECT_EQ(seen[k].direction, want[k].direction) << k;
    }
    EXPECT_GE(spent, 200u);  // 100 ms a frame, on the headless clock
    EXPECT_LT(spent, 400u);
    EXPECT_TRUE(main.isSquareInView(31, 21, true));
    EXPECT_FALSE(gMoveAnimation[0].moving);
    // A view mode that hides the side's actions shows nothing.
    gViewMode = 0;
    seen.clear();
    gSeen = &seen;
    main.passes[7] = [](MapView& v) { noteFrame(v); };
    EXPECT_FALSE(animateStackMove(0, squares, 3, 2));
    main.passes[7] = saved;
    gSeen = nullptr;
    EXPECT_TRUE(seen.empty());
    main.reset();
}

TEST_F(MapViewTest, MoveDirectionsRunClockwiseFromNorth) {
    const int want[3][3] = {{7, 0, 1}, {6, 0, 2}, {5, 4, 3}};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) {
                EXPECT_EQ(moveDirection(dx, dy), want[dy + 1][dx + 1]) << dx << "," << dy;
            }
}

}  // namespace

namespace {

// The map squares a frame copied one by one (the two bands left out), as
// "x,y", in order.
std::vector<std::string> copiedSquares(const MapView& v, const std::vector<Call>& copies) {
    std::vector<std::string> squares;
    const int bandTop = 48 * (v.rows - 2) - v.pixelY;
    for (const Call& c : copies) {
        if (c.dy <= 0 || c.dy >= bandTop) continue;  // a band
        const int x = v.left + (c.dx + v.pixelX) / 48, y = v.top + (c.dy + v.pixelY) / 48;
        squares.push_back(std::to_string(x) + "," + std::to_string(y));
    }
    std::sort(squares.begin(), squares.end());
    return squares;
}


TEST_F(MapViewTest, AFrameRedrawsTheSquaresWhoseCityRuinArmyOrFogChangedAndNoOthers) {
    const struct {
        const char* name;
        std::function<void()> before, change;
        std::vector<std::string> redrawn;
    } rows[] = {
        {"nothing changes", [] {}, [] {}, {}},
        {"an army arrives", [] {}, [this] { addArmy(20, 18, 0, 1); }, {"20,18"}},
        {"an army leaves", [this] { addArmy(20, 18, 0, 1); },
         [] { g.Army[1].setInUse(false); }, {"20,18"}},
        {"a city changes hands",
         [] {
             addCity(20, 18, 0);
             markCity(g.City[0]);
         },
         [] { setCityOwner(0, 1); },
         // A city's pieces reach one square round its four.
         {"19,17", "19,18", "19,19", "19,20", "20,17", "20,18", "20,19", "20,20", "21,17", "21,18", "21,19",
          "21,20", "22,17", "22,18", "22,19", "22,20"}},
        {"a ruin is searched",
         [] {
             cell(20, 18).setFeature(kFeatureRuin);
             cell(20, 18).data = uint16_t(1 | 3 << 9);  // known to side 0, type 3
         },
         [] { cell(20, 18).data |= 1 << 8; },  // a ruin's pieces cover the squares round it
         {"19,17", "19,18", "19,19", "20,17", "20,18", "20,19", "21,17", "21,18", "21,19"}},
        {"the fog lifts from a square",
         [] {
             g.Options.byte[2] |= kOptionFog;
             for (int y = 16; y <= 20; ++y)
                 for (int x = 18; x <= 22; ++x) cell(x, y).setFogged(true);
         },
         [] { cell(20, 18).setFogged(false); },  // its neighbours' fog edges change too
         {"19,17", "19,18", "19,19", "20,17", "20,18", "20,19", "21,17", "21,18", "21,19"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        setUpView(kLayouts[2]);
        view.centreOn(20, 18);
        row.before();
        renderTo(3);
        row.change();
        canvas.calls.clear();
        view.render();
        EXPECT_EQ(copiedSquares(view, screenCopies()), row.redrawn);
    }
}

}  // namespace
