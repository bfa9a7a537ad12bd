// Bitmaps: loading from BMP or PCX, blank surfaces, groups, the bitmap list
// from the resource file, blits with clipping and the colour key, saving and
// the screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/engine/gfx/gfx_support.h"

namespace {

using gfxtest::bmapRecord;
using gfxtest::Chunk;
using gfxtest::pixelsOf;

class Bitmaps : public gfxtest::GfxTest {};

TEST_F(Bitmaps, LoadsBmpFirstThenPcxElseReportsMissing) {
    // Only the PCX exists at first, so the BMP has to be found missing before this one is read.
    // The pixel value is 20 plus the column, which makes column 3 read as 23.
    testenv::writeFile("PICTS/ONE.PCX", gfxtest::pcxFile(pixelsOf(4, 3, [](int x, int) { return 20 + x; }), 4, 3));
    xcBmap b;
    b.xSet(1, "PICTS\\one", 0, 0, 0, 0, 0);
    ASSERT_EQ(b.xLoad(0), 0);
    EXPECT_EQ(b.width, 4);
    EXPECT_EQ(b.surface[3], 23);
    b.xUnload();
    EXPECT_EQ(b.width, 0) << "a file bitmap forgets its size";

    // Both files are there now. The unload above is needed, since a bitmap that is still loaded
    // would not show which file a new load picks.
    testenv::writeFile("PICTS/ONE.BMP", gfxtest::bmpFile(pixelsOf(2, 2, [](int, int) { return 99; }), 2, 2));
    ASSERT_EQ(b.xLoad(0), 0);
    EXPECT_EQ(b.width, 2) << "the BMP wins over the PCX";
    b.xUnload();

    // This file begins like a BMP but cannot be decoded, which gives a different error from a name
    // with no picture.
    testenv::writeFile("BAD.BMP", "BM not a picture");
    xcBmap bad, none, escape;
    bad.xSet(2, "BAD", 0, 0, 0, 0, 0);
    none.xSet(3, "NOWHERE", 0, 0, 0, 0, 0);
    escape.xSet(4, "..\\ONE", 0, 0, 0, 0, 0);
    EXPECT_EQ(bad.xLoad(0), xk_ERROR_PICTINVALID);
    EXPECT_EQ(none.xLoad(0), xk_ERROR_PICTMISSING);
    EXPECT_EQ(escape.xLoad(0), xk_ERROR_PICTMISSING) << "names never leave their folder";
    EXPECT_FALSE(bad.loaded);
}

TEST_F(Bitmaps, BlankBitmapsInAnyCaseKeepTheirSize) {
    // An empty name or "None" in any case means a blank surface with no file. Its size comes from
    // xSet alone, so it has to outlast an unload, unlike the size of a file bitmap.
    for (const char* name : {"None", "none", "NONE", ""}) {
        xcBmap b;
        b.xSet(1, name, 0, 0, 7, 5, 0);
        ASSERT_EQ(b.xLoad(0), 0) << name;
        EXPECT_EQ(b.surface[34], 0);
        b.xUnload();
        EXPECT_EQ(b.width, 7) << name;
        EXPECT_EQ(b.height, 5) << name;
    }
    // Creating a bitmap without width raises no error yet; the failure comes when the load needs a
    // surface.
    xcBmap zero;
    zero.xCreateBlank(0, 4);
    EXPECT_EQ(zero.xLoad(0), xk_ERROR_SURFACE);
}

TEST_F(Bitmaps, LoadingAGroupMemberUnloadsTheOther) {
    xcBmap a, b, other;
    // The last argument is the group: the first two bitmaps share group 3 and the third is in
    // group 4.
    a.xSet(1, "None", 0, 0, 2, 2, 3);
    b.xSet(2, "None", 0, 0, 2, 2, 3);
    other.xSet(3, "None", 0, 0, 2, 2, 4);
    // The checks go through the returned pointers because the list's own entries are what
    // xLoadBmap changes, not the local objects.
    xcBmap* pa = xBmapList.xAddBmap(a);
    xcBmap* pb = xBmapList.xAddBmap(b);
    xcBmap* po = xBmapList.xAddBmap(other);
    ASSERT_EQ(xLoadBmap(1), 1);
    ASSERT_EQ(xLoadBmap(3), 1);
    // Loading id 2 pushes out id 1 of the same group and leaves group 4 alone.
    ASSERT_EQ(xLoadBmap(2), 1);
    EXPECT_FALSE(pa->loaded);
    EXPECT_TRUE(pb->loaded);
    EXPECT_TRUE(po->loaded);
}

TEST_F(Bitmaps, ListComesFromTheResourceFile) {
    testenv::writeFile("PRE.BMP", gfxtest::bmpFile(pixelsOf(3, 3, [](int, int) { return 5; }), 3, 3));
    Chunk c{xRES_BITMAPS, 0, sizeof(xBitmapRecord), {}};
    c.add(bmapRecord(999, "ignored"));  // record 0 is not used
    c.add(bmapRecord(10, "PRE", 1, 1));
    c.add(bmapRecord(11, "None", 0, 0, 16, 8));
    openRes({c});
    ASSERT_EQ(xBmapList.xInit(), 0);
    // Three records were written, but record 0 is skipped.
    EXPECT_EQ(xBmapList.xCount(), 2);
    EXPECT_EQ(xBmapList.xFind(999), nullptr);
    ASSERT_NE(xBmapList.xFind(10), nullptr);
    EXPECT_TRUE(xBmapList.xFind(10)->loaded) << "preloaded";
    EXPECT_TRUE(xBmapList.xFind(10)->keyed);
    EXPECT_FALSE(xBmapList.xFind(11)->loaded);
    // The size is known from the record before anything is loaded.
    EXPECT_EQ(xBmapList.xFind(11)->width, 16);
}

TEST_F(Bitmaps, BadBitmapTablesAreRefused) {
    // A resource file without the bitmap chunk has its own error code; a chunk with unusable
    // records gives another.
    openRes({});
    EXPECT_EQ(xBmapList.xInit(), xk_ERROR_NOBMAPTABLE);

    // The chunk declares records of 20 bytes instead of the size of xBitmapRecord.
    Chunk shortRecords{xRES_BITMAPS, 0, 20, {}};
    shortRecords.add(bmapRecord(0, ""));
    shortRecords.add(bmapRecord(1, "A"));
    openRes({shortRecords});
    EXPECT_EQ(xBmapList.xInit(), xk_ERROR_BMAPNOTFOUND);

    Chunk unterminated{xRES_BITMAPS, 0, sizeof(xBitmapRecord), {}};
    auto r = bmapRecord(1, "A");
    // Fills the whole name field, leaving no zero to end it; read as a string, the name would run
    // on past the field.
    std::memset(r.fileName, 'A', sizeof r.fileName);
    unterminated.add(bmapRecord(0, ""));
    unterminated.add(r);
    openRes({unterminated});
    xBmapList.xReset();
    EXPECT_EQ(xBmapList.xInit(), xk_ERROR_BMAPNOTFOUND);
}

TEST_F(Bitmaps, ScreenBlitsClipToTheScreen) {
    // 50 x 50 picture whose pixel tells its position: at (-10, -10) the
    // screen shows its lower-right 40 x 40 part from (0, 0).
    xcBmap* b = addPicture(1, "P", pixelsOf(50, 50, [](int x, int y) { return (x + y * 3) % 200 + 20; }), 50, 50);
    // A size of -1 by -1 takes the whole bitmap. Screen pixel (0, 0) shows source pixel (10, 10),
    // which is 10 + 30 + 20 = 60.
    ASSERT_EQ(xBlitScr(b, 0, 0, -1, -1, -10, -10), 0);
    EXPECT_EQ(screenAt(0, 0), (10 + 10 * 3) % 200 + 20);
    EXPECT_EQ(screenAt(39, 39), (49 + 49 * 3) % 200 + 20);
    EXPECT_EQ(screenAt(40, 0), 0);
    // Past the right and bottom edges the source is cut.
    ASSERT_EQ(xBlitScrAbs(b, 0, 0, 50, 50, 60, 44), 0);
    // The screen is 64 x 48, so only 4 x 4 pixels fit at (60, 44), and the corner shows source
    // pixel (3, 3).
    EXPECT_EQ(screenAt(63, 47), (3 + 3 * 3) % 200 + 20);
    // Wholly off screen, or a source beyond the picture: nothing.
    EXPECT_NE(xBlitScrAbs(b, 0, 0, 10, 10, 64, 0), 0);
    // Columns 45 to 54 reach past the 50 of the picture. Such a source is refused whole instead of
    // being cut.
    EXPECT_NE(xBlitScrAbs(b, 45, 0, 10, 10, 0, 0), 0);
}

TEST_F(Bitmaps, ScreenPositionsAreLocalToTheCurrentScreen) {
    xSetScreenOriginHook([](int32_t* x, int32_t* y) {
        *x = 20;
        *y = 10;
    });
    xcBmap* b = addPicture(1, "P", pixelsOf(4, 4, [](int, int) { return 77; }), 4, 4);
    xBlitScrBmap(1, 0, 0, -1, -1, 1, 2);
    // The hook's origin (20, 10) is added to the local position (1, 2).
    EXPECT_EQ(screenAt(21, 12), 77);
    EXPECT_EQ(screenAt(20, 12), 0);
    (void)b;
}

TEST_F(Bitmaps, KeyedBlitsLeaveOutColourEleven) {
    auto px = pixelsOf(4, 1, [](int x, int) { return x % 2 ? 11 : 50; });
    xcBmap* src = addPicture(1, "K", px, 4, 1, /*keyed=*/1);
    xcBmap* dst = addBlank(2, 4, 1);
    // The ground of 30 shows through wherever the keyed blit skips a pixel, so the row of 50, 11,
    // 50, 11 lands as 50, 30, 50, 30.
    xFillRectIn(2, 0, 0, 4, 1, 30);
    xTransBmapToBmap(1, 0, 0, -1, -1, 2, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(dst->surface, dst->surface + 4), (std::vector<uint8_t>{50, 30, 50, 30}));
    xBlitBmap(1, 0, 0, -1, -1, 2, 0, 0);
    EXPECT_EQ(dst->surface[1], 11) << "an opaque blit copies the key too";
    xTransBmap(1, 0, 0, -1, -1, 0, 0);
    EXPECT_EQ(screenAt(0, 0), 50);
    EXPECT_EQ(screenAt(1, 0), 0);
    // Bitmap blits do not clip: a rectangle off either bitmap draws nothing.
    xFillRectIn(2, 0, 0, 4, 1, 30);
    // Four columns starting at 1 would need a fifth in the target, so the blit is refused and the
    // 30 stays.
    EXPECT_NE(xBlit(src, 0, 0, 4, 1, dst, 1, 0), 0);
    EXPECT_EQ(dst->surface[1], 30);
}

TEST_F(Bitmaps, SetFileMakesTheNextUseLoadTheNewPicture) {
    addPicture(1, "A", pixelsOf(2, 2, [](int, int) { return 1; }), 2, 2);
    testenv::writeFile("B.BMP", gfxtest::bmpFile(pixelsOf(3, 1, [](int, int) { return 2; }), 3, 1));
    ASSERT_EQ(xLoadBmap(1), 1);
    // Setting the file drops the loaded pixels but reads nothing yet. The blit by id further down
    // loads the new picture on demand, which is why the width becomes 3 only then.
    xSetBmapFile(1, "B", 0);
    xcBmap* b = xBmapList.xFind(1);
    EXPECT_FALSE(b->loaded);
    xBlitScrBmap(1, 0, 0, -1, -1, 0, 0);
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(screenAt(2, 0), 2);
    // What the bitmap holds: that file of that folder kind, while loaded.
    EXPECT_TRUE(xBmapHolds(1, "B", 0));
    EXPECT_FALSE(xBmapHolds(1, "A", 0));
    EXPECT_FALSE(xBmapHolds(1, "B", 1));
    EXPECT_FALSE(xBmapHolds(1, nullptr, 0));
    EXPECT_FALSE(xBmapHolds(77, "B", 0));
    xUnloadBmap(1);
    EXPECT_FALSE(xBmapHolds(1, "B", 0));
    // Drawing loads the bitmap again, so the checks below can tell that the unknown id left it
    // loaded.
    xBlitScrBmap(1, 0, 0, -1, -1, 0, 0);
    // An id not in the list changes no bitmap and adds none.
    xSetBmapFile(77, "C", 0);
    EXPECT_EQ(xBmapList.xFind(77), nullptr);
    EXPECT_TRUE(b->loaded);
    EXPECT_STREQ(b->fileName, "B");
}

TEST_F(Bitmaps, SavedBitmapsReadBackAsTheSameIndices) {
    // The values run from 0 to 239 without a repeat, so a flipped or shifted row cannot pass
    // unnoticed.
    auto px = pixelsOf(40, 6, [](int x, int y) { return x * 6 + y; });
    addPicture(1, "S", px, 40, 6);
    xSaveBmap(1, "ALL.BMP", -1, -1, -1, -1);
    xSaveBmap(1, "PART.BMP", 5, 1, 30, 4);
    // The smaller file has 14 + 40 bytes of headers and 1024 of palette, 1078 in all, before its
    // four rows of pixels.
    std::string all = testenv::readFile("ALL.BMP"), part = testenv::readFile("PART.BMP");
    xPicture back;
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(all.data()), all.size(), back), 0);
    EXPECT_EQ(back.pixels, px);
    // A 30-pixel-wide rectangle has rows of 32 bytes.
    EXPECT_EQ(part.size(), 1078u + 32 * 4);
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(part.data()), part.size(), back), 0);
    // The rectangle starts at column 5 of row 1, where the pixel is 5 * 6 + 1 = 31.
    EXPECT_EQ(back.pixels[0], px[1 * 40 + 5]);
    // A rectangle off the bitmap writes no file rather than a broken one.
    xSaveBmap(1, "OFF.BMP", 30, 0, 30, 4);
    EXPECT_FALSE(std::filesystem::exists("OFF.BMP"));
}

TEST_F(Bitmaps, ScreenshotTakesTheFirstFreeNumber) {
    xFillRect(0, 0, 64, 48, 42);
    xPutPixel(3, 4, 200);
    // Numbers 0 to 4 are used up by files that are not even pictures; a name that exists counts as
    // taken. The first shot then takes 5 and the next one 6.
    for (int n = 0; n < 5; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "SCR_%04d.BMP", n);
        testenv::writeFile(name, "taken");
    }
    ASSERT_EQ(xSaveScreenShot(), 5);
    std::string shot = testenv::readFile("SCR_0005.BMP");
    xPicture pic;
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(shot.data()), shot.size(), pic), 0);
    EXPECT_EQ(pic.width, 64);
    EXPECT_EQ(pic.height, 48);
    EXPECT_EQ(pic.pixels[4 * 64 + 3], 200);
    EXPECT_EQ(pic.pixels[0], 42);
    EXPECT_EQ(xSaveScreenShot(), 6);
}

// A picture of the program's own (the launcher's window) goes through the
// same writer: the first free number, its pixels and colours as given; a
// name that cannot be written gives -1 and leaves nothing behind.
TEST_F(Bitmaps, AGivenPictureIsWrittenAsAScreenshotWholeOrNotAtAll) {
    const uint8_t px[2 * 3] = {1, 2, 3, 4, 5, 6};
    uint8_t rgb[256][3] = {};
    rgb[5][0] = 250;
    // The arguments after the pixels are width, height and the length of a row in bytes.
    ASSERT_EQ(xSaveScreenShotOf(px, 3, 2, 3, rgb), 0);
    const std::string shot = testenv::readFile("SCR_0000.BMP");
    xPicture pic;
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(shot.data()), shot.size(), pic), 0);
    EXPECT_EQ(pic.width, 3);
    EXPECT_EQ(pic.height, 2);
    EXPECT_EQ(pic.pixels[4], 5);

    // A directory cannot be written as a file, so the save fails with -1 and does not move on to
    // number 2.
    std::filesystem::create_directory("SCR_0001.BMP");  // in the way of the next number
    // Counting the directory's entries before and after also catches a leftover under any other
    // name.
    const auto before = std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
    EXPECT_EQ(xSaveScreenShotOf(px, 3, 2, 3, rgb), -1);
    EXPECT_TRUE(std::filesystem::is_directory("SCR_0001.BMP"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), before)
        << "no part-written file";
}

TEST_F(Bitmaps, GrabCopiesTheScreenClippedToIt) {
    xFillRect(0, 0, 64, 48, 9);
    xFillRect(0, 0, 2, 2, 70);
    xcBmap* b = addBlank(1, 8, 8);
    ASSERT_EQ(b->xLoad(0), 0);
    // The rectangle begins two pixels off the screen each way, so screen pixel (0, 0) lands at (2,
    // 2) and the rows and columns before it keep their blank 0. Shifting the source without the
    // destination would put the 70 at (0, 0).
    b->xGrabScreen(-2, -2, 6, 6, 0, 0);  // the overshoot moves the destination
    EXPECT_EQ(b->surface[0], 0);
    EXPECT_EQ(b->surface[2 * 8 + 2], 70);
    EXPECT_EQ(b->surface[5 * 8 + 5], 9);
}

}  // namespace
