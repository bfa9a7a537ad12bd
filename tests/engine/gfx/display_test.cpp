// The display: locking, presents fed from writes and from the idle step, and
// the display steps of engine open.
#include <gtest/gtest.h>

#include "engine/core/media_record.h"
#include "engine/tavr.h"
#include "tests/engine/gfx/gfx_support.h"

namespace {

using gfxtest::Chunk;

class Display : public gfxtest::GfxTest {
protected:
    plat::HeadlessPresenter& presenter() { return plat::headless()->headlessPresenter(); }
};

TEST_F(Display, LocksOnlyRectanglesOnTheScreen) {
    int32_t pitch = 0;
    xRect inside{2, 3, 10, 8}, across{60, 0, 70, 8}, empty{5, 5, 5, 9};
    uint8_t* whole = xDisplay.xLock(&pitch, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(pitch, 64);
    EXPECT_EQ(xDisplay.xLock(&pitch, &inside), whole + 3 * 64 + 2);
    EXPECT_EQ(xDisplay.xLock(&pitch, &across), nullptr);
    EXPECT_EQ(xDisplay.xLock(&pitch, &empty), nullptr);
    EXPECT_EQ(xDisplay.xUnlock(), 0);
    EXPECT_FALSE(xDisplay.xOpen(0, 10));
    EXPECT_FALSE(xDisplay.xIsOpen());
    EXPECT_EQ(xDisplay.xLock(&pitch, nullptr), nullptr);
}

TEST_F(Display, PresentsAreRateLimitedAndFedByTheIdleStep) {
    uint64_t start = presenter().presentCount();
    xFillRect(0, 0, 4, 4, 7);
    EXPECT_EQ(presenter().presentCount(), start + 1) << "the first write shows at once";
    xFillRect(4, 0, 4, 4, 8);
    xFillRect(8, 0, 4, 4, 9);
    EXPECT_EQ(presenter().presentCount(), start + 1) << "a burst of writes waits for the next due present";
    EXPECT_EQ(presenter().frame()[4], 0);
    // A wait pumps: its idle step shows the frame once the interval passed.
    for (int i = 0; i < 20; ++i) xPumpMessage(0);
    EXPECT_EQ(presenter().presentCount(), start + 2);
    EXPECT_EQ(presenter().frame()[4], 8);
    EXPECT_EQ(presenter().frame()[8], 9);
    for (int i = 0; i < 40; ++i) xPumpMessage(0);
    EXPECT_EQ(presenter().presentCount(), start + 2) << "nothing new, nothing shown";
    // Palette changes are shown too.
    uint8_t rgb[3] = {10, 20, 30};
    xPalette.xSetEntries(100, 1, rgb);
    for (int i = 0; i < 20; ++i) xPumpMessage(0);
    EXPECT_EQ(presenter().palette()[100].g, 80);
}

TEST_F(Display, EngineOpenBringsUpTheDisplayObjects) {
    xCloseGraphics();
    ASSERT_TRUE(host().openWindow(64, 48, "t"));
    xScreenIniWidth = 64;
    xScreenIniHeight = 48;
    testenv::writeFile("T.PAL", gfxtest::paletteFile());
    EXPECT_EQ(xTavr.xOpen(nullptr, nullptr, "t", 5, nullptr, nullptr, "MISSING.PAL", nullptr), 5);
    ASSERT_NE(xAnimCursor, nullptr) << "step 4 came before the palette";
    EXPECT_FALSE(xAnimCursor->xThreadRunning()) << "virtual time: the idle step drives the cursor";

    // A resource file with a font table but no bitmap list fails at step 9.
    Chunk fonts{xRES_FONTS, 0, sizeof(xFontRecord), {}};
    fonts.add(gfxtest::fontRecord(0, "", 0));
    fonts.add(gfxtest::fontRecord(1, "Arial", 12));
    openRes({fonts});
    EXPECT_EQ(xTavr.xOpen(nullptr, nullptr, "t", 5, nullptr, nullptr, "T.PAL", nullptr), 9);

    xCloseGraphics();
    Chunk bitmaps{xRES_BITMAPS, 0, sizeof(xBitmapRecord), {}};
    bitmaps.add(gfxtest::bmapRecord(0, ""));
    bitmaps.add(gfxtest::bmapRecord(4, "None", 0, 1, 8, 8));
    Chunk frames{xRES_FRAMES, 0, sizeof(xFrameRecord), {}};
    frames.add(gfxtest::frameRecord(0, 0, 0, 0, 0, 0));
    frames.add(gfxtest::frameRecord(9, 4, 0, 0, 8, 8));
    openRes({fonts, bitmaps, frames});
    EXPECT_EQ(xTavr.xOpen(nullptr, nullptr, "t", 5, nullptr, nullptr, "T.PAL", nullptr), 10) << "no media list";
    xCloseGraphics();
    Chunk media{xRES_MEDIA, 0, sizeof(xMediaRecord), {}};
    media.add(xMediaRecord{});
    openRes({fonts, bitmaps, media, frames});
    ASSERT_EQ(xTavr.xOpen(nullptr, nullptr, "t", 5, nullptr, nullptr, "T.PAL", nullptr), 0);
    EXPECT_TRUE(xDisplay.xIsOpen());
    EXPECT_EQ(xDisplay.width, 64);
    EXPECT_EQ(xDisplay.palette[20].r, (20 * 7) % 64 * 4);
    EXPECT_GE(xFontList.xIndexOf(1), 0);
    ASSERT_NE(xBmapList.xFind(4), nullptr);
    EXPECT_TRUE(xBmapList.xFind(4)->loaded);
    EXPECT_NE(xFrameTable.xFind(9), nullptr);

    // Without a palette file every programs' colour is black.
    xCloseGraphics();
    xResFile.xClose();
    ASSERT_EQ(xTavr.xOpenDefault(), 0);
    EXPECT_EQ(xDisplay.palette[100].r + xDisplay.palette[100].g + xDisplay.palette[100].b, 0);
    EXPECT_EQ(xDisplay.palette[11].r, 255);
    xScreenIniWidth = 640;
    xScreenIniHeight = 480;
}

}  // namespace
