// The strategic pictures' renderer: the pixel blocks squares get, the shape
// masks and blend codes, the relief's shading and heights, TERRCOL.DAT's
// reader, and a render that leaves the shared dice alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/dice.h"
#include "game/map/strategic_render.h"
#include "game/map/terrain_colours.h"
#include "tests/game/scenario_test_env.h"

namespace {

using testenv::ScenarioFiles;

class StrategicRender : public ScenarioFiles {
protected:
    // A map of w x h squares of terrain 0.
    static void plainMap(int w, int h) {
        std::memset(gMapCells, 0, sizeof gMapCells);
        setMap(w, h, 7);
    }
    // Colours where terrain t is drawn whole in colour 20 + t.
    static TerrainColourFile flatColours() {
        TerrainColourFile f{};
        for (int t = 0; t < kTerrainColourTypes; ++t) f.terrain[t].slot[0] = int16_t(20 + t);
        return f;
    }
    struct Picture {
        std::vector<uint8_t> px;
        PixelCanvas canvas;
        Picture(int w, int h, uint8_t fill) : px(size_t(w) * size_t(h), fill), canvas{px.data(), w, w, h} {}
        int count(int colour) const { return int(std::count(px.begin(), px.end(), uint8_t(colour))); }
    };
};

TEST(PixelTiling, SpansTileThePictureExactly) {
    struct Case {
        int pixels, squares, emptySpans, base;
    } cases[] = {
        {100, 128, 28, 0},  // the small picture of the widest map
        {125, 160, 35, 0},  // and of the tallest
        {200, 100, 0, 2},   {250, 24, 0, 10}, {100, 24, 0, 4}, {7, 7, 0, 1}, {0, 5, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " pixels, " << c.squares << " squares");
        std::vector<PixelSpan> spans = tileSquares(c.pixels, c.squares);
        ASSERT_EQ(int(spans.size()), c.squares);
        int at = 0, empty = 0;
        for (const PixelSpan& s : spans) {
            EXPECT_EQ(s.start, at);
            EXPECT_TRUE(s.size == c.base || s.size == c.base + 1) << s.size;
            empty += s.size == 0;
            at += s.size;
        }
        EXPECT_EQ(at, c.pixels);
        EXPECT_EQ(empty, c.emptySpans);
    }
    EXPECT_TRUE(tileSquares(100, 0).empty());
}

TEST(ShapeMasks, TinyBlocksKeepTheirCornersCut) {
    struct Case {
        int dx, dy, bw, bh, family, code;
        bool belongs;
    } cases[] = {
        {0, 0, 1, 1, 0, 0, true},     // one pixel always belongs
        {0, 0, 2, 2, 0, 0, false},    // top-left cut off a 2 x 2 block
        {1, 0, 2, 2, 0, 0, true},     {0, 1, 2, 2, 0, 0, true}, {1, 1, 2, 2, 0, 0, true},
        {0, 0, 2, 2, 0, 1, true},     // a code without a corner
        {1, 1, 2, 2, 1, 17, false},   // features: bottom-right
        {0, 0, 2, 2, 1, 17, true},    {0, 0, 2, 2, 0, 17, true},  // 17 has no corner among terrain
        {2, 0, 3, 3, 2, 2, false},    // family 2, top-right
        {1, 0, 3, 3, 2, 2, false},    {0, 0, 3, 3, 2, 2, true},   {2, 1, 3, 3, 2, 2, false},
        {2, 2, 3, 3, 2, 2, true},     {0, 2, 3, 3, 2, 3, false},  // bottom-left
        {6, 6, 7, 7, 0, 18, false},   {0, 0, 7, 7, 0, 18, true},  {9, 9, 10, 10, 0, 18, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shapeBelongs(c.dx, c.dy, c.bw, c.bh, c.family, c.code), c.belongs)
            << "(" << c.dx << "," << c.dy << ") of " << c.bw << "x" << c.bh << " family " << c.family << " code "
            << c.code;
}

TEST(BlendPixels, EachCodeSplitsA4By4Block) {
    // On 4 x 4 the halves are 2: edge 1, own terrain 2, neighbour 3, 0 cut.
    struct Case {
        int code, dx, dy, result;
    } cases[] = {
        {0, 0, 0, 0},  {0, 3, 3, 1},  {0, 0, 3, 2},  {3, 3, 3, 1},  {1, 0, 3, 1},  {1, 0, 0, 2},  {4, 3, 3, 1},
        {2, 3, 0, 0},  {2, 0, 0, 2},  {2, 2, 2, 3},  {2, 3, 3, 3},  {2, 0, 3, 1},  {5, 0, 0, 2},  {6, 0, 3, 1},
        {6, 3, 3, 3},  {22, 3, 3, 3}, {7, 3, 3, 1},  {7, 0, 3, 3},  {7, 1, 3, 2},  {23, 1, 3, 2}, {8, 3, 0, 1},
        {8, 0, 0, 2},  {11, 0, 0, 2}, {10, 0, 0, 1}, {10, 3, 0, 3}, {13, 3, 0, 3}, {14, 0, 0, 1}, {14, 2, 2, 2},
        {14, 3, 0, 3}, {30, 3, 0, 3}, {15, 3, 0, 1}, {15, 0, 0, 2}, {31, 0, 0, 2}, {16, 0, 0, 2}, {16, 3, 0, 1},
        {16, 3, 3, 3}, {16, 0, 3, 0}, {19, 0, 3, 0}, {17, 0, 0, 1}, {17, 0, 3, 3}, {20, 0, 3, 3}, {18, 0, 0, 1},
        {18, 3, 3, 0}, {18, 2, 2, 3}, {21, 2, 2, 3}, {9, 2, 2, 1},  {12, 0, 3, 1}, {24, 3, 3, 1}, {29, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyBlendPixel(c.dx, c.dy, 4, 4, c.code), c.result)
            << "code " << c.code << " at (" << c.dx << "," << c.dy << ")";
}

TEST_F(StrategicRender, SlopeShadeFollowsTheHeightStep) {
    // Three squares in a row: side 3 of (0, 0) compares the average round
    // (0, 0) with the one round (1, 1), off the map, whose neighbours are all
    // three squares; with heights k, k, k + 3d the step is exactly d.
    plainMap(3, 1);
    struct Case {
        int step, level;
    } cases[] = {{-7, 0}, {-6, 0}, {-5, 1}, {-3, 1}, {-2, 2}, {-1, 2}, {0, 3},
                 {1, 4},  {2, 4},  {3, 5},  {5, 5},  {6, 6},  {7, 6}};
    for (const auto& c : cases) {
        TerrainHeights h;
        h.set(0, 0, 30);
        h.set(1, 0, 30);
        h.set(2, 0, 30 + 3 * c.step);
        EXPECT_EQ(getSlopeShade(h, 0, 0, 3), c.level) << "step " << c.step;
    }
}

TEST_F(StrategicRender, AverageCountsOnlySquaresOnTheMap) {
    plainMap(2, 2);
    TerrainHeights h;
    h.set(0, 0, 10);
    h.set(1, 0, 20);
    h.set(0, 1, 30);
    h.set(1, 1, 40);
    EXPECT_EQ(averageTerrainHeight(h, 0, 0, 4), 25);  // all four
    EXPECT_EQ(averageTerrainHeight(h, 1, 1, 0), 25);  // itself, west, north-west, north
    EXPECT_EQ(averageTerrainHeight(h, 0, 0, 1), 15);  // itself and east
    EXPECT_EQ(averageTerrainHeight(h, 5, 5, 4), 0);   // nothing on the map
}

TEST_F(StrategicRender, HeightsStayInRangeWhateverTheRelief) {
    plainMap(12, 10);
    struct Case {
        int threshold, roughness, low, high;
    } cases[] = {{250, 1, 200, 255}, {-300, 0, 0, 0}, {-300, 3, 0, 0}, {200, 4, 100, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        TerrainColourFile f = flatColours();
        f.terrain[0].drawingKind = 2;
        f.terrain[0].heightThreshold = int16_t(c.threshold);
        f.terrain[0].heightRoughness = int16_t(c.roughness);
        TerrainHeights h;
        RenderRandom rng(7);
        prepareTerrainHeights(h, f, rng);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                EXPECT_GE(h.at(x, y), c.low) << x << "," << y;
                EXPECT_LE(h.at(x, y), c.high) << x << "," << y;
            }
    }
}

TEST_F(StrategicRender, UndrawnSlotsKeepTheTemplatePixel) {
    plainMap(4, 4);
    struct Case {
        int kind, slot, expected;
    } cases[] = {
        {0, 9, 77},   // below 10: the template shows through
        {0, 10, 10},  {0, 200, 200}, {5, 3, 77}, {1, 0, 77},
        {2, 3, 3},    // relief draws every pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " slot " << c.slot);
        TerrainColourFile f{};
        f.terrain[0].drawingKind = uint8_t(c.kind);
        for (int16_t& s : f.terrain[0].slot) s = int16_t(c.slot);
        Picture p(8, 8, 77);
        renderStrategicPictures(f, &p.canvas, nullptr);
        EXPECT_EQ(p.count(c.expected), 64);
    }
}

TEST_F(StrategicRender, ZeroWidthColumnsAreNotRendered) {
    // 128 squares on 100 pixels: terrain 1 only on the 28 columns without a
    // pixel shows nowhere; on one column with a pixel, in exactly one.
    std::vector<PixelSpan> cols = tileSquares(100, 128);
    for (bool onEmpty : {true, false}) {
        plainMap(128, 1);
        int marked = 0;
        for (int x = 0; x < 128; ++x)
            if ((cols[size_t(x)].size == 0) == onEmpty && (onEmpty || marked == 0)) {
                mapCellAt(x, 0)->setTerrain(1);
                ++marked;
            }
        Picture p(100, 1, 0);
        renderStrategicPictures(flatColours(), &p.canvas, nullptr);
        EXPECT_EQ(p.count(21), onEmpty ? 0 : 1);
        EXPECT_EQ(p.count(20) + p.count(21), 100);
    }
}

TEST_F(StrategicRender, TheSameMapGivesTheSamePicturesAndTheDiceStay) {
    plainMap(20, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) mapCellAt(x, y)->setTerrain((x * 7 + y * 3) % 3);
    TerrainColourFile f = flatColours();
    f.terrain[1].drawingKind = 2;  // relief, shaded by rolled heights
    f.terrain[1].heightThreshold = 40;
    f.terrain[1].heightRoughness = 2;
    for (int k = 0; k < kTerrainColourSlots; ++k) f.terrain[1].slot[k] = int16_t(100 + k);
    f.terrain[2].drawingKind = 6;  // a rolled slot per pixel
    for (int k = 0; k < kTerrainColourSlots; ++k) f.terrain[2].slot[k] = int16_t(150 + k);
    xSetSeed(4321);
    DiceState before = xGetDiceState();
    Picture a(100, 125, 0), b(100, 125, 0);
    renderStrategicPictures(f, &a.canvas, nullptr);
    renderStrategicPictures(f, &b.canvas, nullptr);
    EXPECT_EQ(a.px, b.px);
    EXPECT_EQ(xGetDiceState().seed, before.seed);
    // Another map rolls otherwise.
    mapCellAt(0, 0)->setTerrain(2);
    Picture c(100, 125, 0);
    renderStrategicPictures(f, &c.canvas, nullptr);
    EXPECT_NE(a.px, c.px);
}

TEST_F(StrategicRender, CityMarkSitsAtTheCentreOfItsFourSquares) {
    plainMap(4, 4);
    g.nCity = 1;
    g.City[0].x = 1;
    g.City[0].y = 1;
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 2; ++x) mapCellAt(x, y)->setFeature(kFeatureCity);
    TerrainColourFile f = flatColours();
    f.cityColour = 99;
    Picture p(12, 12, 0);  // 3 x 3 pixels a square; the city's block is 3..8
    renderStrategicPictures(f, &p.canvas, nullptr);
    std::vector<int> marked;
    for (int i = 0; i < 144; ++i)
        if (p.px[size_t(i)] == 99) marked.push_back(i);
    // Rows 4-7, columns 4-7, less the four outer corners of that square.
    std::vector<int> want;
    for (int y = 4; y <= 7; ++y)
        for (int x = 4; x <= 7; ++x)
            if ((x == 4 || x == 7) && (y == 4 || y == 7)) continue;
            else want.push_back(y * 12 + x);
    EXPECT_EQ(marked, want);
}

TEST(TerrainColourFile, ReaderKeepsEveryValueInRange) {
    TerrainColourFile f{};
    f.featureColour = 33;
    f.terrain[0].drawingKind = 9;
    f.terrain[1].drawingKind = 8;
    f.terrain[2].pattern[5] = 7;
    f.terrain[2].pattern[6] = 6;
    f.overlay.drawingKind = 255;
    f.overlay.pattern[63] = 200;
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&f), reinterpret_cast<uint8_t*>(&f) + sizeof f);
    struct Case {
        size_t size;
        bool ok;
    } cases[] = {{sizeof f, true}, {sizeof f + 10, true}, {sizeof f - 1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> in = bytes;
        in.resize(c.size, 0);
        rec::RecordReader r;
        r.attach("TERRCOL.DAT", in);
        TerrainColourFile out{};
        out.featureColour = -5;
        ASSERT_EQ(readTerrainColours(r, out), c.ok);
        if (!c.ok) {
            EXPECT_EQ(out.featureColour, -5);  // untouched
            continue;
        }
        EXPECT_EQ(out.featureColour, 33);
        EXPECT_EQ(out.terrain[0].drawingKind, 0);
        EXPECT_EQ(out.terrain[1].drawingKind, 8);
        EXPECT_EQ(out.terrain[2].pattern[5], 0);
        EXPECT_EQ(out.terrain[2].pattern[6], 6);
        EXPECT_EQ(out.overlay.drawingKind, 0);
        EXPECT_EQ(out.overlay.pattern[63], 0);
    }
}

}  // namespace
