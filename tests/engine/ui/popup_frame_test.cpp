// Popup frames: the drop shadow and the dimming around a popup, rectangular
// or following the shape of a keyed background.
#include <gtest/gtest.h>

#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

// The graphics tests' palette: shadow of p is 10 + (p - 10) / 2, dim is p + 1.
uint8_t shadowOf(uint8_t p) { return xPalette.shadowTable[p]; }
uint8_t dimOf(uint8_t p) { return xPalette.dimTable[p]; }

// Values run from 60 to 99 and differ between neighbours, so a strip put back out of place shows;
// they keep clear of the key colour 11 and the shape's 200.
int stripes(int x, int y) { return 60 + (x + 2 * y) % 40; }

// Five popups over one striped page. The stripes are painted after the page is open and copied to
// under, so tests can compare with what lay beneath a popup and check that closing brings it back.
// was() reads that copy, 160 bytes to a row.
class PopupFrame : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A 20 x 20 shape: a keyed border of 4 around an opaque square.
        addPicture(8, "SHAPE", gfxtest::pixelsOf(20, 20, [](int x, int y) {
                       return x < 4 || y < 4 || x >= 16 || y >= 16 ? 11 : 200;
                   }), 20, 20);
        res.page(1, 0, 160, 120);
        res.popup(10, 0, 40, 30);
        res.popup(11, 0, 20, 20, 0, 0, 8, 1);
        res.popup(12, 0, 20, 20, 0, 0, 9, 1);  // keyed, its bitmap missing
        res.popup(13, 0, 160, 120);
        res.popup(14, 0, 160, 30);
        useResources(res);
        ASSERT_EQ(openPage(1), 0);
        paintScreen(stripes);
        under = screenCopy();
    }
    uint8_t was(int x, int y) const { return under[size_t(y) * 160 + size_t(x)]; }
    Resources res;
    std::vector<uint8_t> under;
};

TEST_F(PopupFrame, ARectangularShadowDarkensTwoStripsAndNothingInside) {
    ASSERT_EQ(openPopup(10, 50, 40), 0);
    auto drawn = screenCopy();
    xScreenStack.xDrawPopupFrame();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // The popup covers columns 50 to 89 and rows 40 to 69; its shadow is that rectangle
            // moved by 8 both ways. The strips meet at row 70 without overlapping, because a pixel
            // darkened twice would be halved again.
            bool below = y >= 70 && y < 78 && x >= 58 && x < 98;
            bool right = x >= 90 && x < 98 && y >= 48 && y < 70;
            uint8_t want = below || right ? shadowOf(drawn[size_t(y) * 160 + size_t(x)]) : drawn[size_t(y) * 160 + size_t(x)];
            ASSERT_EQ(screenAt(x, y), want) << "at " << x << ", " << y;
        }
    xScreenStack.xClosePopup();
    EXPECT_EQ(screenCopy(), under) << "the saved area covers the shadow";
}

TEST_F(PopupFrame, AShadowAtTheScreensEdgeIsCutToIt) {
    // The shadow would reach row 122 on a screen that ends at 119; its columns, up to 157, still
    // fit.
    ASSERT_EQ(openPopup(10, 110, 85), 0);
    auto drawn = screenCopy();
    xScreenStack.xDrawPopupFrame();
    EXPECT_EQ(screenAt(125, 119), shadowOf(drawn[119 * 160 + 125])) << "the part on the screen is drawn";
    EXPECT_EQ(screenAt(155, 100), shadowOf(drawn[100 * 160 + 155]));
}

TEST_F(PopupFrame, AKeyedPopupCastsItsShape) {
    ASSERT_EQ(openPopup(11, 50, 40), 0);
    EXPECT_EQ(screenAt(51, 41), was(51, 41)) << "the key shows what lies under the popup";
    EXPECT_EQ(screenAt(55, 45), 200);
    xScreenStack.xDrawPopupFrame();
    // The shape (54..65, 44..55) cast 8 down and right: 62..73, 52..63,
    // darkened only where the popup's own shape does not cover it.
    EXPECT_EQ(screenAt(70, 60), shadowOf(was(70, 60)));
    EXPECT_EQ(screenAt(63, 53), 200) << "covered by the shape itself";
    EXPECT_EQ(screenAt(61, 60), was(61, 60)) << "left of the cast shape";
    EXPECT_EQ(screenAt(74, 60), was(74, 60)) << "right of the cast shape";
    EXPECT_EQ(screenAt(67, 52), shadowOf(was(67, 52))) << "under the popup's keyed border";
}

TEST_F(PopupFrame, AKeyedPopupWithoutItsPictureCastsNoShadow) {
    ASSERT_EQ(openPopup(12, 50, 40), 0);
    auto drawn = screenCopy();
    xScreenStack.xDrawPopupFrame();
    EXPECT_EQ(screenCopy(), drawn);
    // Dimming still takes the strips around it.
    xScreenStack.popups[0].xDimOutside();
    EXPECT_EQ(screenAt(10, 10), dimOf(was(10, 10)));
    // Without a picture there is no shape to go by, so the whole rectangle counts as inside.
    EXPECT_EQ(screenAt(55, 45), drawn[45 * 160 + 55]);
}

TEST_F(PopupFrame, DimmingTakesEverythingOutsideAndTheKeyedParts) {
    ASSERT_EQ(openPopup(11, 50, 40), 0);
    auto drawn = screenCopy();
    xScreenStack.popups[0].xDimOutside();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            uint8_t d = drawn[size_t(y) * 160 + size_t(x)];
            // The popup covers columns 50 to 69 and rows 40 to 59, but only the opaque square is
            // spared; its keyed border is dimmed with the rest.
            bool inside = x >= 54 && x < 66 && y >= 44 && y < 56;
            ASSERT_EQ(screenAt(x, y), inside ? d : dimOf(d)) << "at " << x << ", " << y;
        }
}

TEST_F(PopupFrame, APopupAsWideAsTheScreenIsDimmedAroundAndGivesEverythingBack) {
    ASSERT_EQ(openPopup(13), 0);
    auto drawn = screenCopy();
    xScreenStack.xDrawPopupFrame();
    EXPECT_EQ(screenCopy(), drawn) << "as large as the screen: nothing outside";
    xScreenStack.xClosePopup();
    ASSERT_EQ(openPopup(14, 0, 50), 0);
    // A popup of full width gets dimming instead of a shadow: row 100 lies well below 87, where a
    // shadow of rows 50 to 79 would end. Closing must then restore the whole screen, more than the
    // popup with its shadow.
    xScreenStack.xDrawPopupFrame();
    EXPECT_EQ(screenAt(10, 10), dimOf(was(10, 10)));
    EXPECT_EQ(screenAt(10, 100), dimOf(was(10, 100)));
    xScreenStack.xClosePopup();
    EXPECT_EQ(screenCopy(), under);
}

}  // namespace
