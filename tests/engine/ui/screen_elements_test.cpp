// Labels, auto labels and images: their areas, their colours and what they
// leave behind when they change.
#include <gtest/gtest.h>

#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_image.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

class Elements : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Frame 1 opaque 10 x 10, frame 2 keyed 6 x 6, frame 3 opaque 4 x 4.
        addPicture(2, "PICS", gfxtest::pixelsOf(20, 10, [](int x, int y) {
                       return x < 10 ? 120 : (x - 10 + y) % 3 == 0 ? 11 : 130;
                   }), 20, 10);
        xcImageFrame f;
        f = xcImageFrame{1, 0, 0, 10, 10, 0, 0, 2};
        xFrameTable.xAdd(&f);
        f = xcImageFrame{2, 10, 0, 6, 6, 1, 0, 2};
        xFrameTable.xAdd(&f);
        f = xcImageFrame{3, 0, 0, 4, 4, 0, 0, 2};
        xFrameTable.xAdd(&f);
        Resources r;
        r.page(1, 1, 160, 120);
        xAutoLabelRecord autoLabel{4, 80, 90, 1, 27, 0, 0, 1, 1, 0};
        r.lists[1]
            .add(xCTRL_LABEL, label(1, 50, 20, 0, "Left"))
            .add(xCTRL_LABEL, label(2, 50, 40, 1, "Centre"))
            .add(xCTRL_LABEL, label(3, 50, 60, 2, "Right"))
            .add(xCTRL_AUTO_LABEL, autoLabel)
            .add(xCTRL_IMAGE, image(5, 100, 10, 1));
        useResources(r);
        ASSERT_EQ(openPage(1), 0);
    }
};

TEST_F(Elements, ALabelsAreaFollowsItsAlignment) {
    const int32_t w = xGetTextWidth("Left", 1), h = xGetTextHeight("Left", 1);
    ASSERT_GT(w, 0);
    xcScreenElement* left = element(1);
    EXPECT_EQ(left->x1, 49);
    EXPECT_EQ(left->x2, 50 + w);
    EXPECT_EQ(left->y1, 19);
    EXPECT_EQ(left->y2, 20 + h);
    EXPECT_EQ(left->height, h + 2);
    const int32_t wc = xGetTextWidth("Centre", 1);
    EXPECT_EQ(element(2)->x1, 50 - wc / 2 - 1);
    EXPECT_EQ(element(2)->x2, 50 + wc / 2 + 1);
    const int32_t wr = xGetTextWidth("Right", 1);
    EXPECT_EQ(element(3)->x1, 50 - wr);
    EXPECT_EQ(element(3)->x2, 49);
    EXPECT_EQ(element(4)->width, 0) << "an auto label without text has no area";
}

TEST_F(Elements, StylesKeepTheColoursGivenAsNegative) {
    auto* l = element<xcLabel>(1);
    l->redraw = 0;
    xSetLabelStyle(1, 40, -1, -1);
    EXPECT_EQ(l->redraw, 0) << "nothing changed, nothing to draw";
    xSetLabelStyle(1, -1, 50, -1);
    EXPECT_EQ(l->redraw, 1);
    EXPECT_EQ(l->colour, 40);
    EXPECT_EQ(l->secondColour, 50);
    EXPECT_EQ(l->thirdColour, 42);
    l->redraw = 0;
    xSetCtrlText(1, "Left");
    EXPECT_EQ(l->redraw, 0) << "the same text";
    // A text longer than the label holds loses whole words; a single word
    // too long keeps what fits before the dots.
    xSetCtrlText(1, std::string(100, 'a').c_str());
    EXPECT_EQ(std::string(l->text), std::string(60, 'a') + "...");
    xSetCtrlText(1, ("Over " + std::string(55, 'b') + " words").c_str());
    EXPECT_EQ(std::string(l->text), "Over " + std::string(55, 'b') + "...") << "63 characters, the last word dropped";
}

TEST_F(Elements, AnAutoLabelLeavesNoTraceOfALongerText) {
    auto before = screenCopy();
    xSetCtrlText(4, "A much longer text");
    xScreenStack.xRedrawDirty();
    EXPECT_NE(screenCopy(), before);
    xSetCtrlText(4, "i");
    xScreenStack.xRedrawDirty();
    xSetCtrlText(4, "");
    xScreenStack.xRedrawDirty();
    EXPECT_EQ(screenCopy(), before);
    EXPECT_EQ(element(4)->width, 0);
}

TEST_F(Elements, ImagesTakeTheirSizeFromTheFrameAndRestoreWhatTheyMust) {
    auto* img = element<xcImage>(5);
    EXPECT_EQ(img->width, 10);
    EXPECT_EQ(img->x2, 109);
    EXPECT_EQ(screenAt(105, 15), 120);
    // Opaque to keyed: the old picture is not taken away; the keyed frame
    // has its own area restored before it draws.
    xSetCtrlImage(5, 2);
    EXPECT_EQ(img->width, 6);
    EXPECT_EQ(screenAt(100, 10), 10) << "a key pixel of the new frame";
    EXPECT_EQ(screenAt(101, 10), 130);
    EXPECT_EQ(screenAt(108, 18), 120) << "the old frame beyond the new one";
    // Keyed to another: the keyed one's area is restored first.
    xSetCtrlImage(5, 3);
    EXPECT_EQ(screenAt(104, 14), 10) << "in the old frame's area, beyond the new one";
    EXPECT_EQ(screenAt(101, 11), 120);
    EXPECT_EQ(screenAt(108, 18), 120);
    // To 0: the area is given back and the image has no size.
    xSetCtrlImage(5, 0);
    EXPECT_EQ(screenAt(101, 11), 10);
    EXPECT_EQ(img->width, 0);
    xSetCtrlImage(5, 99);
    EXPECT_EQ(img->frameId, 0) << "a frame not in the table";
}

}  // namespace
