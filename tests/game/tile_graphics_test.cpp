// Tile pieces: the constant tables against the rules they encode, and the
// re-choice of terrain, overlay and road pieces and the diagonal roads on
// small hand-made maps.
#include <bit>
#include <set>
#include <string>

#include "game/state/tile_graphics.h"
#include "game/state/tile_tables.h"
#include "tests/game/scenario_test_env.h"

namespace {

// Blend pieces by corner code k = NE + 2 SE + 4 SW + 8 NW.
const int kCornerPiece[16] = {24, 16, 0, 8, 2, 29, 1, 15, 18, 17, 28, 7, 10, 6, 14, 9};

// Every mask's piece shows the corners whose three neighbours blend and a
// band to exactly the sides whose neighbour blends: a mask with no band
// beyond its corners' gets its corner piece, a run without corners (but
// the crossing of four) its run piece, and any other takes on as few
// corners as cover its bands. The 30 pieces are distinct, the free 26 and
// 27 none of them.
TEST(TileTables, BlendPiecesShowTheCornersAndTheSidesOfEveryMask) {
    std::set<int> pieces;
    for (int mask = 0; mask < 256; ++mask) {
        SCOPED_TRACE(mask);
        auto set = [&](int bit) { return (mask >> bit) & 1; };
        int k = (set(0) & set(1) & set(2)) + 2 * (set(2) & set(3) & set(4)) + 4 * (set(4) & set(5) & set(6)) +
                8 * (set(6) & set(7) & set(0));
        int sides = set(0) + 2 * set(2) + 4 * set(4) + 8 * set(6);
        const int piece = tiles::blendPiece(mask);
        pieces.insert(piece);
        const tiles::BlendPattern shown = tiles::blendPatternOfPiece(piece);
        EXPECT_EQ(shown.arms, sides) << "piece " << piece;
        EXPECT_EQ(shown.corners & k, k) << "piece " << piece;
        if (tiles::armsOfCorners(k) == sides) {
            EXPECT_EQ(piece, kCornerPiece[k]);
        }
        else if (k == 0 && sides != 15) EXPECT_EQ(piece, tiles::kRunPiece[sides]);
        else EXPECT_LE(std::popcount(unsigned(shown.corners & ~k)), 2) << "piece " << piece;
    }
    EXPECT_EQ(pieces.size(), 30u);
    EXPECT_EQ(pieces.count(26) + pieces.count(27), 0u);
    // A run one square wide: north-south, bent north-east, its south end,
    // and the crossing of four, drawn with two corners (a saddle).
    EXPECT_EQ(tiles::blendPiece(0b00010001), tiles::kRunPiece[tiles::kArmN | tiles::kArmS]);
    EXPECT_EQ(tiles::blendPiece(0b00000101), tiles::kRunPiece[tiles::kArmN | tiles::kArmE]);
    EXPECT_EQ(tiles::blendPiece(0b00010000), tiles::kRunPiece[tiles::kArmS]);
    EXPECT_EQ(tiles::blendPiece(0b01010101), kCornerPiece[1 + 4]);
    // A one-square river leaving a lake's south shore: the shore square
    // (the lake north of it: NE and NW corners; the river south) takes its
    // south-west corner on (clockwise of the band, west blending).
    EXPECT_EQ(tiles::blendPatternOfPiece(tiles::blendPiece(0b11010111)).corners, 1 + 4 + 8);
}

// What is drawn for a mask, the stored piece or its join piece, shows
// exactly the mask's corners and bands: no corner taken on, so no own
// ground meets a diagonal neighbour that does not blend. Each of the 17
// joins is the picture of some mask; a piece that is not the re-choice's
// for the mask (placed by hand, or a free piece) is drawn as it is.
TEST(TileTables, EveryMaskIsDrawnWithExactlyItsCornersAndBands) {
    std::set<int> joinsUsed;
    for (int mask = 0; mask < 256; ++mask) {
        SCOPED_TRACE(mask);
        const tiles::BlendPattern want = tiles::blendPatternOf(mask);
        const int stored = tiles::blendPiece(mask);
        const int join = tiles::drawnJoinPiece(stored, mask);
        const tiles::BlendPattern drawn = join >= 0 ? tiles::kJoinPattern[join] : tiles::blendPatternOfPiece(stored);
        EXPECT_EQ(drawn.corners, want.corners) << "join " << join;
        EXPECT_EQ(drawn.arms, want.arms) << "join " << join;
        if (join >= 0) joinsUsed.insert(join);
        for (int other : {9, 26, 27}) {
            if (other != stored) {
                EXPECT_EQ(tiles::drawnJoinPiece(other, mask), -1) << "stored " << other;
            }
        }
    }
    EXPECT_EQ(joinsUsed.size(), size_t(tiles::kJoinPieces));
    // The crossing of four runs, and a two-wide river (its north bank
    // squares blending east, south and west with the south-west corner)
    // narrowing to one square on the east (no south-east diagonal).
    EXPECT_GE(tiles::drawnJoinPiece(tiles::blendPiece(0b01010101), 0b01010101), 0);
    EXPECT_GE(tiles::drawnJoinPiece(tiles::blendPiece(0b01110100), 0b01110100), 0);
}

TEST(TileTables, BlockPiecesFollowTheCornersOfEveryMask) {
    // By corner code k = NE + 2 SE + 4 SW + 8 NW.
    const int kBlockByCorners[16] = {15, 12, 0, 6, 2, 11, 1, 10, 14, 13, 5, 4, 8, 3, 9, 7};
    for (int mask = 0; mask < 256; ++mask) {
        auto set = [&](int bit) { return (mask >> bit) & 1; };
        int k = (set(0) & set(1) & set(2)) + 2 * (set(2) & set(3) & set(4)) + 4 * (set(4) & set(5) & set(6)) +
                8 * (set(6) & set(7) & set(0));
        EXPECT_EQ(tiles::kBlockPiece[mask], mask == 220 ? 15 : kBlockByCorners[k]) << "mask " << mask;
    }
    for (int v : tiles::kGroundPattern) EXPECT_LE(v, 8);
}

TEST(TileTables, RoadPiecesDependOnTheFourSideNeighboursOnly) {
    // By o = N + 2 E + 4 S + 8 W.
    const int kBySides[16] = {0, 26, 25, 16, 27, 2, 8, 6, 24, 17, 1, 3, 9, 5, 4, 0};
    for (int mask = 0; mask < 256; ++mask) {
        int o = (mask & 1) + 2 * ((mask >> 2) & 1) + 4 * ((mask >> 4) & 1) + 8 * ((mask >> 6) & 1);
        EXPECT_EQ(tiles::kRoadPiece[mask], kBySides[o]) << "mask " << mask;
    }
    // The pieces the table never gives are the ones the re-choice keeps.
    for (int p = 0; p < 32; ++p) {
        bool fromTable = false;
        for (int mask = 0; mask < 256; ++mask) fromTable |= tiles::kRoadPiece[mask] == p;
        bool alternate = p == 30 || p == 31;
        if (tiles::isFixedRoadPiece(p)) {
            EXPECT_FALSE(fromTable) << p;
        } else if (!fromTable) {
            EXPECT_TRUE(alternate || p == 7) << p;
        }
    }
}

TEST(TileTables, DiagonalShapesUseEachPieceOnce) {
    int used[32] = {};
    for (const auto& shape : tiles::kDiagonalShapes)
        for (int i = 0; i < shape.size; ++i) ++used[shape.square[i].piece];
    for (int p = 0; p < 32; ++p) EXPECT_EQ(used[p], 1) << p;
}

enum Type { kGrass = 0, kWater = 1, kHills = 2, kMount = 3, kBig = 11 };

class TileGraphicsTest : public testenv::ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        // GRASS plain, WATER class 1, HILLS class 2 whose second blend name
        // MOUNT's record names, BIG a large type.
        TerrainDatHeader h{};
        h.typeCount = 12;
        h.secondCount = 2;
        h.thirdCount = 1;
        const char* names[] = {"GRASS", "WATER", "HILLS", "MOUNT"};
        const int classes[] = {0, 1, 2, 2};
        for (int i = 0; i < 4; ++i) {
            rec::setName(h.typeName[i], names[i]);
            h.moveClass[i] = int16_t(classes[i]);
        }
        rec::setName(h.typeName[kBig], "BIG");
        h.moveClass[kBig] = 2;
        rec::setName(h.secondName[0], "ROAD");
        rec::setName(h.secondName[1], "DIAG");
        rec::setName(h.thirdName[0], "WOOD");
        header_ = h;
        ASSERT_TRUE(writeTerrainHeader(h));
        for (const char* name : {"GRASS", "WATER", "HILLS", "MOUNT", "BIG", "ROAD", "DIAG", "WOOD"}) {
            TerrainRecord r{};
            if (std::string(name) == "HILLS") rec::setName(r.blend[1], "hilly");
            if (std::string(name) == "MOUNT") rec::setName(r.blend[2], "HILLY");
            ASSERT_TRUE(writeTerrainRecord(name, r));
        }
        setMap(6, 6, 3);
    }
    static MapCell& at(int x, int y) { return *mapCellAt(x, y); }
    static void fill(int type) {
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x) at(x, y).setTerrain(type);
    }
    static void road(int x, int y, int piece = 0) {
        at(x, y).setFeature(kFeatureRoad);
        at(x, y).setRoadPiece(piece);
    }
    static void rechoose() { reChooseTileGraphics(0, 0, gMapHeader.width, gMapHeader.height); }

    TerrainDatHeader header_;
};

TEST_F(TileGraphicsTest, BlendMaskCountsItsOwnTypeBlendingTypesAndTheMapEdge) {
    fill(kGrass);
    ASSERT_EQ(readTerrainData(0), 1);
    at(1, 1).setTerrain(kHills);
    at(2, 1).setTerrain(kMount);  // east: blends through its third blend name
    at(1, 0).setTerrain(kHills);  // north: the same type
    at(0, 1).setTerrain(kBig);    // west: a large type blends only with itself
    EXPECT_EQ(blendNeighbourMask(header_, 1, 1, kHills), 0b00000101);
    // At the corner, the five neighbours off the map count.
    EXPECT_EQ(blendNeighbourMask(header_, 0, 0, kGrass) & 0b11100011, 0b11100011);
    EXPECT_EQ(blendNeighbourMask(header_, 0, 1, kBig), 0b11100000) << "off-map only; no other BIG";
    // A type unnamed in the header does not blend, whatever its record says.
    header_.typeName[kMount][0] = 0;
    EXPECT_EQ(blendNeighbourMask(header_, 1, 1, kHills), 0b00000001);
}

TEST_F(TileGraphicsTest, TerrainPiecesByClassAndPosition) {
    fill(kGrass);
    at(1, 1).setTerrain(kHills);  // alone among grass: no corner
    at(1, 1).setPiece(9);
    at(0, 5).setTerrain(kHills);  // bottom-left corner: its south-west corner lies off the map
    at(4, 4).setTerrain(kHills);
    at(4, 4).setPiece(26);        // kept
    at(3, 0).setPiece(3);         // plain below 8: the variant of its square
    at(4, 0).setPiece(8);         // plain 8 and above: kept
    ASSERT_TRUE(writeMapFile());
    rechoose();
    EXPECT_EQ(at(1, 1).piece(), tiles::blendPiece(0));
    EXPECT_EQ(at(1, 1).piece(), 24);
    // South, south-west and west off the map: the south-west corner.
    EXPECT_EQ(at(0, 5).piece(), kCornerPiece[4]);
    EXPECT_EQ(at(4, 4).piece(), 26);
    EXPECT_EQ(at(3, 0).piece(), tiles::kPlainVariant[9]);
    EXPECT_EQ(at(3, 0).piece(), 1);
    EXPECT_EQ(at(4, 0).piece(), 8);
    EXPECT_EQ(at(0, 0).piece(), 0);
}

TEST_F(TileGraphicsTest, LargeTypesAreLeftWhollyAlone) {
    fill(kBig);
    MapCell& c = at(2, 2);
    c.setPiece(5);
    c.setWooded(true);
    c.setOverlayPiece(3);
    road(2, 2, 9);
    road(3, 2, 0);
    const std::string before = testenv::bytesOf(c);
    rechoose();
    EXPECT_EQ(testenv::bytesOf(c), before);
}

TEST_F(TileGraphicsTest, OverlaysCountWoodsOfTheirKindAndTheMapEdge) {
    fill(kGrass);
    for (int x = 0; x < 2; ++x) {
        at(x, 0).setWooded(true);
        at(x, 0).setOverlayKind(1);
    }
    at(0, 1).setWooded(true);
    at(0, 1).setOverlayKind(2);  // another kind
    at(5, 5).setWooded(true);
    at(5, 5).setOverlayPiece(27);  // kept
    EXPECT_EQ(overlayNeighbourMask(0, 0, 1), 0b11100111);
    rechoose();
    EXPECT_EQ(at(0, 0).overlayPiece(), tiles::blendPiece(0b11100111));
    EXPECT_EQ(at(5, 5).overlayPiece(), 27);
}

TEST_F(TileGraphicsTest, RoadsBridgesAndAlternates) {
    fill(kGrass);
    // An east-west road along row 1 over one square of water at (2, 1); a
    // north-south road down column 4 over water at (4, 3) and (4, 4).
    for (int x = 0; x < 4; ++x) road(x, 1);
    at(2, 1).setTerrain(kWater);
    for (int y = 2; y < 6; ++y) road(4, y);
    at(4, 3).setTerrain(kWater);
    at(4, 4).setTerrain(kWater);
    road(0, 4, 13);  // a piece the table never gives: kept
    rechoose();
    EXPECT_EQ(at(0, 1).roadPiece(), 25) << "east only; the edge does not count";
    EXPECT_EQ(at(1, 1).roadPiece(), tiles::kRoadEastWestAlt) << "x + y even";
    EXPECT_EQ(at(2, 1).roadPiece(), tiles::kBridgeEastEnd) << "one square of water, land on both sides";
    EXPECT_EQ(at(3, 1).roadPiece(), 24);
    EXPECT_EQ(at(4, 2).roadPiece(), 27);
    EXPECT_EQ(at(4, 3).roadPiece(), tiles::kBridgeNorthEnd);
    EXPECT_EQ(at(4, 4).roadPiece(), tiles::kBridgeSouthEnd);
    EXPECT_EQ(at(4, 5).roadPiece(), 26);
    EXPECT_EQ(at(0, 4).roadPiece(), 13);

    // A one-square north-south bridge gets its south end; an east-west
    // straight on land at x + y odd keeps piece 1, a north-south one at
    // x + y even shows 31.
    fill(kGrass);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) at(x, y).marks = 0;
    for (int y = 1; y < 4; ++y) road(1, y);
    at(1, 2).setTerrain(kWater);
    for (int x = 3; x < 6; ++x) road(x, 5);
    for (int y = 0; y < 3; ++y) road(3, y);
    for (int x = 0; x < 2; ++x) road(x, 0);
    at(0, 0).setTerrain(kWater);
    at(1, 0).setTerrain(kWater);
    rechoose();
    EXPECT_EQ(at(1, 2).roadPiece(), tiles::kBridgeSouthEnd);
    EXPECT_EQ(at(4, 5).roadPiece(), tiles::kRoadEastWest);
    EXPECT_EQ(at(3, 1).roadPiece(), tiles::kRoadNorthSouthAlt) << "x + y even";
    EXPECT_EQ(at(0, 0).roadPiece(), 25) << "a dead end: no straight";
}

TEST_F(TileGraphicsTest, RectangleIsClippedAndAMissingTerrainSetChangesNothing) {
    fill(kGrass);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) at(x, y).setPiece(5);
    reChooseTileGraphics(-2, -1, 4, 3);  // (0, 0) to (1, 1)
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            bool inside = x < 2 && y < 2;
            EXPECT_EQ(at(x, y).piece() != 5, inside && tiles::kPlainVariant[(3 * x + 17 * y) % 96] != 5)
                << x << "," << y;
        }
    reChooseTileGraphics(4, 4, 100, 100);  // cut to the map
    EXPECT_EQ(at(5, 5).piece(), tiles::kPlainVariant[(15 + 85) % 96]);

    std::filesystem::remove("TERRAIN/DATA/WOOD.TER");
    at(0, 0).setPiece(5);
    rechoose();
    EXPECT_EQ(at(0, 0).piece(), 5);
}

TEST_F(TileGraphicsTest, DiagonalRoadsReplaceStaircasesAndCorners) {
    // A staircase down to the south-east from (0, 0), and a corner from
    // an east-west straight into a north-south one at (3, 4).
    struct Square {
        int x, y, piece, diagonal;
    };
    const Square squares[] = {
        {0, 0, 30, 0}, {1, 0, 9, 1}, {1, 1, 16, 2}, {2, 1, 9, 3}, {2, 2, 16, 4},
        {3, 4, 1, 23}, {4, 4, 9, 24}, {4, 5, 31, 25},
    };
    for (const Square& s : squares) road(s.x, s.y, s.piece);
    road(5, 0, 1);  // a straight alone stays
    markDiagonalRoads();
    for (const Square& s : squares) {
        EXPECT_EQ(at(s.x, s.y).roadSet(), 1) << s.x << "," << s.y;
        EXPECT_EQ(at(s.x, s.y).roadPiece(), s.diagonal) << s.x << "," << s.y;
    }
    EXPECT_EQ(at(5, 0).roadSet(), 0);
    EXPECT_EQ(at(5, 0).roadPiece(), 1);
}

TEST_F(TileGraphicsTest, DiagonalRoadsNeedTheWholeShapeOnTheMapAndTheDiagonalSet) {
    // A staircase down from (2, 3) whose closing straight would lie at
    // (4, 6), below the map.
    const int cut[][3] = {{2, 3, 9}, {2, 4, 16}, {3, 4, 9}, {3, 5, 16}};
    for (const auto& s : cut) road(s[0], s[1], s[2]);
    // A whole corner at (0, 0), marked only while the diagonal set is named.
    const int corner[][3] = {{0, 0, 1}, {1, 0, 9}, {1, 1, 2}};
    for (const auto& s : corner) road(s[0], s[1], s[2]);
    header_.secondName[1][0] = 0;
    ASSERT_TRUE(writeTerrainHeader(header_));
    markDiagonalRoads();
    for (const auto& s : corner) EXPECT_EQ(at(s[0], s[1]).roadSet(), 0);

    rec::setName(header_.secondName[1], "DIAG");
    ASSERT_TRUE(writeTerrainHeader(header_));
    markDiagonalRoads();
    for (const auto& s : cut) {
        EXPECT_EQ(at(s[0], s[1]).roadSet(), 0);
        EXPECT_EQ(at(s[0], s[1]).roadPiece(), s[2]);
    }
    EXPECT_EQ(at(0, 0).roadSet(), 1);
    EXPECT_EQ(at(1, 1).roadPiece(), 25);
}

}  // namespace
