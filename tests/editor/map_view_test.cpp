// The editor's map view on a small map with a recording canvas: what each
// square shows (armies by their side's display rank and summed count,
// heroes, items, ruin pieces, city pieces, footprint marks), which squares a
// frame paints again, where the view may stand, the army figure's badges,
// and the sides' shields composed for the city markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/ed_record.h"
#include "editor/map_paint.h"
#include "editor/map_view.h"
#include "editor/side_shields.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/frontend/game_reset.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/terrain_data.h"
#include "game/state/tile_tables.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_pictures.h"

namespace {

using editor::ed;
using testenv::RecordingCanvas;
constexpr int kSq = 48;
constexpr int kView = MapView::kViewBitmap;

MapCell& at(int x, int y) { return gMapCells[cellIndex(gMapHeader, x, y)]; }

void setFeature(int x, int y, int feature, int data) {
    MapCell& c = at(x, y);
    c.marks = uint16_t((c.marks & ~0x700) | (feature << 8));
    c.data = uint16_t(data);
}

void setTerrain(int x, int y, int type, int piece = 0) { at(x, y).ground = uint16_t(type | piece << 5); }

int placeArmy(int x, int y, int side, int type, int count) {
    int k = editor::newArmyRecord();
    EXPECT_GT(k, 0);
    ArmyRecord& a = ed.Army[k].army;
    a.x = int16_t(x), a.y = int16_t(y);
    a.setType(type);
    a.setOwner(side);
    a.setInUse(true);
    ed.Army[k].count = uint8_t(count);
    return k;
}

class EditorMapView : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameGlobals();
        setPictureService(&pictures);
        editor::clearEditorRecord();
        std::memset(gMapCells, 0, sizeof gMapCells);
        gMapHeader = MapHeader{};
        gMapHeader.width = 24, gMapHeader.height = 20, gMapHeader.rowShift = 5, gMapHeader.rowLength = 32;
        gMapHeader.cellCount = int16_t((19 << 5) + 24);
        // The terrain table as no kit left it: which types are water (and so
        // repainted when the water moves) is each test's own choice.
        gTerrainTable = decltype(gTerrainTable){};
        // The water's frame counter and phase as at program start: which
        // frame repaints the water is counted from them.
        gTerrainCounter = 0, gTerrainPhase = 0;
        gTerrainTable.typeCount = 22, gTerrainTable.secondCount = 2, gTerrainTable.thirdCount = 4;
        for (int s = 0; s < kSidesWithNeutral; ++s)
            for (int t = 0; t < 17; ++t) ed.Side[s].armyTypeOrder[t] = int16_t(t);
        ASSERT_TRUE(editor::setUpEditorMapViews());
        // The view redraws whole every 16th frame: its count starts here,
        // whatever frames earlier tests drew.
        editor::editorMapView().frameCounter = 0;
    }
    void TearDown() override { editor::editorMapView().reset(); }

    MapView& view() { return editor::editorMapView(); }
    const MapViewCell& cellAt(int x, int y) { return view().cell(x - view().left, y - view().top); }
    // The calls of the last frame that drew from `sheet` at square (x, y) of
    // the view bitmap (the square's own 48 x 48).
    std::vector<RecordingCanvas::Call> drawnAt(int sheet, int x, int y) {
        std::vector<RecordingCanvas::Call> out;
        const int X = (x - view().left) * kSq, Y = (y - view().top) * kSq;
        for (const auto& c : canvas.from(sheet))
            if (c.dst == kView && c.dx >= X && c.dx < X + kSq && c.dy >= Y && c.dy < Y + kSq) out.push_back(c);
        return out;
    }
    void frame() {
        canvas.calls.clear();
        view().render();
    }

    RecordingCanvas canvas;
    testenv::RecordingPictures pictures;
};

TEST_F(EditorMapView, EachSquareShowsWhatStandsOnIt) {
    // Two groups of side 1: the higher-ranked type is shown with the sum.
    placeArmy(2, 2, 1, 3, 2);
    placeArmy(2, 2, 1, 5, 3);
    ed.Side[1].armyTypeOrder[3] = 9;
    ed.Side[1].armyTypeOrder[5] = 12;
    // A lower-ranked group after them changes the count only.
    placeArmy(2, 2, 1, 7, 1);
    ed.Side[1].armyTypeOrder[7] = 1;
    // A hero of side 2 with picture 18.
    int hero = placeArmy(4, 2, 2, kHeroArmyType, 1);
    ed.Army[hero].army.setHeroIndex(0);
    ed.Hero[0].hero.first = uint8_t(2 << 5);
    // Sixteen armies on one square stop at the last badge.
    for (int k = 0; k < 4; ++k) placeArmy(8, 2, 3, 0, 4);
    // A neutral group: the neutral side's own figures, side 0's flag.
    placeArmy(9, 4, kNeutralSide, 4, 2);
    // An item lying on the map with picture 5, and one held (not shown).
    ed.nItem = 2;
    ed.Item[0].item.x = 6, ed.Item[0].item.y = 2, ed.Item[0].item.stateByte = uint8_t(3 | 5 << 2);
    ed.Item[1].item.x = 7, ed.Item[1].item.y = 2, ed.Item[1].item.stateByte = uint8_t(1 | 6 << 2);
    // A ruin of picture column 3 (whatever side has explored it).
    setFeature(5, 6, kFeatureRuin, 3 << 9);
    // A city of style 2 on (7..8, 6..7).
    for (int q = 0; q < 4; ++q) setFeature(7 + (q & 1), 6 + (q >> 1), kFeatureCity, q | 2 << 10);

    frame();

    const MapViewCell& army = cellAt(2, 2);
    EXPECT_TRUE(army.stack & kStackPresent);
    EXPECT_EQ(army.armyType, 5);
    EXPECT_EQ(army.side, 1);
    EXPECT_EQ(army.count, 6);
    EXPECT_FALSE(army.stack & kStackHeroLed);
    auto figure = drawnAt(sheet::kBmpFigureSheets + 1, 2, 2);
    ASSERT_EQ(figure.size(), 1u);
    EXPECT_EQ(figure[0].sx, sheet::figureCell(5).x);
    auto flag = drawnAt(sheet::kBmpSideBadges + 1, 2, 2);
    ASSERT_EQ(flag.size(), 1u);
    EXPECT_EQ(flag[0].sx, 18 * 6 - 17);
    EXPECT_EQ(flag[0].sy, 1);

    const MapViewCell& h = cellAt(4, 2);
    EXPECT_TRUE(h.stack & kStackHeroLed);
    EXPECT_EQ(h.figure, 18);
    auto heroFlag = drawnAt(sheet::kBmpSideBadges + 2, 4, 2);
    ASSERT_EQ(heroFlag.size(), 1u);
    EXPECT_EQ(heroFlag[0].sy, 37);

    EXPECT_EQ(cellAt(8, 2).count, 15);

    auto neutral = drawnAt(sheet::figureSheet(kNeutralSide), 9, 4);
    ASSERT_EQ(neutral.size(), 1u);
    EXPECT_EQ(neutral[0].sx, sheet::figureCell(4).x);
    EXPECT_EQ(drawnAt(sheet::kBmpSideBadges, 9, 4).size(), 1u);

    auto item = drawnAt(sheet::kBmpItemSheet, 6, 2);
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(item[0].sx, sheet::itemCell(5).x);
    EXPECT_EQ(item[0].dx % kSq, 8);
    EXPECT_TRUE(drawnAt(sheet::kBmpItemSheet, 7, 2).empty());

    // The ruin's square has the middle piece, the corners theirs; all in
    // the ruin's column.
    struct Piece {
        int x, y, code;
    };
    for (const Piece& p : {Piece{5, 6, 4}, Piece{4, 5, 0}, Piece{6, 5, 2}, Piece{4, 7, 6}, Piece{6, 7, 8}}) {
        const MapViewCell& c = cellAt(p.x, p.y);
        EXPECT_TRUE(c.ruinPresent) << p.x << "," << p.y;
        EXPECT_EQ(c.ruin, p.code | 3 << 5) << p.x << "," << p.y;
    }
    EXPECT_FALSE(cellAt(3, 6).ruinPresent);

    for (int q = 0; q < 4; ++q) {
        const MapViewCell& c = cellAt(7 + (q & 1), 6 + (q >> 1));
        EXPECT_EQ(c.cityStyle, 0x80 | 2) << q;
        EXPECT_FALSE(drawnAt(sheet::kBmpCitySheets + 2, 7 + (q & 1), 6 + (q >> 1)).empty()) << q;
    }
}

// Water painted two squares wide that goes on one square wide: the bank
// square where it narrows keeps the piece the fix-up chose and the view
// draws the join piece of its pattern from the rows below the water sheet's
// phases, the pattern's own corners and bands; a sheet without those rows
// draws the stored piece.
TEST_F(EditorMapView, WhereWaterNarrowsTheBankSquareDrawsItsJoinPiece) {
    std::strcpy(gTerrainTable.type[0].name, "MEADOW");
    std::strcpy(gTerrainTable.type[1].name, "MERE");
    gTerrainTable.type[1].moveClass = 1;
    for (int x = 4; x < 12; ++x) editor::paintTerrainCell(x, 6, 1, -1);
    for (int x = 4; x < 8; ++x) editor::paintTerrainCell(x, 7, 1, -1);
    const int mask = editor::terrainNeighbourMask(7, 6, 1);
    ASSERT_EQ(mask, 0b01110100);  // east, south, south-west and west
    ASSERT_EQ(at(7, 6).piece(), tiles::blendPiece(mask));
    const int join = tiles::joinPieceOf(tiles::blendPatternOf(mask));
    ASSERT_GE(join, 0);
    const int bitmap = sheet::kBmpTerrainSheets + 1;
    for (int height : {sheet::kWaterBlendSheet.h, sheet::kWaterSheet.h}) {
        SCOPED_TRACE(height);
        canvas.heights[bitmap] = height;
        canvas.calls.clear();
        view().invalidate();
        const int phase = gTerrainPhase;  // the frame moves it on after painting
        view().render();
        const auto calls = drawnAt(bitmap, 7, 6);
        ASSERT_EQ(calls.size(), 1u);
        const sheet::Rect want = height == sheet::kWaterBlendSheet.h
                                     ? sheet::joinCell(join, true, 7, 6, phase)
                                     : sheet::terrainCell(at(7, 6).piece(), true, false, 7, 6, phase);
        EXPECT_EQ(calls[0].sx, want.x);
        EXPECT_EQ(calls[0].sy, want.y);
    }
    gTerrainTable.type[0].name[0] = gTerrainTable.type[1].name[0] = 0;
    gTerrainTable.type[1].moveClass = 0;
}

TEST_F(EditorMapView, AFrameRepaintsOnlyWhatChangedAndTheMarksAlways) {
    setTerrain(3, 5, sheet::kType21);
    setTerrain(4, 5, sheet::kType21);
    editor::EditorFootprint& f = editor::editorFootprint();
    f.on = true;
    f.count = 2;
    f.square[0] = {1, 1, 1};
    f.square[1] = {2, 1, 2};

    frame();  // the first frame draws everything
    auto phaseA = drawnAt(sheet::kBmpTerrainSheets + sheet::kType21, 3, 5);
    auto phaseB = drawnAt(sheet::kBmpTerrainSheets + sheet::kType21, 4, 5);
    ASSERT_EQ(phaseA.size(), 1u);
    ASSERT_EQ(phaseB.size(), 1u);
    EXPECT_NE(phaseA[0].sy, phaseB[0].sy) << "neighbours of one row show different phases";

    placeArmy(8, 8, 0, 2, 1);
    frame();
    // Ground painted again: the new army's square, the animated ones and the
    // marked ones; nothing else.
    std::vector<std::pair<int, int>> ground;
    for (const auto& c : canvas.calls)
        if (c.dst == kView && c.kind == RecordingCanvas::kCopy) ground.push_back({c.dx / kSq, c.dy / kSq});
    std::sort(ground.begin(), ground.end());
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 1}, {3, 5}, {4, 5}, {8, 8}};
    EXPECT_EQ(ground, expected);
    auto valid = drawnAt(sheet::kBmpMainPictures, 1, 1);
    auto refused = drawnAt(sheet::kBmpMainPictures, 2, 1);
    ASSERT_EQ(valid.size(), 1u);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(valid[0].sx, sheet::footprintMark(true).x);
    EXPECT_EQ(refused[0].sx, sheet::footprintMark(false).x);

    f.on = false;
    frame();
    EXPECT_TRUE(canvas.from(sheet::kBmpMainPictures).empty()) << "the marks go with the footprint";
}

TEST_F(EditorMapView, TheViewStaysOnTheMapAndEndsAtItsEdges) {
    // 24 x 20 squares under a view of 10 x 10.
    struct Case {
        int x, y, px, py;
        bool centre;
        int left, top, pixelX, pixelY;
    } cases[] = {
        {-3, -1, 20, 20, false, 0, 0, 0, 0},
        {3, 4, 10, 47, false, 3, 4, 10, 47},
        {20, 15, 0, 0, false, 14, 10, 0, 0},
        {14, 10, 1, 0, false, 14, 10, 0, 0},
        {12, 10, 0, 0, true, 7, 5, 0, 0},
        {12, 10, 30, 5, true, 7, 5, 30, 5},
        {1, 1, 0, 0, true, 0, 0, 0, 0},
        {23, 19, 47, 47, true, 14, 10, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.centre)
            editor::editorCentreAt(view(), c.x, c.y, c.px, c.py);
        else
            editor::editorSetOrigin(view(), c.x, c.y, c.px, c.py);
        EXPECT_EQ(view().left, c.left) << c.x << "," << c.y << (c.centre ? " centred" : "");
        EXPECT_EQ(view().top, c.top) << c.x << "," << c.y << (c.centre ? " centred" : "");
        EXPECT_EQ(view().pixelX, c.pixelX) << c.x << "," << c.y << (c.centre ? " centred" : "");
        EXPECT_EQ(view().pixelY, c.pixelY) << c.x << "," << c.y << (c.centre ? " centred" : "");
        EXPECT_LE(view().right, gMapHeader.width - 1);
        EXPECT_LE(view().bottom, gMapHeader.height - 1);
    }
}

TEST_F(EditorMapView, AnArmysFigureCarriesTheBadgesItsRecordSays) {
    int k = placeArmy(0, 0, 4, 6, 1);
    ArmyRecord& a = ed.Army[k].army;
    a.setBonus(2);
    a.setFlag(13, true);  // second badge
    a.setFlag(14, true);  // fifth badge
    canvas.calls.clear();
    editor::drawEditorArmyFigure(100, 50, k, 0xFFFF, 7, 0, 0, false, false, false, false, false);
    ASSERT_GE(canvas.calls.size(), 5u);
    EXPECT_EQ(canvas.calls[0].kind, RecordingCanvas::kFrame);
    EXPECT_EQ(canvas.calls[1].kind, RecordingCanvas::kShadowed);
    EXPECT_EQ(canvas.calls[1].src, sheet::kBmpFigureSheets + 4);
    auto badges = canvas.from(sheet::kBmpIconSheet);
    ASSERT_EQ(badges.size(), 3u);
    EXPECT_EQ(badges[0].sx, sheet::kMedalPip.x);
    EXPECT_EQ(badges[1].sx, sheet::armyBadge(0).x);
    EXPECT_EQ(badges[2].sx, sheet::armyBadge(3).x);
    EXPECT_EQ(badges[2].dx, 100 + sheet::markX(2));
    EXPECT_EQ(badges[2].dy, 50 + sheet::markY(2));

    // A picture of a side's sheet, with a badge asked for by the caller.
    canvas.calls.clear();
    editor::drawEditorArmyFigure(0, 0, 3, 2, -1, 39, -1, false, false, true, false, false);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].src, sheet::kBmpFigureSheets + 2);
    EXPECT_EQ(canvas.calls[0].dst, 39);
    EXPECT_EQ(canvas.calls[1].sx, sheet::armyBadge(1).x);
    // An index outside the table draws nothing.
    canvas.calls.clear();
    editor::drawEditorArmyFigure(0, 0, 1000, 0xFFFF, -1, 0, -1, true, true, true, true, true);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(EditorMapView, ASidesShieldIsComposedFromItsNamedLayers) {
    std::strcpy(ed.sidesFile[4].shield[0], "BASE");
    std::strcpy(ed.sidesFile[4].shield[1], "empty");
    std::strcpy(ed.sidesFile[4].shield[2], "TOP");
    pictures.copies.clear();
    editor::drawSideShield(4);
    auto copies = pictures.copiesTo(kBitmapSidePictures);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].picture, "BASE");
    EXPECT_FALSE(copies[0].keyed);
    EXPECT_EQ(copies[1].picture, "TOP");
    EXPECT_TRUE(copies[1].keyed);
    EXPECT_EQ(copies[0].dx, 54);
    EXPECT_EQ(copies[0].dy, 38);
    pictures.copies.clear();
    editor::drawSideShield(9);
    EXPECT_TRUE(pictures.copies.empty());
}

}  // namespace
