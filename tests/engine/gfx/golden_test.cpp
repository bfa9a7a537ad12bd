// The test card: every kind of drawing on one screen, compared as palette
// indices with a stored picture (tests/engine/golden/). Run with
// THN3_UPDATE_GOLDEN=1 to write the picture anew after a deliberate change;
// on a mismatch the picture drawn is left in /tmp/thn3-golden/ to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/engine/gfx/gfx_support.h"

namespace {

using gfxtest::Chunk;
using gfxtest::frameRecord;
using gfxtest::pixelsOf;

class Golden : public gfxtest::GfxTest {
protected:
    int screenWidth() const override { return 320; }
    int screenHeight() const override { return 200; }

    void compare(const std::string& name, const plat::HeadlessPresenter& shown) {
        const char* src = std::getenv("THN3_SOURCE_DIR");
        ASSERT_NE(src, nullptr) << "THN3_SOURCE_DIR names the source tree";
        std::string golden = std::string(src) + "/tests/engine/gfx/golden/" + name + ".bmp";
        if (const char* update = std::getenv("THN3_UPDATE_GOLDEN"); update && *update == '1') {
            ASSERT_TRUE(shown.writeBmp(golden));
            GTEST_SKIP() << "wrote " << golden;
        }
        std::string bytes = testenv::readFile(golden);
        xPicture want;
        ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), want), 0)
            << "no golden picture at " << golden << " (THN3_UPDATE_GOLDEN=1 writes it)";
        std::vector<uint8_t> got = shown.composited();
        ASSERT_EQ(want.width, shown.width());
        ASSERT_EQ(want.height, shown.height());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want.pixels[i] && differ++ == 0) first = i;
        if (differ) {
            std::filesystem::create_directories("/tmp/thn3-golden");
            std::string actual = "/tmp/thn3-golden/" + name + ".actual.bmp";
            shown.writeBmp(actual);
            ADD_FAILURE() << differ << " pixels differ from " << golden << ", the first at ("
                          << first % size_t(want.width) << ", " << first / size_t(want.width) << "); drawn: " << actual;
        }
    }
};

TEST_F(Golden, TestCard) {
    testenv::writeFile("CARD.PAL", gfxtest::paletteFile());
    ASSERT_EQ(xPalette.xLoad("CARD.PAL", 0), 0);

    // Pictures: a tile from a BMP, a sprite keyed around a disc, a strip from a PCX.
    addPicture(1, "TILE", pixelsOf(32, 32, [](int x, int y) { return x == y ? 200 : 20 + (x / 4) * 8 + y / 8; }), 32, 32);
    addPicture(2, "SPRITE", pixelsOf(24, 24, [](int x, int y) {
                   int dx = x - 12, dy = y - 12;
                   return dx * dx + dy * dy < 100 ? 60 + (x + y) / 6 : 11;
               }), 24, 24, 1);
    testenv::writeFile("STRIP.PCX", gfxtest::pcxFile(pixelsOf(48, 12, [](int x, int y) { return 100 + x / 12 * 10 + (y > 5); }), 48, 12));
    xcBmap strip;
    strip.xSet(3, "STRIP", 0, 0, 0, 0, 0);
    xBmapList.xAddBmap(strip);

    xFillRect(0, 0, 320, 200, 10);
    // Blits: opaque, keyed over stripes, clipped at three edges.
    xBlitScrBmap(1, 0, 0, -1, -1, 4, 4);
    for (int i = 0; i < 8; ++i) xFillRect(40 + i * 4, 4, 2, 28, 140 + i);
    xTransBmap(2, 0, 0, -1, -1, 44, 6);
    xBlitScrBmap(1, 0, 0, -1, -1, -16, 180);
    xBlitScrBmap(1, 0, 0, -1, -1, 300, -10);
    xBlitScrBmap(3, 0, 0, -1, -1, 76, 4);
    xBlitScrBmap(3, 12, 0, 24, 6, 76, 20);

    // Remaps: a shadow strip, a dimmed square, a sprite cast as a shadow
    // and one drawn through the shadow table.
    xFillRect(130, 4, 60, 40, 90);
    xShadowRect(130, 36, 60, 8);
    xDimRect(170, 4, 20, 20);
    xCastShadow(2, 0, 0, 24, 24, 0, 136, 8);
    xShadowBlitScr(2, 0, 0, 24, 24, 160, 14);

    // Primitives: a star of lines in every octant, outline, bevel, fill, pixels.
    for (int a = 0; a < 16; ++a) {
        static const int dx[16] = {20, 18, 14, 8, 0, -8, -14, -18, -20, -18, -14, -8, 0, 8, 14, 18};
        xDrawLine(220, 24, 220 + dx[a], 24 + dx[(a + 12) % 16], 150 + a);
    }
    xDrawRect(246, 4, 30, 20, 30);
    xDrawBevel(282, 4, 30, 20, 40, 41);
    xFillRect(284, 6, 26, 16, 42);
    xSetDrawColour(43);
    xDrawLineDefault(0, 246, 28, 311, 28);
    for (int i = 0; i < 10; ++i) xPutPixel(250 + i * 6, 32, 44 + i);

    // Text: every style, left, centred and right, and a second size.
    ASSERT_EQ(xFontList.xAddFont(1, "Arial", 14), 0);
    ASSERT_EQ(xFontList.xAddFont(2, "Times New Roman", 20), 0);
    const int16_t styles[4] = {xTEXT_PLAIN, xTEXT_SHADOW, xTEXT_SHADOW_UP, xTEXT_OUTLINE};
    for (int s = 0; s < 4; ++s) {
        xSetFont(1, 15, 16, 17, styles[s]);
        int y = 50 + s * 18;
        xDrawText(6, y, "Left aligned");
        xDrawTextCentred(160, y, "Centred \x80\xe9");
        xDrawTextRight(314, y, "Right aligned");
    }
    xSetFont(2, 18, 0, 0, xTEXT_PLAIN);
    xDrawText(6, 124, "Size 20 Ag");

    // Image frames: plain, keyed, and one the screen paints itself.
    Chunk frames{xRES_FRAMES, 0, sizeof(xFrameRecord), {}};
    frames.add(frameRecord(0, 0, 0, 0, 0, 0));
    frames.add(frameRecord(50, 1, 8, 8, 16, 16));
    frames.add(frameRecord(51, 2, 0, 0, 24, 24, 1));
    frames.add(frameRecord(52, 0, 0, 0, 0, 0, 0, 1));
    openRes({frames});
    ASSERT_EQ(xFrameTable.xInit(), 0);
    xSetScreenDrawHook([](int32_t id, int32_t x, int32_t y, int32_t) { xFillRect(x, y, 10, 10, uint8_t(id)); });
    xFillRect(120, 150, 80, 40, 130);
    xDrawImageFrame(50, 124, 154);
    xDrawImageFrame(51, 146, 154);
    xDrawImageFrame(52, 176, 154);
    // The same frames through a screen origin.
    xSetScreenOriginHook([](int32_t* x, int32_t* y) {
        *x = 200;
        *y = 150;
    });
    xDrawImageFrame(50, 4, 4);
    xSetScreenOriginHook(nullptr);

    // The cursor on top, its keyed corner showing what lies below.
    addPicture(133, "CURSORS", pixelsOf(8, 8, [](int x, int y) { return x + y < 4 ? 11 : (x == y ? 15 : 250); }), 8, 8);
    xAnimCursor = new xcAnimCursor(4);
    ASSERT_EQ(xAnimCursor->xCreateType(1, 133, 8, 8, 0, 0, 1, 0, 0, 0), 0);
    xAnimCursor->xSetType(1);  // the pointer is at (0, 0)
    xDisplay.xPresent();
    compare("test_card", plat::headless()->headlessPresenter());

    // The screenshot is the frame without the cursor.
    ASSERT_EQ(xSaveScreenShot(), 0);
    std::string shot = testenv::readFile("SCR_0000.BMP");
    xPicture pic;
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(shot.data()), shot.size(), pic), 0);
    EXPECT_EQ(pic.pixels, std::vector<uint8_t>(xDisplay.xPixels(), xDisplay.xPixels() + 320 * 200));
}

}  // namespace
