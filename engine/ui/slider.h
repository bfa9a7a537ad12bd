// Sliders (types 11 and 12): a value within a range, shown as a decrease
// arrow, a track with a thumb and an increase arrow, drawn from image frames
// or with lines. A change of value posts event 8, or scrolls the list control
// linked to the slider. The module functions below are where the shell hands
// sliders the mouse, the timer and the keys (engine/ui/input_hooks.h).
#pragma once
#include <cstdint>

#include "engine/core/control_records.h"
#include "engine/ui/screen_element.h"

class xcListCtrl;

// Hit-test results.
enum : int16_t {
    xSLIDER_NONE = 0,
    xSLIDER_INC = 1,
    xSLIDER_DEC = 2,
    xSLIDER_PAGE_AFTER = 3,
    xSLIDER_PAGE_BEFORE = 4,
    xSLIDER_THUMB = 5,
};

class xcSlider : public xcScreenElement {
public:
    ~xcSlider() override;
    bool load(const uint8_t* record, size_t size) override;
    // The part under the local point; 0 when not enabled or outside.
    virtual int16_t xHitTest(int32_t x, int32_t y);
    virtual void xGetTrackRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h);
    virtual void xGetThumbRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h);
    // Clamps to the range; a change draws the slider, then scrolls the linked
    // list or posts event 8.
    virtual void xSetValue(int32_t v);
    // Clamps and stores without an event; marks the slider for redraw.
    void xSetPos(int32_t v);
    // Swapped when reversed, widened by one when equal; the value is kept in
    // the new range (no event).
    void xSetRange(int32_t min, int32_t max, int32_t step);
    // 0 or less: a tenth of the range, at least 1.
    void xSetStep(int32_t n);
    // The page step of a slider whose owner chose none, after a new range:
    // 10, or a tenth of a range shorter than 100 (at least 1), so that a
    // click beside the thumb never carries it across more than a tenth of
    // its range. A step the owner set, or a linked list's page, stays.
    void xFitStep();
    void xEnable();
    void xDisable();

    int32_t enabled = 1;
    int16_t pressedPart = 0;
    int16_t value = 0;
    int16_t step = 10;
    bool ownStep = false;  // the owner chose the page step
    int16_t minimum = 0, maximum = 100;
    int32_t arrowKeys = 0, pageKeys = 0;
    int32_t spare = 0;
    int32_t incFrame = 0, incPressedFrame = 0, incDisabledFrame = 0;
    int32_t decFrame = 0, decPressedFrame = 0, decDisabledFrame = 0;
    int32_t trackFrame = 0, thumbFrame = 0;
    int16_t faceColour = 10, lightColour = 10, darkColour = 10, frameColour = 10;
    xcListCtrl* linkedList = nullptr;
    // Along the axis, as last drawn: decrease arrow, page-before area,
    // thumb, page-after area, increase arrow.
    struct Span {
        int32_t start = 0, length = 0;
        bool holds(int32_t c) const { return c >= start && c - start < length; }
    };
    Span spans[5];

protected:
    // The drawing and hit test of both axes.
    void xDrawAlong(bool horizontal);
    int16_t xHitAlong(bool horizontal, int32_t x, int32_t y) const;
    void xRectAlong(bool horizontal, const Span& along, int32_t* x, int32_t* y, int32_t* w, int32_t* h) const;
};

class xcHSlider : public xcSlider {
public:
    xcHSlider() { typeCode = xCTRL_HSLIDER; }
    void draw() override { xDrawAlong(true); }
    int16_t xHitTest(int32_t x, int32_t y) override { return xHitAlong(true, x, y); }
    void xGetTrackRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override;
    void xGetThumbRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override;
};

class xcVSlider : public xcSlider {
public:
    xcVSlider() { typeCode = xCTRL_VSLIDER; }
    void draw() override { xDrawAlong(false); }
    int16_t xHitTest(int32_t x, int32_t y) override { return xHitAlong(false, x, y); }
    void xGetTrackRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override;
    void xGetThumbRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override;
};

// The first enabled, active slider of the current screen, in list order,
// whose rectangle holds the local point; null when none.
xcSlider* xFindSliderAt(int32_t x, int32_t y);

// Called by the shell with screen coordinates; each returns 1 when it took
// the input. One slider is held at a time. A press on an arrow or on the
// track beside the thumb moves the value on each repeat while held; a click
// released before the first repeat moves it one step on the release.
int xSliderPress(int32_t x, int32_t y);
int xSliderDrag(int32_t x, int32_t y);
int xSliderRepeat();
int xSliderRelease(int32_t x, int32_t y);
int xSliderKey(int32_t key);
// Lets go of the held slider (a screen opened or closed).
void xSliderCancel();
// The slider held down, or null.
xcSlider* xHeldSlider();
