// Primitives on the screen and in bitmaps, and the colour remaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "tests/engine/gfx/gfx_support.h"

namespace {

class Primitives : public gfxtest::GfxTest {
protected:
    std::set<std::pair<int, int>> inked(uint8_t colour) const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < xDisplay.height; ++y)
            for (int x = 0; x < xDisplay.width; ++x)
                if (screenAt(x, y) == colour) out.insert({x, y});
        return out;
    }
    void clear() { xFillRect(0, 0, xDisplay.width, xDisplay.height, 0); }
};

TEST_F(Primitives, LinesAreSymmetricAndReachBothEnds) {
    // Every direction and slope from a centre point: a line plots
    // max(|dx|, |dy|) + 1 pixels, one per step of its long axis, and its
    // reverse plots the same pixels.
    const int cx = 32, cy = 24;
    for (int dx = -20; dx <= 20; dx += 3) {
        for (int dy = -20; dy <= 20; dy += 4) {
            clear();
            xDrawLine(cx, cy, cx + dx, cy + dy, 5);
            auto forward = inked(5);
            clear();
            xDrawLine(cx + dx, cy + dy, cx, cy, 5);
            auto backward = inked(5);
            SCOPED_TRACE(testing::Message() << "dx " << dx << " dy " << dy);
            EXPECT_EQ(forward, backward);
            EXPECT_EQ(int(forward.size()), std::max(std::abs(dx), std::abs(dy)) + 1);
            EXPECT_TRUE(forward.count({cx, cy}));
            EXPECT_TRUE(forward.count({cx + dx, cy + dy}));
        }
    }
    clear();
    xDrawLine(10, 0, 0, 3, 6);
    auto a = inked(6);
    EXPECT_EQ(a, (std::set<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1},
                                                  {8, 1}, {9, 0}, {10, 0}}));
}

TEST_F(Primitives, SmallestShapesAndShapesOffTheSurface) {
    xDrawLine(5, 5, 5, 5, 7);
    EXPECT_EQ(inked(7), (std::set<std::pair<int, int>>{{5, 5}}));
    xDrawRect(0, 0, 1, 1, 8);
    EXPECT_EQ(inked(8), (std::set<std::pair<int, int>>{{0, 0}}));
    // No clipping: what does not lie wholly on the screen draws nothing.
    xFillRect(60, 40, 10, 10, 9);
    xDrawLine(-1, 3, 10, 3, 9);
    xPutPixel(64, 0, 9);
    EXPECT_TRUE(inked(9).empty());
    // An outline partly off the screen keeps the sides that are on it.
    xDrawRect(60, 10, 10, 5, 12);
    EXPECT_TRUE(inked(12).count({60, 12}));
    EXPECT_FALSE(inked(12).count({63, 10}));
}

TEST_F(Primitives, BevelsOutlinesAndFillsInBitmaps) {
    xcBmap* b = addBlank(3, 6, 5);
    xDrawBevelIn(3, 0, 0, 6, 5, 1, 2);
    xFillRectIn(3, 1, 1, 4, 3, 4);
    xSetDrawColour(9);
    xDrawLineDefault(3, 1, 2, 4, 2);
    std::vector<uint8_t> got(b->surface, b->surface + 30);
    // Top and left first, then right and bottom over the two far corners.
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 1, 1, 1, 1, 2,  //
                                         1, 4, 4, 4, 4, 2,  //
                                         1, 9, 9, 9, 9, 2,  //
                                         1, 4, 4, 4, 4, 2,  //
                                         2, 2, 2, 2, 2, 2}));
    // No such bitmap: nothing is filled, on the screen or in another bitmap.
    const std::vector<uint8_t> screen = screenCopy();
    xFillRectIn(77, 0, 0, 1, 1, 3);
    EXPECT_EQ(screenCopy(), screen);
    EXPECT_EQ(std::vector<uint8_t>(b->surface, b->surface + 30), got);
    xFillRectCorners(2, 2, 3, 4);    // on the screen, inclusive corners
    EXPECT_EQ(inked(9).size(), 6u);
}

TEST_F(Primitives, RemapsGoThroughThePaletteTables) {
    testenv::writeFile("T.PAL", gfxtest::paletteFile());
    ASSERT_EQ(xPalette.xLoad("T.PAL", 0), 0);
    xFillRect(0, 0, 64, 48, 30);
    xShadowRect(0, 0, 4, 4);
    EXPECT_EQ(screenAt(3, 3), xPalette.shadowTable[30]);
    EXPECT_EQ(screenAt(4, 3), 30);
    xDimRect(10, 0, 2, 2);
    EXPECT_EQ(screenAt(10, 0), 31);

    // A shape with keyed pixels: the shadow blit writes table[source] where
    // the shape is; the cast shadow darkens what lies under it.
    addPicture(1, "SHAPE", gfxtest::pixelsOf(3, 1, [](int x, int) { return x == 1 ? 11 : 100; }), 3, 1);
    xShadowBlitScr(1, 0, 0, 3, 1, 20, 0);
    EXPECT_EQ(screenAt(20, 0), xPalette.shadowTable[100]);
    EXPECT_EQ(screenAt(21, 0), 30);
    xCastShadow(1, 0, 0, 3, 1, 0, 20, 1);
    EXPECT_EQ(screenAt(20, 1), xPalette.shadowTable[30]);
    EXPECT_EQ(screenAt(21, 1), 30);
    xcBmap* dst = addBlank(2, 3, 1);
    xRemapBlit(1, 0, 0, 3, 1, 2, 0, 0, 0, xPalette.dimTable);
    EXPECT_EQ(dst->surface[1], 12) << "without skipKey the key is remapped too";
    xDimBlit(1, 0, 0, 3, 1, 2, 0, 0);
    EXPECT_EQ(dst->surface[0], 101);
    // A source rectangle beyond the shape does nothing.
    xShadowBlitScr(1, 1, 0, 3, 1, 30, 0);
    EXPECT_EQ(screenAt(30, 0), 30);
}

}  // namespace
