// Sliders: their parts as drawn, presses, the auto-repeat of a held arrow or
// track, thumb drags, keys, ranges and steps, and the degenerate sizes and
// ranges that must not divide by zero.
#include <gtest/gtest.h>

#include "engine/ui/ctrl_services.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

struct SliderShape {
    int32_t x = 10, y = 10, width = 100, height = 12;
    int32_t minimum = 0, maximum = 100;
    int32_t arrowKeys = 1, pageKeys = 0, enabled = 1;
    bool arrows = false;  // frames 1-3 increase, 4-6 decrease
};

xSliderRecord slider(int32_t id, const SliderShape& s) {
    xSliderRecord r{};
    r.id = id;
    r.x = s.x;
    r.y = s.y;
    r.width = s.width;
    r.height = s.height;
    r.enabled = s.enabled;
    r.minimum = s.minimum;
    r.maximum = s.maximum;
    r.arrowKeys = s.arrowKeys;
    r.pageKeys = s.pageKeys;
    if (s.arrows) {
        r.incFrame = 1;
        r.incPressedFrame = 2;
        r.incDisabledFrame = 3;
        r.decFrame = 4;
        r.decPressedFrame = 5;
        r.decDisabledFrame = 6;
    }
    r.faceColour = 50;
    r.lightColour = 51;
    r.darkColour = 52;
    r.frameColour = 53;
    return r;
}

class Slider : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Arrow frames of 10 x 12, each a colour of its own: 60 + frame id.
        std::vector<uint8_t> px = gfxtest::pixelsOf(60, 12, [](int x, int) { return 61 + x / 10; });
        addPicture(1, "ARROWS", px, 60, 12);
        for (int32_t f = 1; f <= 6; ++f) {
            xcImageFrame frame{f, (f - 1) * 10, 0, 10, 12, 0, 0, 1};
            xFrameTable.xAdd(&frame);
        }
    }
    void openWith(const std::vector<xSliderRecord>& sliders) {
        Resources r;
        r.page(1, 1, 160, 120);
        for (const auto& s : sliders) r.lists[1].add(s.id < 100 ? xCTRL_HSLIDER : xCTRL_VSLIDER, s);
        useResources(r);
        ASSERT_EQ(openPage(1), 0);
        drain();
    }
    xcSlider* get(int32_t id) { return element<xcSlider>(id); }
    std::vector<int32_t> sliderValues() {
        std::vector<int32_t> out;
        for (const xcEvent& e : drain())
            if (e.type == xEV_SLIDER) out.push_back(e.value);
        return out;
    }
};

TEST_F(Slider, ArrowsTrackAndThumbAreHitWhereTheyWereDrawn) {
    SliderShape s;
    s.arrows = true;
    openWith({slider(1, s)});
    xcSlider* h = get(1);
    // Decrease arrow 10..19, track from 20 (its outline), thumb 21..30 at
    // the minimum, page-after area up to the increase arrow at 100..109.
    struct Hit {
        int32_t x;
        int16_t part;
    };
    const Hit hits[] = {{10, 2}, {19, 2}, {20, 0}, {21, 5}, {30, 5}, {31, 3}, {98, 3}, {99, 0}, {100, 1}, {109, 1}};
    for (const Hit& hit : hits) EXPECT_EQ(h->xHitTest(hit.x, 15), hit.part) << "at x " << hit.x;
    EXPECT_EQ(h->xHitTest(50, 30), 0) << "outside the rectangle";
    int32_t x = 0, y = 0, w = 0, ht = 0;
    h->xGetThumbRect(&x, &y, &w, &ht);
    EXPECT_EQ(x, 21);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(ht, 12);
    h->xGetTrackRect(&x, &y, &w, &ht);
    EXPECT_EQ(x, 21);
    EXPECT_EQ(w, 78);
    // The arrows show their frames: the decrease arrow is disabled at the
    // minimum, the increase arrow normal.
    EXPECT_EQ(screenAt(12, 12), 66);
    EXPECT_EQ(screenAt(102, 12), 61);
    h->xSetValue(100);
    EXPECT_EQ(screenAt(12, 12), 64);
    EXPECT_EQ(screenAt(102, 12), 63);
    EXPECT_EQ(h->xHitTest(95, 15), 5) << "the thumb at the far end";
    h->xDisable();
    h->draw();
    EXPECT_EQ(h->xHitTest(95, 15), 0) << "a disabled slider has no parts";
}

TEST_F(Slider, HoldingAnArrowOrTheTrackRepeatsWhileThePointerStaysOnIt) {
    SliderShape s;
    s.arrows = true;
    openWith({slider(1, s)});
    xcSlider* h = get(1);
    EXPECT_EQ(xSliderPress(105, 15), 1);
    EXPECT_EQ(h->pressedPart, xSLIDER_INC);
    EXPECT_EQ(screenAt(102, 12), 62) << "the pressed frame";
    EXPECT_EQ(h->value, 0) << "the press itself changes nothing";
    EXPECT_EQ(xSliderRepeat(), 1);
    EXPECT_EQ(xSliderRepeat(), 1);
    EXPECT_EQ(sliderValues(), (std::vector<int32_t>{1, 2}));
    // Off the arrow the ticks are not taken; back on it, they step again.
    EXPECT_EQ(xSliderDrag(60, 15), 1);
    EXPECT_EQ(xSliderRepeat(), 0);
    EXPECT_EQ(xSliderDrag(104, 14), 1);
    EXPECT_EQ(xSliderRepeat(), 1);
    EXPECT_EQ(h->value, 3);
    EXPECT_EQ(xSliderRelease(104, 14), 1);
    EXPECT_EQ(h->pressedPart, 0);
    EXPECT_EQ(screenAt(102, 12), 61);
    EXPECT_EQ(xSliderRepeat(), 0) << "nothing held";
    EXPECT_EQ(xSliderRelease(0, 0), 0);

    // Held on the track after the thumb, it pages until the thumb reaches
    // the pointer.
    drain();
    h->xSetValue(0);
    drain();
    ASSERT_EQ(xSliderPress(90, 15), 1);
    int ticks = 0;
    while (xSliderRepeat() && ticks < 50) ++ticks;
    EXPECT_EQ(sliderValues(), (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(h->xHitTest(90, 15), xSLIDER_THUMB);
    xSliderCancel();
    EXPECT_EQ(xHeldSlider(), nullptr);
}

TEST_F(Slider, AClickReleasedBeforeTheFirstRepeatStepsOnce) {
    SliderShape s;
    s.arrows = true;
    openWith({slider(1, s)});
    xcSlider* h = get(1);
    // On the track after the thumb (a page), then on the increase arrow (one).
    ASSERT_EQ(xSliderPress(90, 15), 1);
    EXPECT_EQ(h->value, 0);
    EXPECT_EQ(xSliderRelease(90, 15), 1);
    EXPECT_EQ(h->value, 10);
    ASSERT_EQ(xSliderPress(105, 15), 1);
    xSliderRelease(105, 15);
    EXPECT_EQ(h->value, 11);
    // A press whose repeats moved it adds nothing on the release; one
    // released off its part neither.
    ASSERT_EQ(xSliderPress(105, 15), 1);
    EXPECT_EQ(xSliderRepeat(), 1);
    xSliderRelease(105, 15);
    EXPECT_EQ(h->value, 12);
    ASSERT_EQ(xSliderPress(105, 15), 1);
    xSliderRelease(200, 15);
    EXPECT_EQ(h->value, 12);
    EXPECT_EQ(sliderValues(), (std::vector<int32_t>{10, 11, 12}));
}

// A click beside the thumb moves a page, and a page is never more than a
// tenth of the range unless the owner chose it: on a short range (the size
// of a map, a value of 4 to 8) one click is one step, not the far end.
TEST_F(Slider, AClickOnTheTrackOfAShortRangeMovesOneStep) {
    SliderShape fromRecord, setLater, chosen;
    fromRecord.maximum = 5;
    setLater.y = 40;
    chosen.y = 70;
    openWith({slider(1, fromRecord), slider(2, setLater), slider(3, chosen)});
    xSetSliderRange(2, 0, 4);
    xSetSliderStep(3, 25);
    xSetSliderRange(3, 0, 4000);
    struct Case {
        int32_t id, y;
        int16_t step;
    };
    for (const Case& c : {Case{1, 15, 1}, Case{2, 45, 1}, Case{3, 75, 25}}) {
        xcSlider* h = get(c.id);
        h->draw();
        EXPECT_EQ(h->step, c.step) << "slider " << c.id;
        ASSERT_EQ(xSliderPress(100, c.y), 1);
        ASSERT_EQ(h->pressedPart, xSLIDER_PAGE_AFTER) << "slider " << c.id;
        xSliderRelease(100, c.y);
        EXPECT_EQ(h->value, c.step) << "slider " << c.id;
    }
    // A long range keeps the page of ten; a list's page is the list's.
    xSetSliderRange(2, 0, 32000);
    EXPECT_EQ(get(2)->step, 10);
}

TEST_F(Slider, DraggingTheThumbToEitherEndGivesExactlyTheEnd) {
    SliderShape s;
    s.minimum = -7;
    s.maximum = 13;
    openWith({slider(1, s)});
    xcSlider* h = get(1);
    h->xSetPos(-7);
    h->draw();
    ASSERT_EQ(xSliderPress(12, 15), 1);
    ASSERT_EQ(h->pressedPart, xSLIDER_THUMB);
    EXPECT_EQ(xSliderRepeat(), 1) << "a held thumb takes the tick";
    EXPECT_EQ(h->value, -7);
    xSliderDrag(400, 15);
    EXPECT_EQ(h->value, 13);
    xSliderDrag(-50, 15);
    EXPECT_EQ(h->value, -7);
    xSliderDrag(60, 15);
    EXPECT_GT(h->value, -7);
    EXPECT_LT(h->value, 13);
    xSliderRelease(60, 15);
    EXPECT_EQ(sliderValues().back(), h->value);
}

TEST_F(Slider, APressNoPartTakesGoesToALaterSlider) {
    SliderShape disabled, later, gap;
    disabled.enabled = 0;
    gap.arrows = true;
    // Slider 1 disabled, slider 2 with a gap at x 20 (its track outline), then
    // slider 3 under both.
    openWith({slider(1, disabled), slider(2, gap), slider(3, later)});
    EXPECT_EQ(xSliderPress(20, 15), 1);
    EXPECT_EQ(xHeldSlider(), get(3));
    xSliderRelease(20, 15);
    EXPECT_EQ(xSliderPress(150, 15), 0) << "no slider there";
    get(3)->xDisable();
    EXPECT_EQ(xSliderPress(20, 15), 0);
}

TEST_F(Slider, KeysMoveTheFirstSliderOfTheirAxis) {
    SliderShape h, v;
    v.x = 130;
    v.width = 12;
    v.height = 100;
    v.pageKeys = 1;
    v.maximum = 50;
    openWith({slider(1, h), slider(100, v)});
    get(100)->xSetStep(0);
    EXPECT_EQ(get(100)->step, 5) << "a tenth of the range";
    struct Key {
        int32_t key;
        int taken;
        int32_t horizontal, vertical;
    };
    const Key keys[] = {
        {131, 1, 1, 0},  {130, 1, 0, 0},  {130, 1, 0, 0},   // Left at the minimum: taken, no change
        {129, 1, 0, 1},  {133, 1, 0, 6},  {137, 1, 0, 50},  {137, 1, 0, 50}, {132, 1, 0, 45},
        {128, 1, 0, 44}, {136, 1, 0, 0},  {134, 0, 0, 0},   {'a', 0, 0, 0},
    };
    for (const Key& k : keys) {
        EXPECT_EQ(xSliderKey(k.key), k.taken) << k.key;
        EXPECT_EQ(get(1)->value, k.horizontal) << k.key;
        EXPECT_EQ(get(100)->value, k.vertical) << k.key;
    }
    EXPECT_EQ(sliderValues(), (std::vector<int32_t>{1, 0, 1, 6, 50, 45, 44, 0}));
    // Page keys need the flag: the horizontal slider has none.
    get(100)->xDisable();
    EXPECT_EQ(xSliderKey(133), 0);
    EXPECT_EQ(xSliderKey(131), 1);
}

TEST_F(Slider, RangesAndStepsNeverComeOutEmpty) {
    SliderShape flat, reversed;
    flat.minimum = flat.maximum = 7;
    reversed.y = 40;
    reversed.minimum = 9;
    reversed.maximum = 3;
    openWith({slider(1, flat), slider(2, reversed)});
    EXPECT_EQ(get(1)->minimum, 7);
    EXPECT_EQ(get(1)->maximum, 8);
    EXPECT_EQ(get(2)->minimum, 3);
    EXPECT_EQ(get(2)->maximum, 9);
    EXPECT_EQ(get(2)->value, 3) << "the value kept within the range";
    xcSlider* s = get(1);
    s->xSetRange(5, 5, 0);
    EXPECT_EQ(s->minimum, 5);
    EXPECT_EQ(s->maximum, 6);
    EXPECT_EQ(s->step, 1);
    s->xSetRange(32767, 32767, 3);
    EXPECT_EQ(s->minimum, 32766);
    EXPECT_EQ(s->maximum, 32767);
    s->xSetRange(0, 5, 0);
    EXPECT_EQ(s->step, 1) << "a tenth of 5, at least 1";
    s->xSetRange(100, -100, 0);
    EXPECT_EQ(s->minimum, -100);
    EXPECT_EQ(s->step, 20);
    xSetSliderPos(1, 1000);
    EXPECT_EQ(xGetSliderPos(1), 100);
    EXPECT_TRUE(sliderValues().empty()) << "positions set by the program post nothing";
    xSetSliderRange(1, 0, 10);
    EXPECT_EQ(xGetSliderPos(1), 10);
    xSetSliderStep(1, -1);
    EXPECT_EQ(get(1)->step, 1);
    EXPECT_EQ(xGetSliderPos(77), 0);
}

TEST_F(Slider, SlidersTooSmallForTheirPartsStillHaveNoZeroDivisions) {
    SliderShape shortOne, tight;
    shortOne.arrows = true;
    shortOne.width = 27;  // arrows and 8 pixels do not fit
    tight.y = 40;
    tight.width = 13;  // the track one pixel longer than the thumb
    tight.maximum = 1;
    openWith({slider(1, shortOne), slider(2, tight)});
    xcSlider* a = get(1);
    EXPECT_EQ(a->xHitTest(10, 15), xSLIDER_DEC);
    EXPECT_EQ(a->xHitTest(27, 15), xSLIDER_INC);
    EXPECT_EQ(a->xHitTest(21, 15), 0) << "no track, no thumb";
    xcSlider* b = get(2);
    ASSERT_EQ(xSliderPress(12, 45), 1);
    ASSERT_EQ(b->pressedPart, xSLIDER_THUMB);
    EXPECT_EQ(xSliderDrag(30, 45), 1);
    EXPECT_EQ(b->value, 0);
    xSliderRelease(30, 45);
    b->xSetValue(1);
    EXPECT_EQ(b->xHitTest(12, 45), xSLIDER_THUMB);
}

}  // namespace
