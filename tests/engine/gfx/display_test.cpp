// The display: locking, presents fed from writes and from the idle step, and
// the display steps of engine open.
#include <gtest/gtest.h>

#include "engine/core/media_record.h"
#include "engine/tavr.h"
#include "tests/engine/gfx/gfx_support.h"

namespace {

using gfxtest::Chunk;

// These tests run on the fixture's default screen of 64 by 48, which is why pixel offsets are
// computed with a row of 64.
class Display : public gfxtest::GfxTest {
protected:
    plat::HeadlessPresenter& presenter() { return plat::headless()->headlessPresenter(); }
};

TEST_F(Display, LocksOnlyRectanglesOnTheScreen) {
    int32_t pitch = 0;
    // The fields are left, top, right and bottom. The second rectangle reaches column 70 on a
    // screen 64 wide, and the third has left equal to right and so no width.
    xRect inside{2, 3, 10, 8}, across{60, 0, 70, 8}, empty{5, 5, 5, 9};
    uint8_t* whole = xDisplay.xLock(&pitch, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(pitch, 64);
    // A locked rectangle gives the address of its top-left pixel within the same buffer, here 3 *
    // 64 + 2 = 194 bytes in, and the pitch stays that of the screen.
    EXPECT_EQ(xDisplay.xLock(&pitch, &inside), whole + 3 * 64 + 2);
    EXPECT_EQ(xDisplay.xLock(&pitch, &across), nullptr);
    EXPECT_EQ(xDisplay.xLock(&pitch, &empty), nullptr);
    EXPECT_EQ(xDisplay.xUnlock(), 0);
    // A size that cannot be opened also leaves the display closed, although it was open before the
    // call, and locks then give null.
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
    // Pixel 4 belongs to the second write. It is in the framebuffer already, but the presenter
    // still holds the frame from the first.
    EXPECT_EQ(presenter().frame()[4], 0);
    // A wait pumps: its idle step shows the frame once the interval passed.
    for (int i = 0; i < 20; ++i) xPumpMessage(0);
    // One present carries both waiting writes, so the count goes up by one and not by two.
    EXPECT_EQ(presenter().presentCount(), start + 2);
    EXPECT_EQ(presenter().frame()[4], 8);
    EXPECT_EQ(presenter().frame()[8], 9);
    for (int i = 0; i < 40; ++i) xPumpMessage(0);
    EXPECT_EQ(presenter().presentCount(), start + 2) << "nothing new, nothing shown";
    // Palette changes are shown too.
    uint8_t rgb[3] = {10, 20, 30};
    xPalette.xSetEntries(100, 1, rgb);
    for (int i = 0; i < 20; ++i) xPumpMessage(0);
    // Components are given as 0 to 63 and shown times four, so a green of 20 becomes 80.
    EXPECT_EQ(presenter().palette()[100].g, 80);
}

TEST_F(Display, EngineOpenBringsUpTheDisplayObjects) {
    // The fixture has brought the graphics up already; closing them lets xOpen run its steps from
    // the start.
    xCloseGraphics();
    ASSERT_TRUE(host().openWindow(64, 48, "t"));
    xScreenIniWidth = 64;
    xScreenIniHeight = 48;
    testenv::writeFile("T.PAL", gfxtest::paletteFile());
    // xOpen returns the number of the step that failed, or 0. The steps run in order, so a 5 also
    // tells that step 4 was done.
    EXPECT_EQ(xTavr.xOpen(nullptr, nullptr, "t", 5, nullptr, nullptr, "MISSING.PAL", nullptr), 5);
    ASSERT_NE(xAnimCursor, nullptr) << "step 4 came before the palette";
    EXPECT_FALSE(xAnimCursor->xThreadRunning()) << "virtual time: the idle step drives the cursor";

    // A resource file with a font table but no bitmap list fails at step 9.
    Chunk fonts{xRES_FONTS, 0, sizeof(xFontRecord), {}};
    // Record 0 of a font table is not used, so a blank one goes first and the real font is record
    // 1.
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
    // Fonts, bitmaps and frames are there now, so the open gets past step 9 and stops at the next
    // one.
    EXPECT_EQ(xTavr.xOpen(nullptr, nullptr, "t", 5, nullptr, nullptr, "T.PAL", nullptr), 10) << "no media list";
    xCloseGraphics();
    Chunk media{xRES_MEDIA, 0, sizeof(xMediaRecord), {}};
    // A single blank record is enough: the list has to exist, but needs no real entries.
    media.add(xMediaRecord{});
    openRes({fonts, bitmaps, media, frames});
    ASSERT_EQ(xTavr.xOpen(nullptr, nullptr, "t", 5, nullptr, nullptr, "T.PAL", nullptr), 0);
    EXPECT_TRUE(xDisplay.xIsOpen());
    EXPECT_EQ(xDisplay.width, 64);
    // The palette file's red for entry 20 is 140 % 64 = 12, which the display holds as 12 * 4 =
    // 48.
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
    // Entry 11 has full red even with no palette file, so not all of the palette is left black.
    EXPECT_EQ(xDisplay.palette[11].r, 255);
    // These globals outlive the test, so they are not left at the small size used here.
    xScreenIniWidth = 640;
    xScreenIniHeight = 480;
}

}  // namespace

namespace {

// What the next present sends after a sequence of writes: the rectangles the
// writes reported, clipped, with covered ones dropped and many merged.
class DisplayChanges : public gfxtest::GfxTest {
protected:
    plat::HeadlessPresenter& presenter() { return plat::headless()->headlessPresenter(); }
    // Writes the changes as left,top-right,bottom with right and bottom exclusive. When whole is
    // set the rectangles are not looked at.
    static std::string str(const plat::FrameChanges& c) {
        if (c.whole) return "whole";
        std::string s;
        for (int i = 0; i < c.count; ++i)
            s += (s.empty() ? "" : " ") + std::to_string(c.rects[i].left) + "," + std::to_string(c.rects[i].top) + "-" +
                 std::to_string(c.rects[i].right) + "," + std::to_string(c.rects[i].bottom);
        return s;
    }
    void SetUp() override {
        gfxtest::GfxTest::SetUp();
        xDisplay.xPresent();  // from a clean slate: nothing written yet
    }
};

TEST_F(DisplayChanges, WritesAreSentAsTheRectanglesTheyReport) {
    struct Write {
        int32_t x, y, w, h;
    };
    // Writes give a position and a size, the expected text gives edges: 2,3 with size 4 by 5 is
    // sent as 2,3-6,8. In the clipped case -5 + 10 leaves a right edge of 5, and 40 + 20 = 60 is
    // cut to 48. In the far case 2147483000 + 2000 is more than 32 signed bits hold, so adding in
    // that width would turn the right edge negative.
    struct Case {
        const char* what;
        std::vector<Write> writes;
        const char* sent;
    } cases[] = {
        {"nothing written", {}, ""},
        {"one write", {{2, 3, 4, 5}}, "2,3-6,8"},
        {"two apart", {{0, 0, 2, 2}, {10, 10, 3, 1}}, "0,0-2,2 10,10-13,11"},
        {"one inside another is dropped", {{0, 0, 10, 10}, {2, 2, 3, 3}}, "0,0-10,10"},
        {"one over another replaces it", {{2, 2, 3, 3}, {0, 0, 10, 10}}, "0,0-10,10"},
        {"clipped to the screen", {{-5, 40, 10, 20}}, "0,40-5,48"},
        {"off the screen or empty: nothing", {{64, 0, 5, 5}, {0, -9, 5, 9}, {3, 3, 0, 4}}, ""},
        {"far off the screen does not wrap onto it", {{2147483000, 0, 2000, 5}}, ""},
        {"the whole screen", {{1, 1, 2, 2}, {-1, -1, 70, 60}}, "whole"},
        {"tiles side by side join", {{0, 0, 4, 4}, {4, 0, 4, 4}}, "0,0-8,4"},
        {"rows of tiles join", {{0, 0, 4, 4}, {4, 0, 4, 4}, {0, 4, 4, 4}, {4, 4, 4, 4}}, "0,0-8,8"},
        {"one between two joins both", {{0, 2, 4, 4}, {8, 2, 4, 4}, {4, 2, 4, 4}}, "0,2-12,6"},
        {"overlapping, of the same height, join", {{0, 0, 6, 3}, {4, 0, 6, 3}}, "0,0-10,3"},
        {"of another height or apart they do not",
         {{0, 0, 4, 4}, {4, 0, 4, 5}, {0, 10, 4, 4}, {5, 10, 4, 4}},
         "0,0-4,4 4,0-8,5 0,10-4,14 5,10-9,14"},
        {"joined into the whole screen", {{0, 0, 64, 24}, {0, 24, 64, 24}}, "whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each guard lives for one turn of the loop, so the writes end one by one in the order
        // listed. Nothing is drawn: the reported rectangle alone counts as a change.
        for (const Write& w : c.writes) xcScreenWrite write(w.x, w.y, w.w, w.h);
        EXPECT_EQ(str(xDisplay.xPendingChanges()), c.sent);
        xDisplay.xPresent();
        EXPECT_EQ(str(xDisplay.xPendingChanges()), "") << "a present starts afresh";
    }
}

TEST_F(DisplayChanges, ManyWritesMergeIntoOneRectangleThatHoldsThemAll) {
    // Single pixels on every second column and every fourth row never touch, so none of them join
    // and the list fills to its limit. Write 33, for example, lands at 2,14.
    for (int i = 0; i < xcDisplay::kMaxWritten; ++i) xcScreenWrite write(i % 32 * 2, i / 32 * 4 + 10, 1, 1);
    EXPECT_EQ(xDisplay.xPendingChanges().count, xcDisplay::kMaxWritten);
    { xcScreenWrite one_more(5, 40, 1, 1); }
    // One write past the limit turns the list into its bounding box. The last column used is 62,
    // giving a right edge of 63, and the extra write at row 40 gives the bottom of 41. Reading the
    // pending changes just before did not clear them.
    EXPECT_EQ(str(xDisplay.xPendingChanges()), "0,10-63,41");
}

TEST_F(DisplayChanges, ThePresenterSeesExactlyWhatWasDrawnAndAStrayWriteIsSentWhole) {
    xFillRect(4, 4, 8, 2, 7);  // through the screen-write protocol
    xDisplay.xPresent();
    ASSERT_EQ(presenter().lastTaken().size(), 1u);
    const plat::FrameRect& r = presenter().lastTaken()[0];
    // The fill is 8 wide and 2 high from 4,4, so the edges are 4 + 8 = 12 and 4 + 2 = 6. The pixel
    // checked next, column 11 of row 5, is the last one inside.
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), std::vector<int>({4, 4, 12, 6}));
    EXPECT_EQ(presenter().frame()[size_t(5) * 64 + 11], 7);
    // A lock outside any screen write cannot say what it wrote: all goes.
    int32_t pitch = 0;
    xDisplay.xLock(&pitch, nullptr)[size_t(40) * 64 + 60] = 9;
    xDisplay.xUnlock();
    // With no rectangle reported, the display has to take the whole screen as changed, or the
    // pixel at 60,40 would never reach the presenter.
    EXPECT_TRUE(xDisplay.xPendingChanges().whole);
    xDisplay.xPresent();
    EXPECT_EQ(presenter().frame()[size_t(40) * 64 + 60], 9);
    // A palette change alone sends no pixels, but the new colours.
    uint8_t rgb[3] = {10, 20, 30};
    xPalette.xSetEntries(100, 1, rgb);
    xDisplay.xPresent();
    // Empty here means the present took no rectangles, while the palette check below shows that it
    // did take place.
    EXPECT_TRUE(presenter().lastTaken().empty());
    EXPECT_EQ(presenter().palette()[100].g, 80);
}

}  // namespace
