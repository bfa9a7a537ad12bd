// The screen loader: control lists made into elements by type code, and the
// placement overrides that move or leave out the elements of the next screen.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/ui/screen_image.h"
#include "engine/ui/shapes.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

class Loader : public ScreenTest {};

TEST_F(Loader, AnEmptyListStillNotifiesAndRefreshes) {
    Resources r;
    r.page(1, 5, 160, 120);
    r.lists[5];  // no records
    useResources(r);
    ASSERT_EQ(openPage(1), 0);
    EXPECT_EQ(calls().trace, "n1@0 r@5 n2@5") << "the screen number is the list's";
    EXPECT_EQ(xScreenStack.base.xElementCount(), 0);
    // The opener may name another list for the same layout.
    r.lists[6].add(xCTRL_FILLED_BOX, shape(1, 0, 0, 3, 3, 50));
    useResources(r);
    ASSERT_EQ(openPage(1, 6), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), 6);
    EXPECT_EQ(xScreenStack.base.xElementCount(), 1);
}

uint16_t answer7(xcEvent*) { return 7; }

TEST_F(Loader, ALevelWithoutAListAnswersToItsOwnOpenerAndForgetsItWhenClosed) {
    Resources r;
    r.page(1, 5, 160, 120);
    r.page(2, 0, 160, 120);
    r.popup(3, 0, 40, 30);
    r.lists[5].add(xCTRL_TEXT_BUTTON, textButton(1, 0, 0, 20, 10));
    useResources(r);
    xcEvent ev;
    ev.xSet(5, 65, 0, 0, 0, 0, 0);
    // Each opener's own callbacks, never those of the level before.
    struct Case {
        const char* what;
        uint16_t (*open)(xScreenEventFn);
    } cases[] = {
        {"page", [](xScreenEventFn fn) { return xScreenStack.xOpenScreen(2, fn, nullptr, nullptr, nullptr, nullptr, -1); }},
        {"popup", [](xScreenEventFn fn) {
             return xScreenStack.xOpenPopup(3, fn, nullptr, nullptr, nullptr, nullptr, -1, -1, -1, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(openPage(1), 0);
        calls() = Calls{};
        ASSERT_EQ(c.open(answer7), 0);
        EXPECT_EQ(xScreenStack.xDispatchEvent(&ev), 7);
        EXPECT_TRUE(calls().events.empty()) << "the first page's callback was called";
        ASSERT_EQ(c.open(nullptr), 0);
        EXPECT_EQ(xScreenStack.xDispatchEvent(&ev), 0) << "no callback given, none called";
    }
    // Closing clears a level's callbacks, loaded or not.
    ASSERT_EQ(openPage(1), 0);
    ASSERT_EQ(xScreenStack.xOpenPopup(3, answer7, onRefresh, nullptr, onNotify, nullptr, -1, -1, -1, 0), 0);
    xScreenStack.xClosePopup();
    xScreenStack.xCloseScreen();
    for (xcScreen* level : {static_cast<xcScreen*>(&xScreenStack.base), static_cast<xcScreen*>(&xScreenStack.popups[0])}) {
        EXPECT_EQ(level->eventFn, nullptr);
        EXPECT_EQ(level->refreshFn, nullptr);
        EXPECT_EQ(level->notifyFn, nullptr);
    }
}

TEST_F(Loader, ElementsComeInListOrder) {
    Resources r;
    r.page(1, 5, 160, 120);
    xSliderRecord slider{};
    slider.id = 9;
    r.lists[5]
        .add(xCTRL_TEXT_BUTTON, textButton(1, 0, 0, 20, 10))
        .add(xCTRL_HSLIDER, slider)
        .add(xCTRL_LABEL, label(2, 30, 30, 0, "A"))
        .add(xCTRL_LINE, shape(3, 9, 9, 1, 1, 50))
        .add(xCTRL_IMAGE, image(4, 5, 5, 77));
    useResources(r);
    ASSERT_EQ(openPage(1), 0);
    xcScreen& s = xScreenStack.base;
    ASSERT_EQ(s.xElementCount(), 5);
    const int32_t ids[] = {1, 9, 2, 3, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.xElementAt(i)->id, ids[i]);
    EXPECT_EQ(element<xcControl>(1)->state, xSTATE_INERT) << "a control waits for its owner to set a state";
    // A line keeps its direction; an image of a frame not in the table has no
    // size and no frame.
    EXPECT_EQ(element(3)->x1, 9);
    auto* img = element<xcImage>(4);
    EXPECT_EQ(img->frameId, 0);
    EXPECT_EQ(img->width, 0);
    EXPECT_EQ(img->x2, img->x1 - 1);
}

TEST_F(Loader, AMalformedListEndsTheWalkAndKeepsWhatCameBefore) {
    // Straight from bytes, as a list could reach the loader: an unknown code
    // has no length, so nothing after it can be read; a short record likewise.
    auto load = [](const CtrlList& l) {
        xCtrlList list;
        list.screenId = 7;
        list.count = l.count;
        list.body = l.body;
        xcScreen s;
        EXPECT_EQ(s.xLoadList(list, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        int n = s.xElementCount();
        s.xClose();
        return n;
    };
    CtrlList unknown;
    unknown.add(xCTRL_FILLED_BOX, shape(1, 0, 0, 3, 3, 50)).add(99, shape(2, 0, 0, 3, 3, 50));
    unknown.add(xCTRL_FILLED_BOX, shape(3, 0, 0, 3, 3, 50));
    EXPECT_EQ(load(unknown), 1);
    CtrlList shortRecord;
    shortRecord.add(xCTRL_FILLED_BOX, shape(1, 0, 0, 3, 3, 50)).add(xCTRL_FILLED_BOX, shape(2, 0, 0, 3, 3, 50));
    shortRecord.body.resize(shortRecord.body.size() - 1);
    EXPECT_EQ(load(shortRecord), 1);
    CtrlList counted;  // a count beyond the records
    counted.add(xCTRL_FILLED_BOX, shape(1, 0, 0, 3, 3, 50));
    counted.count = 40;
    EXPECT_EQ(load(counted), 1);

    // Through the resource file such a list is missing: 38, and nothing opens.
    Resources r;
    r.page(1, 5, 160, 120);
    r.lists[5] = unknown;
    useResources(r);
    EXPECT_EQ(openPage(1), 38);
    EXPECT_EQ(calls().trace, "") << "no notices from a list that cannot be read";
}

TEST_F(Loader, AnOffsetMovesEveryElementOfTheNextScreenOnly) {
    Resources r;
    r.page(1, 5, 160, 120);
    r.lists[5]
        .add(xCTRL_TEXT_BUTTON, textButton(1, 10, 10, 20, 10))
        .add(xCTRL_FRAME_BOX, shape(2, 40, 30, 20, 20, 50))
        .add(xCTRL_LABEL, label(3, 50, 50, 0, "A"));
    useResources(r);
    xSetScreenOffset(5, 7);
    ASSERT_EQ(openPage(1), 0);
    EXPECT_EQ(element(1)->x1, 15);
    EXPECT_EQ(element(1)->y2, 26);
    EXPECT_EQ(element(2)->x1, 25) << "corners ordered, then both moved";
    EXPECT_EQ(element(2)->y2, 37);
    EXPECT_EQ(element<xcLabel>(3)->anchorX, 55);
    EXPECT_EQ(xScreenStack.base.width, 160) << "an override without a backdrop keeps the layout's size";
    EXPECT_FALSE(xPlacementActive());
    ASSERT_EQ(openPage(1), 0);
    EXPECT_EQ(element(1)->x1, 10) << "the override was spent on one screen";
}

TEST_F(Loader, ATableOverridePlacesSizesOrLeavesOutElementsById) {
    Resources r;
    r.page(1, 5, 160, 120, 3);
    r.lists[5]
        .add(xCTRL_TEXT_BUTTON, textButton(11, 10, 10, 20, 10))
        .add(xCTRL_TEXT_BUTTON, textButton(12, 40, 10, 20, 10))
        .add(xCTRL_TEXT_BUTTON, textButton(13, 70, 10, 20, 10));
    useResources(r);
    addBlank(4, 100, 80);
    const xCtrlPlacement table[] = {{12, 0, 0, 0, 0, 0}, {13, 1, 2, 3, 30, 40}};
    xSetCtrlPlacement(2, table);
    xSetScreenBackdrop(4, 100, 80);
    ASSERT_EQ(openPage(1), 0);
    EXPECT_NE(element(11), nullptr);
    EXPECT_EQ(element(12), nullptr) << "an entry marked not visible leaves its element out";
    xcScreenElement* e = element(13);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x1, 2);
    EXPECT_EQ(e->y1, 3);
    EXPECT_EQ(e->x2, 31);
    EXPECT_EQ(e->y2, 42);
    EXPECT_EQ(e->width, 30);
    EXPECT_EQ(xScreenStack.base.bitmapId, 4);
    EXPECT_EQ(xScreenStack.base.width, 100);

    // A load that fails leaves the override for the next screen.
    xSetScreenOffset(1, 1);
    EXPECT_EQ(openPage(1, 99), 38);
    EXPECT_TRUE(xPlacementActive());
    ASSERT_EQ(openPage(1), 0);
    EXPECT_EQ(element(11)->x1, 11);
}

TEST(ScreenElement, ContainsAndOverlapsTakeCornersInAnyOrder) {
    xcScreenElement e;
    e.x1 = 20;
    e.y1 = 20;
    e.x2 = 10;
    e.y2 = 10;  // given right to left, bottom to top
    EXPECT_TRUE(e.xContains(10, 10));
    EXPECT_TRUE(e.xContains(20, 15));
    EXPECT_FALSE(e.xContains(21, 15));
    EXPECT_TRUE(e.xLiesWithin(25, 25, 5, 5));
    EXPECT_FALSE(e.xLiesWithin(5, 5, 19, 25));
    EXPECT_TRUE(e.xOverlaps(18, 18, 30, 30)) << "a corner of the rectangle lies in the element";
    EXPECT_FALSE(e.xOverlaps(21, 0, 30, 30));
    // A rectangle that crosses the element without a corner inside it, and
    // without holding both of its corners, is not counted as overlapping.
    EXPECT_FALSE(e.xOverlaps(0, 14, 30, 16));
}

}  // namespace
