// The message line's look-only phrase on the engine's bitmaps: only the
// figure colours of loaded keyed bitmaps move, each to the palette entry
// nearest its colour half way to grey.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/bmap.h"
#include "engine/gfx/palette.h"
#include "game/screens/picture_fade.h"
#include "tests/engine/gfx/gfx_support.h"

namespace {

class PictureFade : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // A grey ramp, a pure red figure colour (40) and the dull red (200)
        // that red half way to its grey comes nearest to.
        for (int i = 0; i < 256; ++i) std::memset(xPalette.colours[i], i / 4, 3);
        const uint8_t red[3] = {63, 0, 0}, dull[3] = {40, 10, 10};
        std::memcpy(xPalette.colours[40], red, 3);
        std::memcpy(xPalette.colours[200], dull, 3);
    }

    // A loaded 4 x 1 bitmap holding `px`.
    xcBmap* bitmap(int32_t id, bool keyed, const uint8_t (&px)[4]) {
        xcBmap* b = addBlank(id, 4, 1);
        b->keyed = keyed ? 1 : 0;
        EXPECT_EQ(xLoadBmap(id), 1);
        b = xBmapList.xFind(id);
        std::memcpy(b->surface, px, 4);
        return b;
    }
};

TEST_F(PictureFade, OnlyTheFigureColoursOfKeyedBitmapsMoveTowardsGrey) {
    uint8_t table[256];
    buildFadeTable(table);
    EXPECT_EQ(table[40], 200);
    for (int c : {0, 11, 31, 48, 145, 160, 200, 255}) EXPECT_EQ(table[c], c) << c;

    const uint8_t px[4] = {40, 48, 11, 200};
    bitmap(9901, true, px);
    bitmap(9902, false, px);
    fadePictureColours();
    const uint8_t* keyed = xBmapList.xFind(9901)->surface;
    const uint8_t* plain = xBmapList.xFind(9902)->surface;
    EXPECT_EQ(keyed[0], 200);
    EXPECT_EQ(keyed[1], 48);
    EXPECT_EQ(keyed[2], 11) << "the colour key stays";
    EXPECT_EQ(plain[0], 40) << "an unkeyed bitmap keeps its colours";
}

}  // namespace
