// The screen stack's geometry: where popups go, what is saved under them,
// backgrounds, dirty marking, and the flat services by id.
#include <gtest/gtest.h>

#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

// Opens popups over a 160 x 120 page and checks the numbers the stack works out (place, origin,
// saved area) and the pixels it puts back. The layouts differ in one respect at a time, such as
// size, place or a missing list. The services by id are tested against a page and a popup that
// share an id, to show which screen they reach. Popups have to be closed in between where a test
// expects the next one in popups[0].
class Stack : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        res.page(1, 1, 160, 120);
        res.lists[1].add(xCTRL_TEXT_BUTTON, textButton(5, 10, 10, 30, 12));
        res.popup(10, 10, 60, 40);               // centred
        res.popup(11, 10, 60, 40, 30, 20);       // placed by its layout
        res.popup(12, 10, 200, 150);             // larger than the screen
        res.popup(13, 10, 160, 40);              // as wide as the screen
        res.popup(14, 99, 60, 40);               // its list is missing
        // Id 5 is used on the page as well, so a service that reached the wrong screen would
        // change the wrong button.
        res.lists[10].add(xCTRL_TEXT_BUTTON, textButton(5, 2, 2, 20, 10)).add(xCTRL_LABEL, label(6, 5, 20, 0, "x"));
        useResources(res);
        ASSERT_EQ(openPage(1), 0);
    }
    // Kept as a member so that a test can add layouts to the common ones and call useResources
    // again to write them out.
    Resources res;
};

TEST_F(Stack, PopupsGoWhereTheyAreToldOrCentred) {
    struct Case {
        int32_t layout, x, y, wantX, wantY;
    };
    const Case cases[] = {
        {10, -1, -1, 50, 40},  // layout at 0: centred
        {11, -1, -1, 30, 20},  // the layout's place
        {11, 70, 5, 70, 5},    // the caller's place
        {12, -1, -1, 0, 0},    // larger than the screen: at 0
    };
    for (const Case& c : cases) {
        ASSERT_EQ(openPopup(c.layout, c.x, c.y), 0);
        EXPECT_EQ(xScreenStack.popups[0].x, c.wantX) << "layout " << c.layout;
        EXPECT_EQ(xScreenStack.popups[0].y, c.wantY) << "layout " << c.layout;
        EXPECT_EQ(xScreenStack.originX, c.wantX);
        xScreenStack.xClosePopup();
    }
}

TEST_F(Stack, TheSavedAreaReachesEightPixelsAroundAndStopsAtTheEdges) {
    auto saved = [&](int32_t layout, int32_t x, int32_t y, int32_t full = 0) {
        EXPECT_EQ(openPopup(layout, x, y, full), 0);
        auto& s = xScreenStack.saves[0];
        std::vector<int32_t> out{s.x, s.y, s.width, s.height};
        xScreenStack.xClosePopup();
        return out;
    };
    // Eight pixels on both sides: 20 - 8 = 12 for the corner, 60 + 16 = 76 and 40 + 16 = 56 for
    // the size.
    EXPECT_EQ(saved(10, 20, 20), (std::vector<int32_t>{12, 12, 76, 56}));
    // 5 - 8 would be negative, so the corner becomes 0, but the size stays the full 76 x 56 and is
    // not cut to 73 x 53.
    EXPECT_EQ(saved(10, 5, 5), (std::vector<int32_t>{0, 0, 76, 56})) << "from 0 near the left and top";
    EXPECT_EQ(saved(10, 120, 90), (std::vector<int32_t>{112, 82, 48, 38})) << "up to the right and bottom edges";
    EXPECT_EQ(saved(10, 20, 20, 1), (std::vector<int32_t>{0, 0, 160, 120})) << "full screen on a small display";
    EXPECT_EQ(saved(13, 0, 40), (std::vector<int32_t>{0, 0, 160, 120}))
        << "a popup as wide as the display dims all around it: all is saved";
}

TEST_F(Stack, OnAWideDisplayTheFullScreenFlagSavesOnlyTheArea) {
    // The fixture's display is 160 x 120, where the flag would save everything, so it is replaced
    // by a larger one and the palette attached to that.
    xCloseGraphics();
    ASSERT_TRUE(xDisplay.xOpen(800, 600));
    xPalette.xAttach(&xDisplay);
    ASSERT_EQ(openPopup(10, 100, 100, 1), 0);
    EXPECT_EQ(xScreenStack.saves[0].width, 76);
    xScreenStack.xClosePopup();
}

TEST_F(Stack, AFailedPopupLeavesTheStackAsItWas) {
    ASSERT_EQ(openPopup(10), 0);
    int32_t ox = xScreenStack.originX;
    calls() = Calls{};
    EXPECT_EQ(openPopup(14, 3, 3), 38);
    EXPECT_EQ(xScreenStack.depth, 1);
    EXPECT_EQ(xScreenStack.originX, ox);
    EXPECT_EQ(xScreenStack.saves[1].bitmap.loaded, 0) << "its saved area is freed";
    // Notice 5 is the only callback, and it goes out while popup 10 is still the current screen.
    // The failed popup gets no refresh.
    EXPECT_EQ(calls().trace, "n5@10");
    // Four is the most.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(openPopup(10), 0);
    EXPECT_EQ(openPopup(10), 39);
    xScreenStack.xCloseAll();
    EXPECT_EQ(xScreenStack.depth, 0);
}

TEST_F(Stack, CentringOnAPointKeepsThePopupEightPixelsInside) {
    res.popup(20, 10, 100, 30);
    useResources(res);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(xCentrePopupAt(20, 155, 60, &x, &y));
    // Centring on 155 would give 155 - 50 = 105; the limit 160 - 100 - 8 = 52 wins. Downwards 60 -
    // 15 = 45 is within its limits and stays.
    EXPECT_EQ(x, 160 - 100 - 8);
    EXPECT_EQ(y, 45);
    ASSERT_TRUE(xCentrePopupAt(20, 0, 0, &x, &y));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 8);
    // From a popup's local point, in absolute terms.
    ASSERT_EQ(openPopup(11), 0);
    ASSERT_TRUE(xCentrePopupAt(20, 60, 30, &x, &y));
    EXPECT_EQ(x, 30 + 60 - 50);
    EXPECT_EQ(y, 20 + 30 - 15);
    // No layout 77 exists, so there is no size to centre with. The point is handed back as given,
    // without the open popup's origin of 30, 20 added.
    EXPECT_FALSE(xCentrePopupAt(77, 3, 4, &x, &y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

TEST_F(Stack, BackgroundsAreRestoredFromTheirBitmapOrColour10) {
    addPicture(7, "BACK", gfxtest::pixelsOf(60, 40, [](int x, int y) { return x < 4 ? 11 : 100 + y / 4; }), 60, 40);
    res.popup(15, 10, 60, 40, 40, 30, 7, 1);
    useResources(res);
    ASSERT_EQ(openPopup(15), 0);
    xFillRect(0, 0, 60, 40, 5);
    xScreenStack.xRestoreArea(0, 0, 10, 10);
    // Row 5 of the bitmap has colour 100 + 5 / 4 = 101. Column 6 is past the first four columns,
    // which hold the key colour.
    EXPECT_EQ(screenAt(40 + 6, 30 + 5), 101);
    EXPECT_EQ(screenAt(40 + 1, 30 + 1), 5) << "keyed: the key leaves what lies there";
    EXPECT_EQ(screenAt(40 + 12, 30 + 1), 5) << "only the rectangle";
    xLocalRect inverted{10, 10, 5, 5};
    xScreenStack.xRestoreRect(&inverted);
    EXPECT_EQ(screenAt(40 + 7, 30 + 7), 101);
    xScreenStack.xClosePopup();
    // Without a background the page is filled with colour 10; a rectangle
    // partly off the screen is cut to it.
    xFillRect(0, 0, 160, 120, 5);
    xLocalRect across{150, 110, 300, 300};
    xScreenStack.xRestoreRect(&across);
    EXPECT_EQ(screenAt(159, 119), 10);
    EXPECT_EQ(screenAt(149, 119), 5);
}

TEST_F(Stack, MarkingARectangleMarksOnlyTheFirstElementThatOverlapsIt) {
    ASSERT_EQ(openPopup(10, 0, 0), 0);
    xcScreenElement* button = element(5);
    xcScreenElement* text = element(6);
    // The rectangle overlaps both elements, so with both flags cleared the one left at 0 shows
    // that marking stops at the first in list order.
    button->redraw = text->redraw = 0;
    xScreenStack.xMarkDirtyAt(xLocalRect{0, 0, 100, 100});
    EXPECT_EQ(button->redraw, 1);
    EXPECT_EQ(text->redraw, 0);
    xScreenStack.xRedrawDirty();
    EXPECT_EQ(button->redraw, 0);
}

TEST_F(Stack, ServicesReachOnlyTheCurrentScreenAndTheirOwnClass) {
    xSetCtrlState(5, 0);
    EXPECT_EQ(element<xcControl>(5)->state, 0);
    ASSERT_EQ(openPopup(10, 0, 0), 0);
    // Under the popup, element(5) finds the popup's button, so the page's own has to be taken from
    // base.
    xcControl* pageButton = dynamic_cast<xcControl*>(xScreenStack.base.xFindElement(5));
    xSetCtrlState(5, 2);
    EXPECT_EQ(pageButton->state, 0) << "the page's control is hidden under the popup";
    EXPECT_EQ(element<xcControl>(5)->state, 2);
    // Ids that are not there, or not of the service's class, change nothing.
    xSetCtrlState(77, 0);
    xSetCtrlState(6, 0);  // a label has no state
    xSetCtrlText(5, "no");  // a button is not a label
    xSetCtrlCheck(5, 1);
    xHideCtrl(6);
    EXPECT_EQ(element<xcLabel>(6)->text[0], 'x');
    EXPECT_EQ(xGetCtrlCheck(77), 0);
    EXPECT_EQ(xGetCtrlAt(5, 5, 0), 5);
    EXPECT_EQ(xGetCtrlAt(5, 5, 1), 0) << "disabled";
    EXPECT_EQ(xGetCtrlAt(50, 30, 0), 0);
    xFormatCtrlText(6, "%d of %s", 3, "four");
    EXPECT_STREQ(element<xcLabel>(6)->text, "3 of four");
    char title[32], text[64];
    element<xcControl>(5)->xGetHelpText(title, text);
    EXPECT_STREQ(title, "Title");
    EXPECT_STREQ(text, "Help text");
    xCloseTopPopup();
    EXPECT_EQ(xScreenStack.depth, 0);
}

TEST_F(Stack, HidingAControlGivesItsPlaceBackToTheBackground) {
    xSetCtrlState(5, 0);
    xScreenStack.xRedrawDirty();
    EXPECT_EQ(screenAt(20, 16), 22) << "the button's face";
    // Hiding restores the background at once, with no redraw call. Showing only sets the redraw
    // flag, and the face returns with the next xRedrawDirty.
    xHideCtrl(5);
    EXPECT_EQ(screenAt(20, 16), 10);
    EXPECT_EQ(xGetCtrlAt(20, 16, 0), 0) << "a hidden control is not hit";
    xShowCtrl(5);
    EXPECT_EQ(element(5)->redraw, 1);
    xScreenStack.xRedrawDirty();
    EXPECT_EQ(screenAt(20, 16), 22);
}

}  // namespace
