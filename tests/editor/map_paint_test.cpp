// Painting in the editor on small maps drawn as text: which piece each cell
// gets from its neighbours (edges at the map border, roads at its edge,
// bridges, blocks mixed and whole), what painting with a chosen piece
// leaves alone, the road smoothing's refusals and the brush shapes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/map_paint.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/tile_tables.h"

namespace {

enum Type { kGrass = 0, kWater = 1, kHills = 2, kMarsh = 3, kPeaks = 11, kRidge = 12 };


class MapPaint : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(gMapCells, 0, sizeof gMapCells);
        gTerrainTable = TerrainTable{};
        type(kGrass, "GRASS", 0);
        type(kWater, "WATER", 1);
        // Marsh counts hills as its own ground (hills' first join is one of
        // marsh's last two), not the other way round.
        type(kHills, "HILLS", 2, "LOW");
        type(kMarsh, "MARSH", 3, "MARSH", "LOW");
        type(kPeaks, "PEAKS", 2);
        type(kRidge, "RIDGE", 2);
        rec::setName(gTerrainTable.second[0].name, "ROAD");
        rec::setName(gTerrainTable.second[1].name, "ROAD2");
        editor::resetMapPaint();
    }
    void TearDown() override {
        std::memset(gMapCells, 0, sizeof gMapCells);
        gMapHeader = MapHeader{};
        gTerrainTable = TerrainTable{};
    }
    static void type(int t, const char* name, int cls, const char* first = nullptr, const char* third = nullptr) {
        TerrainRecord& r = gTerrainTable.type[t];
        rec::setName(r.name, name);
        rec::setName(r.blend[0], first ? first : name);
        rec::setName(r.blend[1], name);
        if (third) rec::setName(r.blend[2], third);
        r.moveClass = int16_t(cls);
    }
    // Rows of the map: '.' grass, '~' water, 'h' hills, 'm' marsh, 'P'
    // peaks, 'R' ridge; 'r' a road on grass, '=' a road on water, 'w' woods
    // on grass. Every piece starts at 0.
    static void draw(const std::vector<std::string>& rows) {
        const int h = int(rows.size()), w = int(rows[0].size());
        gMapHeader = mapHeaderFor(w, h, 7);
        std::memset(gMapCells, 0, sizeof gMapCells);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                MapCell& c = *mapCellAt(x, y);
                switch (rows[size_t(y)][size_t(x)]) {
                    case '~': c.setTerrain(kWater); break;
                    case 'h': c.setTerrain(kHills); break;
                    case 'm': c.setTerrain(kMarsh); break;
                    case 'P': c.setTerrain(kPeaks); break;
                    case 'R': c.setTerrain(kRidge); break;
                    case 'r': c.setFeature(kFeatureRoad); break;
                    case '=':
                        c.setTerrain(kWater);
                        c.setFeature(kFeatureRoad);
                        break;
                    case 'w': c.setWooded(true); break;
                    default: break;
                }
            }
    }
    static MapCell& at(int x, int y) { return *mapCellAt(x, y); }
};

TEST_F(MapPaint, EdgedTerrainCountsTheBorderAndItsJoinsAsItsOwnGround) {
    draw({"hhh..",
          "hhh..",
          "hhhm.",
          "~~~~~"});
    editor::fixUpTileGraphics(0, 0, 5, 4);
    // The map corner with hills on every side on the map: every corner.
    EXPECT_EQ(at(0, 0).piece(), 9);
    // (2, 1): hills north, west and south-west, marsh to the south-east
    // (not hills' ground), grass east: the north-west and south-west corners.
    EXPECT_EQ(editor::terrainNeighbourMask(2, 1, kHills), 0b11110001);
    EXPECT_EQ(at(2, 1).piece(), tiles::blendPiece(0b11110001));
    // Marsh takes hills for its own ground, hills does not take marsh.
    EXPECT_TRUE(editor::sameGround(kMarsh, kHills));
    EXPECT_FALSE(editor::sameGround(kHills, kMarsh));
    EXPECT_EQ(editor::terrainNeighbourMask(3, 2, kMarsh), 0b11000000);
    // Water along the bottom: the off-map row below counts, the land above not.
    EXPECT_EQ(editor::terrainNeighbourMask(2, 3, kWater), 0b01111100);
    // Ground cells below piece 8 follow the ground pattern by (17y + 3x) mod 83.
    EXPECT_EQ(at(4, 1).piece(), tiles::kGroundPattern[(17 * 1 + 3 * 4) % 83]);
    EXPECT_EQ(at(3, 0).piece(), tiles::kGroundPattern[9]);
}

TEST_F(MapPaint, ABandBetweenTwoMissingCornersTakesOneOfThemOn) {
    // Mask 220: east, south-east, south, west and north-west of the type:
    // the south-east corner, and a band west between two corners that do
    // not hold; the south-west corner is taken on, so the row to the west
    // joins (the south-east and south-west corners' piece).
    draw({"h..",
          "hhh",
          ".hh"});
    EXPECT_EQ(editor::terrainNeighbourMask(1, 1, kHills), 220);
    editor::fixUpTileGraphics(1, 1, 1, 1);
    EXPECT_EQ(at(1, 1).piece(), 1);
}

TEST_F(MapPaint, SpecialPiecesAndPiecesAboveTheGroundRangeStay) {
    draw({"hhh",
          "hhh",
          "..."});
    at(1, 0).setPiece(26);
    at(0, 2).setPiece(12);  // ground at 8 or above stays
    editor::fixUpTileGraphics(0, 0, 3, 3);
    EXPECT_EQ(at(1, 0).piece(), 26);
    EXPECT_EQ(at(0, 2).piece(), 12);
}

TEST_F(MapPaint, RoadsJoinOnTheMapOnlyAndBecomeBridgesOverWater) {
    draw({"......",
          "...rrr",
          "~===~.",
          "r.....",
          "r....."});
    at(0, 3).setRoadSet(3);
    at(0, 3).setRoadPiece(5);
    at(0, 4).setRoadPiece(7);
    EXPECT_EQ(editor::fixUpTileGraphics(0, 0, 6, 5), 1);
    // The last column: west only, no join outwards.
    EXPECT_EQ(at(5, 1).roadPiece(), 24);
    // East and west: the straight, its second picture where x + y is even.
    EXPECT_EQ(at(4, 1).roadPiece(), 1);
    EXPECT_EQ(at(3, 1).roadPiece(), 8) << "east and south";
    // Over water the straight is the bridge whatever the parity; the other
    // pieces are the land's.
    EXPECT_EQ(at(2, 2).roadPiece(), 28);
    EXPECT_EQ(at(1, 2).roadPiece(), 25);
    EXPECT_EQ(at(3, 2).roadPiece(), 17) << "north and west";
    // A road of sub-kind 3 and a kept piece are left as they are.
    EXPECT_EQ(at(0, 3).roadPiece(), 5);
    EXPECT_EQ(at(0, 4).roadPiece(), 7);
    // A second pass changes nothing: 28 stays 28.
    EXPECT_EQ(editor::fixUpTileGraphics(0, 0, 6, 5), 0);
    EXPECT_EQ(at(2, 2).roadPiece(), 28);
}

TEST_F(MapPaint, WoodsJoinTheirOwnKind) {
    draw({"www",
          "www",
          "..."});
    at(2, 1).setOverlayKind(1);
    editor::fixUpTileGraphics(0, 0, 3, 3);
    // (0, 0): off-map on three sides, kind-0 woods east and south-east.
    EXPECT_EQ(at(0, 0).overlayPiece(), 9);
    EXPECT_EQ(at(1, 0).overlayPiece(), tiles::blendPiece(0b11110111));
    EXPECT_EQ(at(1, 2).overlayPiece(), 0) << "no woods: untouched";
}

TEST_F(MapPaint, BlocksTakeTheirPieceOrShowMixedWhenPaintedOver) {
    std::vector<std::string> rows(9, std::string(12, 'P'));
    draw(rows);
    editor::fixUpBlockGraphics(0, 0, 12, 9);
    // Every block whole on every side: 7, but 17 on the odd origins 3 and 9.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(at(x, 4).piece(), (x / 3) % 2 ? 17 : 7) << x;
    // Plain ground over one cell of a block: its other cells show 16, the
    // neighbouring blocks lose the corners towards it.
    editor::paintAtCell(4, 4, kGrass, -1, 0);
    EXPECT_EQ(at(4, 4).terrain(), kGrass);
    EXPECT_EQ(at(3, 3).piece(), 16);
    EXPECT_EQ(at(5, 5).piece(), 16);
    EXPECT_EQ(at(0, 3).piece(), tiles::kBlockPiece[0xFF & ~(1 << 2)]);
    // A block painted anew is whole again, from any of its cells.
    editor::paintAtCell(5, 5, kPeaks, -1, 3);
    for (int y = 3; y < 6; ++y)
        for (int x = 3; x < 6; ++x) EXPECT_EQ(at(x, y).terrain(), kPeaks);
    EXPECT_EQ(at(4, 4).piece(), 17);
    // Another block type is not the same ground.
    editor::paintBlockTerrain(6, 0, kRidge);
    editor::fixUpBlockGraphics(0, 0, 12, 9);
    EXPECT_EQ(editor::blockNeighbourMask(3, 0, kPeaks), 0b11111011);
    EXPECT_EQ(editor::blockNeighbourMask(6, 0, kRidge), 0b10000011);
    EXPECT_EQ(at(7, 1).piece(), 15) << "no corner";
}

TEST_F(MapPaint, PaintingWithAChosenPieceChangesNoNeighbour) {
    draw({"~~~",
          "~~~",
          "~~~"});
    editor::fixUpTileGraphics(0, 0, 3, 3);
    MapCell before[9];
    for (int i = 0; i < 9; ++i) before[i] = at(i % 3, i / 3);
    editor::paintTerrainCell(1, 1, kHills, 5);
    editor::paintOverlayCell(0, 0, 0, 4);
    editor::paintRoadCell(2, 2, 0, 3);
    EXPECT_EQ(at(1, 1).terrain(), kHills);
    EXPECT_EQ(at(1, 1).piece(), 5);
    EXPECT_EQ(at(0, 0).overlayPiece(), 4);
    EXPECT_EQ(at(2, 2).roadPiece(), 3);
    for (int i : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(std::memcmp(&before[i], &at(i % 3, i / 3), sizeof(MapCell)), 0) << i;
    // Automatic: the neighbours are joined again.
    editor::paintTerrainCell(1, 1, kHills, -1);
    EXPECT_EQ(at(1, 0).piece(), tiles::blendPiece(editor::terrainNeighbourMask(1, 0, kWater)));
    EXPECT_NE(at(1, 0).piece(), before[1].piece());
    // A negative type or kind does nothing; a road spares a city.
    const MapCell centre = at(1, 1);
    editor::paintTerrainCell(1, 1, -1, -1);
    editor::paintOverlayCell(1, 1, -2, -1);
    EXPECT_EQ(std::memcmp(&centre, &at(1, 1), sizeof(MapCell)), 0);
    at(0, 1).setFeature(kFeatureCity);
    editor::paintRoadCell(0, 1, 0, -1);
    EXPECT_EQ(at(0, 1).feature(), kFeatureCity);
}

TEST_F(MapPaint, SmoothingReplacesWholeShapesOnly) {
    // Shape 1: an east-west straight, then a staircase down to the right.
    const auto stair = [](int x, int y) {
        const int cells[5][3] = {{0, 0, 1}, {1, 0, 9}, {1, 1, 16}, {2, 1, 9}, {2, 2, 16}};
        for (const auto& c : cells) {
            MapCell* m = mapCellAt(x + c[0], y + c[1]);
            if (!m) continue;
            m->setFeature(kFeatureRoad);
            m->setRoadPiece(c[2]);
        }
    };
    draw({"......", "......", "......", "......"});
    stair(0, 0);
    stair(3, 2);  // its last two cells would lie off the map
    editor::smoothRoads();
    const int laid[5][3] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {2, 1, 3}, {2, 2, 4}};
    for (const auto& c : laid) {
        EXPECT_EQ(at(c[0], c[1]).roadSet(), 1);
        EXPECT_EQ(at(c[0], c[1]).roadPiece(), c[2]);
    }
    EXPECT_EQ(at(3, 2).roadSet(), 0);
    EXPECT_EQ(at(4, 2).roadPiece(), 9);

    // A cell of another sub-kind, or a set without a second road, refuses.
    draw({"......", "......", "......"});
    stair(0, 0);
    at(2, 1).setRoadSet(2);
    editor::smoothRoads();
    EXPECT_EQ(at(0, 0).roadSet(), 0);
    at(2, 1).setRoadSet(0);
    gTerrainTable.second[1].name[0] = 0;
    editor::smoothRoads();
    EXPECT_EQ(at(0, 0).roadSet(), 0);
    EXPECT_EQ(at(0, 0).roadPiece(), 1);
}

TEST_F(MapPaint, BrushShapesAndCellsOffTheMap) {
    draw({"..........", "..........", "..........", "..........", ".........."});
    struct Case {
        int shape;
        std::vector<std::pair<int, int>> cells;  // from the anchor (5, 2)
    } cases[] = {
        {0, {{0, 0}}},
        {1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {2, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
        {3, {{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-1, 0}, {0, 0}, {1, 0}, {2, 0},
             {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {-1, 2}, {0, 2}, {1, 2}, {2, 2}}},
        {4, {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}}},
        {5, {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}}},
        {9, {{0, 0}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(editor::getBrushCellCount(c.shape), int(c.cells.size())) << c.shape;
        for (int k = 0; k < int(c.cells.size()); ++k) {
            int x = -1, y = -1;
            editor::getBrushCell(k, 5, 2, x, y, c.shape);
            EXPECT_EQ(x, 5 + c.cells[size_t(k)].first) << c.shape << " " << k;
            EXPECT_EQ(y, 2 + c.cells[size_t(k)].second) << c.shape << " " << k;
        }
    }
    // A 4 x 4 brush at (0, 0): its seven cells off the map are the anchor.
    int anchors = 0;
    for (int k = 0; k < 16; ++k) {
        int x, y;
        editor::getBrushCell(k, 0, 0, x, y, 3);
        anchors += x == 0 && y == 0;
    }
    EXPECT_EQ(anchors, 8);
    // A negative shape is the page's brush.
    editor::currentBrushShape() = 4;
    EXPECT_EQ(editor::getBrushCellCount(-1), 5);
    // The tool paints every brush cell; a road only the clicked one.
    editor::paintAtCell(5, 2, kHills, -1, -1);
    EXPECT_EQ(at(5, 1).terrain(), kHills);
    EXPECT_EQ(at(4, 2).terrain(), kHills);
    EXPECT_EQ(at(4, 1).terrain(), kGrass);
    editor::paintAtCell(2, 2, editor::kRoadBrush, -1, 2);
    EXPECT_EQ(at(2, 2).feature(), kFeatureRoad);
    EXPECT_EQ(at(1, 1).feature(), kFeatureNone);
}

}  // namespace
