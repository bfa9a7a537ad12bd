// The screens' framed pictures and icon buttons on the kit's resource file,
// with test pictures in place of the kit's frame, icon sheet and portrait so
// that what is checked does not follow the art: the frame's border covers a
// picture larger than its window, the outer corners stay transparent, a
// hidden or disabled control forces the disabled row, icon types without a
// column draw nothing, and a missing frame, picture or bitmap draws nothing.
#include <gtest/gtest.h>

#include "engine/gfx/display.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/ctrl_services.h"
#include "game/screens/framed_pictures.h"
#include "tests/integration/screen_fixture.h"

namespace {

using screentest::KitScreens;

constexpr int kGround = 40;      // the screen under everything
constexpr int kBorder = 200;     // the test frame's border
constexpr int kPortrait = 46;    // the bitmap of image frame 63
constexpr int kPortraitFrame = 63;

// The test frame: its window at (7, 4, 128, 160) and 2 x 2 outer corners
// keyed, the rest border.
int smallFramePixel(int x, int y) {
    const sheet::Rect in = sheet::kSmallFrameInner;
    const bool window = x >= in.x && x < in.x + in.w && y >= in.y && y < in.y + in.h;
    const bool corner = (x < 2 || x >= sheet::kSmallFrameSize.w - 2) && (y < 2 || y >= sheet::kSmallFrameSize.h - 2);
    return window || corner ? kColourKey : kBorder;
}
int largeFramePixel(int x, int y) {
    const sheet::Rect in = sheet::kReportFrameInner;
    const bool window = x >= in.x && x < in.x + in.w && y >= in.y && y < in.y + in.h;
    return window ? kColourKey : kBorder + 1;
}
// A checker of 60 and 80, 8 pixels a square.
int checker(int x, int y) { return ((x / 8 + y / 8) & 1) ? 80 : 60; }
// Stripes of 100 and 120, 4 pixels wide.
int stripes(int x, int) { return (x / 4) & 1 ? 120 : 100; }
// Every icon cell in its own colour, its left column keyed.
int iconColour(int column, int row) { return 30 + 40 * row + column; }
int iconPixel(int x, int y) { return x % 24 == 0 ? kColourKey : iconColour(x / 24, y / 24); }

class FramedPictures : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        openEngine();
        if (HasFatalFailure()) return;
        pictureFor(sheet::kBmpSmallFrame, "TSMFRAME", sheet::kSmallFrameSize.w, sheet::kSmallFrameSize.h, smallFramePixel);
        pictureFor(sheet::kBmpReportFrame, "TLGFRAME", sheet::kReportFrameSize.w, sheet::kReportFrameSize.h,
                   largeFramePixel);
        pictureFor(sheet::kBmpIconButtons, "TICONS", sheet::kIconButtonSheet.w, sheet::kIconButtonSheet.h, iconPixel);
        pictureFor(kPortrait, "TPORTRAIT", 160, 200, checker);
        pictureFor(-1, "BIGPIC", 200, 240, stripes);  // a file only
        // The demo page gives the icons controls to follow.
        ASSERT_EQ(xScreenStack.xOpenScreen(900, screentest::recEvent, screentest::recRefresh, screentest::recCursor,
                                           screentest::recNotify, screentest::recDraw, -1),
                  0);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        KitScreens::TearDown();
    }
    static int at(int x, int y) { return xDisplay.xPixels()[size_t(y) * size_t(xDisplay.pitch) + size_t(x)]; }
    static void ground() { xFillRect(0, 0, xDisplay.width, xDisplay.height, kGround); }
};

TEST_F(FramedPictures, TheFrameCutsThePictureAndTheIconsFollowTheirControls) {
    xSetCtrlState(901, 2);  // disabled
    xHideCtrl(902);
    xSetCtrlState(903, 0);
    ground();

    drawFramedPicture(kPortraitFrame, 10, 10);
    drawFramedPictureFile("BIGPIC", 0, 0, 200, 240, 160, 10, 0);
    drawLargeFramedPicture(kPortraitFrame, 10, 190);
    drawLargeFramedBitmap(kPortrait, 16, 16, 300, 300, 230, 190);

    // Small frame: the corner shows the ground, the window the picture, the
    // border lies round it.
    EXPECT_EQ(at(10, 10), kGround);
    EXPECT_EQ(at(10 + 7 + 3, 10 + 4 + 3), checker(3, 3));
    EXPECT_EQ(at(10 + 7 + 127, 10 + 4 + 159), checker(127, 159));
    EXPECT_EQ(at(10 + 3, 10 + 80), kBorder);
    // The picture wider and taller than the window: what lies past the
    // window's edge is under the border.
    EXPECT_EQ(at(160 + 7 + 120, 10 + 4 + 20), stripes(120, 20));
    EXPECT_EQ(at(160 + 7 + 129, 10 + 4 + 20), kBorder) << "cut on the right";
    EXPECT_EQ(at(160 + 7 + 20, 10 + 4 + 161), kBorder) << "cut at the bottom";
    EXPECT_EQ(at(160 + 141, 10 + 167), kGround) << "outer corner";
    // Large frames: the frame's 128 x 160 rectangle at (4, 20); a bitmap
    // rectangle asked for beyond the picture is cut to the picture, and
    // the window shows the ground of the work bitmap below it.
    EXPECT_EQ(at(10 + 4 + 5, 190 + 20 + 5), checker(5, 5));
    EXPECT_EQ(at(10 + 1, 190 + 1), kBorder + 1);
    EXPECT_EQ(at(230 + 4, 190 + 20), checker(16, 16));
    EXPECT_EQ(at(230 + 4 + 143, 190 + 20 + 183), checker(159, 199));

    struct Icon {
        int type, state, control;
        int row;  // the row drawn, -1 nothing
        const char* what;
    } const icons[] = {
        {0, 0, 0, 0, "type 0, column 0"},
        {5, 1, 0, 1, "the caller's state without a control"},
        {6, 0, 0, 0, "type 6 takes column 7"},
        {8, 3, 0, 3, "type 8 takes column 13"},
        {11, 0, 0, 0, "type 11 takes column 6"},
        {12, 0, 0, 0, "type 12 takes column 11"},
        {13, 0, 0, 0, "type 13 takes column 12"},
        {24, 0, 0, 0, "the last column"},
        {3, 0, 901, 2, "a disabled control forces row 2"},
        {3, 3, 902, 2, "a hidden control forces row 2"},
        {3, 1, 903, 1, "a usable control keeps the state"},
        {3, 1, 999, 1, "an id the screen does not hold keeps the state"},
        {25, 0, 0, -1, "type 25 has no column"},
        {40, 0, 901, -1, "nor has any type above"},
        {-1, 0, 0, -1, "nor a negative type"},
        {2, 4, 0, -1, "a state past the sheet's rows"},
    };
    int n = 0;
    for (const Icon& c : icons) {
        const int x = 450 + 26 * (n % 7), y = 190 + 26 * (n / 7);
        ++n;
        drawIconButton(c.type, x, y, c.state, c.control);
        const int want = c.row < 0 ? kGround : iconColour(iconColumn(c.type), c.row);
        EXPECT_EQ(at(x + 12, y + 12), want) << c.what;
        EXPECT_EQ(at(x, y + 12), kGround) << c.what << ": keyed";
    }
    EXPECT_EQ(iconColumn(8), 13);
    compareGolden("framed_pictures");
}

TEST_F(FramedPictures, NothingIsDrawnWithoutItsFramePictureOrBitmap) {
    // Each case takes away one thing; put back, the same call draws (so the
    // case fails for the reason it names).
    struct Case {
        const char* what;
        int bitmap;  // the bitmap taken away, 0 none
        void (*draw)();
    } const cases[] = {
        {"an unknown image frame", 0, [] { drawFramedPicture(9999, 20, 20); }},
        {"a frame the screen paints", 0, [] { drawLargeFramedPicture(10, 20, 20); }},
        {"a picture file that is not there", 0, [] { drawFramedPictureFile("NOPIC", 0, 0, 128, 160, 20, 20, 0); }},
        {"no file name", 0, [] { drawFramedPictureFile("", 0, 0, 128, 160, 20, 20, 0); }},
        {"a bitmap not in the list", 0, [] { drawLargeFramedBitmap(9999, 0, 0, 200, 250, 20, 20); }},
        {"the small frame's picture", sheet::kBmpSmallFrame, [] { drawFramedPicture(kPortraitFrame, 20, 20); }},
        {"the large frame's picture", sheet::kBmpReportFrame,
         [] { drawLargeFramedBitmap(kPortrait, 0, 0, 100, 100, 20, 20); }},
        {"the image frame's bitmap", kPortrait, [] { drawFramedPicture(kPortraitFrame, 20, 20); }},
        {"the icon sheet", sheet::kBmpIconButtons, [] { drawIconButton(1, 20, 20, 0, 0); }},
    };
    for (const Case& c : cases) {
        const std::string name = xBmapList.xFind(c.bitmap) ? xBmapList.xFind(c.bitmap)->fileName : "";
        if (c.bitmap) xSetBmapFile(c.bitmap, "NOSUCH", 0);
        ground();
        const std::vector<uint8_t> before = screenCopy();
        c.draw();
        EXPECT_TRUE(screenCopy() == before) << c.what;
        if (!c.bitmap) continue;
        xSetBmapFile(c.bitmap, name.c_str(), 0);
        c.draw();
        EXPECT_FALSE(screenCopy() == before) << c.what << " put back";
    }
}

}  // namespace
