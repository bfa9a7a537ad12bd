/*
 * Implements sliders along either axis, from loading and drawing to pointer and key input. Drawing
 * records where each part landed in `spans`, and hit testing, the rectangles and the drag limits
 * read those records, so they describe the last drawing. A press stores the slider in g_drag,
 * where it stays until release, cancel or destruction; drags and repeats in between act on it.
 * User input changes the value through xSetValue, which redraws and then either scrolls the linked
 * list or posts an event.
 */
#include "engine/ui/slider.h"

#include <algorithm>

#include "engine/core/control_records.h"
#include "engine/core/event.h"
#include "engine/gfx/image_frame.h"
#include "engine/core/le.h"
#include "engine/ui/list_control.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/screen_stack.h"

namespace {

// Indexes into `spans`, in order along the axis. Hit tests and pressedPart use the xSLIDER_ codes
// instead, so the two must not be mixed.
enum { kDec = 0, kPageBefore = 1, kThumb = 2, kPageAfter = 3, kInc = 4 };

// The one slider held down, with what the press left for the drag.
struct Drag {
    xcSlider* slider = nullptr;
    int16_t part = 0;
    int32_t low = 0, high = 0;  // drag range along the axis
    int32_t lastX = 0, lastY = 0;  // local pointer
    bool stepped = false;          // a repeat moved the value since the press
};
Drag g_drag;

// One step of the held part (an arrow or the track beside the thumb).
void stepPart(xcSlider* s, int16_t part) {
    switch (part) {
        case xSLIDER_INC: s->xSetValue(s->value + 1); break;
        case xSLIDER_DEC: s->xSetValue(s->value - 1); break;
        case xSLIDER_PAGE_AFTER: s->xSetValue(s->value + s->step); break;
        case xSLIDER_PAGE_BEFORE: s->xSetValue(s->value - s->step); break;
        default: break;
    }
}

bool isSlider(const xcScreenElement* e) {
    return e && (e->typeCode == xCTRL_HSLIDER || e->typeCode == xCTRL_VSLIDER);
}

bool horizontalOf(const xcSlider* s) { return s->typeCode == xCTRL_HSLIDER; }

// Limits before narrowing, so that 40000 becomes 32767 and does not wrap to a negative number.
int16_t clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

// A frame's size along or across the axis, held to what a screen can hold;
// 0 for a frame that is not in the table.
int32_t frameSize(const xcImageFrame* f, bool width) {
    if (!f) return 0;
    return std::clamp<int32_t>(width ? f->width : f->height, 0, 32767);
}

}  // namespace

xcSlider::~xcSlider() {
    // The drag and the linked list hold plain pointers to this slider. Clearing them here keeps
    // later input or scrolling from reaching a destroyed object.
    if (g_drag.slider == this) g_drag = Drag{};
    if (linkedList && linkedList->slider == this) linkedList->slider = nullptr;
}

bool xcSlider::load(const uint8_t* record, size_t size) {
    xSliderRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    id = r.id;
    xPlaceFromRecord(r.x, r.y, r.width, r.height);
    // One record flag sets both. Afterwards xDisable clears `enabled` alone, which leaves the
    // slider drawn but without a thumb and deaf to input.
    active = enabled = r.enabled ? 1 : 0;
    // A record whose range is empty or reversed gets the range xSetRange
    // would make of it, so that no drawing or drag divides by zero.
    minimum = int16_t(r.minimum);
    maximum = int16_t(r.maximum);
    xSetRange(minimum, maximum, step);
    // Replaces the step passed through xSetRange with one fitted to the record's range, unless the
    // slider has its own step or a linked list.
    xFitStep();
    // xSetRange has just raised the flag; loading by itself asks for no redraw.
    redraw = 0;
    arrowKeys = r.arrowKeys ? 1 : 0;
    pageKeys = r.pageKeys ? 1 : 0;
    spare = r.spare;
    incFrame = r.incFrame;
    incPressedFrame = r.incPressedFrame;
    incDisabledFrame = r.incDisabledFrame;
    decFrame = r.decFrame;
    decPressedFrame = r.decPressedFrame;
    decDisabledFrame = r.decDisabledFrame;
    trackFrame = r.trackFrame;
    thumbFrame = r.thumbFrame;
    faceColour = int16_t(r.faceColour);
    lightColour = int16_t(r.lightColour);
    darkColour = int16_t(r.darkColour);
    frameColour = int16_t(r.frameColour);
    return xApplyPlacement();
}

// The base class knows no axis, so it reports no part here and empty rectangles below.
int16_t xcSlider::xHitTest(int32_t, int32_t) { return 0; }

void xcSlider::xGetTrackRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) { *x = *y = *w = *h = 0; }

void xcSlider::xGetThumbRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) { *x = *y = *w = *h = 0; }

void xcSlider::xSetValue(int32_t v) {
    v = std::clamp<int32_t>(v, minimum, maximum);
    // An unchanged value stops here, so stepping against an end neither redraws nor posts an
    // event.
    if (v == value) return;
    value = int16_t(v);
    draw();
    // With a linked list the change goes straight to the list and no event is posted.
    if (linkedList) {
        linkedList->xSetTopLine(value);
        linkedList->draw();
        return;
    }
    xcEvent ev;
    ev.xSet(xEV_SLIDER, id, value, -1, -1, -1, -1);
    ev.xPost();
}

// Sets the value quietly: nothing is drawn yet, no event is posted and the linked list is not
// scrolled. The caller has to see to the redraw.
void xcSlider::xSetPos(int32_t v) {
    value = int16_t(std::clamp<int32_t>(v, minimum, maximum));
    redraw = 1;
}

void xcSlider::xFitStep() {
    if (ownStep || linkedList) return;
    // A tenth of the range, held to 1 to 10: a range of 0 to 50 gives 5 and one of 0 to 1000 gives
    // 10.
    step = int16_t(std::clamp((int32_t(maximum) - minimum) / 10, 1, 10));
}

// Makes any pair of limits usable, so that minimum is below maximum afterwards. Reversed limits
// are swapped, and equal ones are spread by 1: 5 and 5 become 5 and 6, while 32767 twice becomes
// 32766 and 32767, as the upper limit has no room to grow.
void xcSlider::xSetRange(int32_t min, int32_t max, int32_t newStep) {
    int16_t lo = clamp16(min), hi = clamp16(max);
    if (hi < lo) std::swap(lo, hi);
    if (hi == lo) {
        if (hi == 32767) --lo;
        else ++hi;
    }
    minimum = lo;
    maximum = hi;
    // A value left outside the new range would put the thumb off the track.
    value = int16_t(std::clamp<int32_t>(value, minimum, maximum));
    // After the limits are stored, because a step of 0 or less is worked out from them.
    xSetStep(newStep);
    redraw = 1;
}

void xcSlider::xSetStep(int32_t n) {
    // Unlike xFitStep this is not capped at 10: a range of 0 to 1000 gives 100. A range shorter
    // than 10 divides to 0 and is raised to 1.
    if (n <= 0) n = (int32_t(maximum) - minimum) / 10;
    step = int16_t(std::clamp<int32_t>(n, 1, 32767));
}

void xcSlider::xEnable() {
    if (enabled) return;
    enabled = 1;
    redraw = 1;
}

void xcSlider::xDisable() {
    if (!enabled) return;
    enabled = 0;
    redraw = 1;
}

// Draws for both axes in terms of positions along and across, and records each part's span as it
// goes. The arrows come first, since their lengths decide where the track starts and how long it
// is.
void xcSlider::xDrawAlong(bool horizontal) {
    redraw = 0;
    if (!active) return;
    // Parts that are not drawn this time, such as the thumb of a disabled slider, must not keep
    // their old places.
    for (Span& s : spans) s = Span{};
    const int32_t start = horizontal ? x1 : y1;
    const int32_t length = horizontal ? width : height;
    const int32_t acrossStart = horizontal ? y1 : x1;
    const int32_t across = horizontal ? height : width;
    // Along and across positions to x and y.
    auto at = [&](int32_t along, int32_t acrossPos, int32_t* x, int32_t* y) {
        *x = horizontal ? along : acrossPos;
        *y = horizontal ? acrossPos : along;
    };

    // An arrow needs all three of its frames. Without them its span stays empty and the track
    // reaches to that end of the slider.
    if (decFrame && decPressedFrame && decDisabledFrame) {
        // The disabled picture also shows when the value is already at this arrow's end of the
        // range, even while the arrow is pressed.
        int32_t f = !enabled || value <= minimum ? decDisabledFrame : pressedPart == xSLIDER_DEC ? decPressedFrame
                                                                                                 : decFrame;
        const xcImageFrame* frame = xFrameTable.xFind(f);
        if (frame) frame->xDraw(x1, y1, -1);
        spans[kDec] = {start, frameSize(frame, horizontal)};
    }
    if (incFrame && incPressedFrame && incDisabledFrame) {
        int32_t f = !enabled || value >= maximum ? incDisabledFrame : pressedPart == xSLIDER_INC ? incPressedFrame
                                                                                                 : incFrame;
        const xcImageFrame* frame = xFrameTable.xFind(f);
        int32_t len = frameSize(frame, horizontal);
        // The far arrow is set flush with the end: start 10, length 100 and an arrow of 16 put it
        // at 94.
        int32_t pos = start + length - len;
        if (frame) {
            int32_t x = 0, y = 0;
            at(pos, acrossStart, &x, &y);
            frame->xDraw(x, y, -1);
        }
        spans[kInc] = {pos, len};
    }
    const int32_t decLen = spans[kDec].length, incLen = spans[kInc].length;
    // The track must be longer than 8 pixels. With two arrows of 16 a slider of 40 shows only the
    // arrows, and one of 41 gets its track.
    if (decLen + incLen + 8 >= length) return;

    const int32_t T = start + decLen;
    const int32_t trackLen = length - decLen - incLen;
    int32_t x = 0, y = 0;
    const xcImageFrame* track = trackFrame ? xFrameTable.xFind(trackFrame) : nullptr;
    if (track) {
        at(T, acrossStart, &x, &y);
        track->xDraw(x, y, -1);
    } else {
        at(T, acrossStart, &x, &y);
        xDrawRect(x, y, horizontal ? trackLen : across, horizontal ? across : trackLen, frameColour);
        xFillRect(x + 1, y + 1, (horizontal ? trackLen : across) - 2, (horizontal ? across : trackLen) - 2,
                  faceColour);
    }
    // A disabled slider ends here, with a track but no thumb and with empty spans for the thumb
    // and both page areas.
    if (!enabled) return;

    // The inside of the track, without one border pixel at either end.
    const int32_t L = trackLen - 2;
    const int64_t range = int64_t(maximum) - minimum;
    const int64_t offset = std::clamp<int64_t>(int64_t(value) - minimum, 0, range);
    // Spreads the value over the room the thumb leaves, rounding down. With T 16, L 100, a thumb
    // of 20 and value 5 in 0 to 10, the room is 80, the shift 40 and the thumb starts at 57. A
    // thumb longer than the track gets no room and stays at the start.
    auto thumbAt = [&](int32_t thumbLen) {
        int64_t room = std::max<int64_t>(int64_t(L) - thumbLen, 0);
        return T + int32_t(range > 0 ? room * offset / range : 0) + 1;
    };
    const xcImageFrame* thumb = thumbFrame ? xFrameTable.xFind(thumbFrame) : nullptr;
    int32_t thumbLen = 0, P = 0;
    if (thumb) {
        thumbLen = frameSize(thumb, horizontal);
        P = thumbAt(thumbLen);
        // Centres the frame across the inside of the track: 20 across and a frame of 10 give an
        // offset of 9 - 5 + 1 = 5.
        at(P, acrossStart + (across - 2) / 2 - frameSize(thumb, !horizontal) / 2 + 1, &x, &y);
        thumb->xDraw(x, y, -1);
    } else {
        // Without a frame the thumb is a square that fills the track between its borders, with a
        // bevel two pixels thick.
        const int32_t s = std::max(across - 2, 0);
        thumbLen = s;
        P = thumbAt(s);
        at(P, acrossStart + 1, &x, &y);
        xDrawBevel(x, y, s, s, lightColour, darkColour);
        xDrawBevel(x + 1, y + 1, s - 2, s - 2, lightColour, darkColour);
        xFillRect(x + 2, y + 2, s - 4, s - 4, faceColour);
    }
    // The three spans join up and, when the thumb fits, cover exactly the inside of the track. In
    // the example above they are 17 to 56, 57 to 76 and 77 to 116.
    spans[kPageBefore] = {T + 1, std::max(P - T - 1, 0)};
    spans[kThumb] = {P, thumbLen};
    spans[kPageAfter] = {P + thumbLen, std::max(L + T + 1 - P - thumbLen, 0)};
}

int16_t xcSlider::xHitAlong(bool horizontal, int32_t x, int32_t y) const {
    // Position across the axis matters only in this test; the spans below look along the axis
    // alone.
    if (!enabled || !xContains(x, y)) return xSLIDER_NONE;
    const int32_t c = horizontal ? x : y;
    if (spans[kDec].holds(c)) return xSLIDER_DEC;
    if (spans[kPageBefore].holds(c)) return xSLIDER_PAGE_BEFORE;
    if (spans[kThumb].holds(c)) return xSLIDER_THUMB;
    if (spans[kPageAfter].holds(c)) return xSLIDER_PAGE_AFTER;
    if (spans[kInc].holds(c)) return xSLIDER_INC;
    return xSLIDER_NONE;
}

void xcSlider::xRectAlong(bool horizontal, const Span& along, int32_t* x, int32_t* y, int32_t* w,
                          int32_t* h) const {
    const int32_t acrossStart = horizontal ? y1 : x1, across = horizontal ? height : width;
    *x = horizontal ? along.start : acrossStart;
    *y = horizontal ? acrossStart : along.start;
    *w = horizontal ? along.length : across;
    *h = horizontal ? across : along.length;
}

namespace {
// Adds the three joined spans up to the inside of the track. The result is empty when the last
// drawing had no thumb.
xcSlider::Span trackSpan(const xcSlider& s) {
    return {s.spans[kPageBefore].start,
            s.spans[kPageBefore].length + s.spans[kThumb].length + s.spans[kPageAfter].length};
}
}  // namespace

void xcHSlider::xGetTrackRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    xRectAlong(true, trackSpan(*this), x, y, w, h);
}
void xcHSlider::xGetThumbRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    xRectAlong(true, spans[kThumb], x, y, w, h);
}
void xcVSlider::xGetTrackRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    xRectAlong(false, trackSpan(*this), x, y, w, h);
}
void xcVSlider::xGetThumbRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    xRectAlong(false, spans[kThumb], x, y, w, h);
}

// Module operations: the shell's input.

namespace {

// The sliders of the current screen that take input, in list order.
template <class F>
xcSlider* firstSlider(F accept) {
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return nullptr;
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcScreenElement* e = s->xElementAt(i);
        // The type code check is what makes the downcast below valid, so it has to come first.
        if (!isSlider(e)) continue;
        auto* slider = static_cast<xcSlider*>(e);
        if (slider->enabled && slider->active && accept(slider)) return slider;
    }
    return nullptr;
}

}  // namespace

// Takes local coordinates of the current level, whereas press, drag and release take screen ones
// and convert them.
xcSlider* xFindSliderAt(int32_t x, int32_t y) {
    return firstSlider([&](xcSlider* s) { return s->xContains(x, y); });
}

xcSlider* xHeldSlider() { return g_drag.slider; }

int xSliderPress(int32_t x, int32_t y) {
    xScreenStack.xScreenToLocal(&x, &y);
    // The first slider under the point with a part there: one whose hit test
    // finds nothing leaves the press to a later one.
    int16_t part = 0;
    xcSlider* s = firstSlider([&](xcSlider* c) { return c->xContains(x, y) && (part = c->xHitTest(x, y)) != 0; });
    if (!s) return 0;
    Drag d;
    d.slider = s;
    d.part = part;
    if (part == xSLIDER_THUMB) {
        const bool horizontal = horizontalOf(s);
        const int32_t c0 = horizontal ? x : y;
        const xcSlider::Span track = trackSpan(*s), thumb = s->spans[kThumb];
        // The pointer positions at which the thumb would stand at either end, keeping the grip
        // where it was pressed. For a track at 17 of length 100, a thumb at 57 of length 20 and a
        // press at 60, they are 20 and 99.
        d.low = c0 + track.start - thumb.start;
        d.high = c0 + track.start + track.length - thumb.length - thumb.start - 1;
    }
    d.lastX = x;
    d.lastY = y;
    // The press changes no value; the first step comes from xSliderRepeat or, after a short click,
    // from xSliderRelease.
    g_drag = d;
    s->pressedPart = part;
    s->draw();
    return 1;
}

int xSliderDrag(int32_t x, int32_t y) {
    xcSlider* s = g_drag.slider;
    if (!s) return 0;
    xScreenStack.xScreenToLocal(&x, &y);
    // Kept for every held part, because xSliderRepeat has no pointer position of its own.
    g_drag.lastX = x;
    g_drag.lastY = y;
    if (g_drag.part != xSLIDER_THUMB) return 1;
    // A track with no room to move the thumb in changes nothing.
    if (g_drag.high <= g_drag.low) return 1;
    // Clamping lets the drag go on while the pointer is beyond the slider. With limits 20 and 99
    // and a range of 0 to 10, position 60 gives 40 * 10 / 79 = 5 and position 99 gives 10.
    int32_t c = std::clamp(horizontalOf(s) ? x : y, g_drag.low, g_drag.high);
    int64_t range = int64_t(s->maximum) - s->minimum;
    s->xSetValue(s->minimum + int32_t((int64_t(c) - g_drag.low) * range / (int64_t(g_drag.high) - g_drag.low)));
    return 1;
}

int xSliderRepeat() {
    xcSlider* s = g_drag.slider;
    if (!s) return 0;
    if (g_drag.part == xSLIDER_THUMB) return 1;
    // Repeating pauses while the pointer is off the held part but the hold remains, so it resumes
    // on return. This also stops paging once the thumb has arrived under the pointer.
    if (s->xHitTest(g_drag.lastX, g_drag.lastY) != g_drag.part) return 0;
    stepPart(s, g_drag.part);
    g_drag.stepped = true;
    return 1;
}

void xSliderCancel() {
    xcSlider* s = g_drag.slider;
    if (!s) return;
    // The hold and the pressed part are cleared before drawing, so that the arrow is drawn
    // released.
    g_drag = Drag{};
    s->pressedPart = 0;
    s->draw();
}

// A click on an arrow or on the track that ends before the first repeat
// still moves the value one step, as the held press would have.
int xSliderRelease(int32_t x, int32_t y) {
    xcSlider* s = g_drag.slider;
    if (!s) return 0;
    // Copied because xSliderCancel wipes g_drag, while the held part and `stepped` are still
    // needed below.
    const Drag d = g_drag;
    xSliderCancel();
    if (d.part != xSLIDER_THUMB && !d.stepped) {
        xScreenStack.xScreenToLocal(&x, &y);
        // A pointer that has left the pressed part by now cancels the click.
        if (s->xHitTest(x, y) == d.part) stepPart(s, d.part);
    }
    return 1;
}

int xSliderKey(int32_t key) {
    // Keys 128 and 129 go to vertical sliders and 130 and 131 to horizontal ones, if they take
    // arrow keys. The other four go to either kind that takes page keys. The first match in list
    // order gets the key.
    auto wanted = [key](xcSlider* s) {
        const bool horizontal = horizontalOf(s);
        switch (key) {
            case 128:
            case 129: return !horizontal && s->arrowKeys != 0;
            case 130:
            case 131: return horizontal && s->arrowKeys != 0;
            case 132:
            case 133:
            case 136:
            case 137: return s->pageKeys != 0;
            default: return false;
        }
    };
    xcSlider* s = firstSlider(wanted);
    if (!s) return 0;
    switch (key) {
        case 128:
        case 130: s->xSetValue(s->value - 1); break;
        case 129:
        case 131: s->xSetValue(s->value + 1); break;
        case 132: s->xSetValue(s->value - s->step); break;
        case 133: s->xSetValue(s->value + s->step); break;
        case 136: s->xSetValue(s->minimum); break;
        case 137: s->xSetValue(s->maximum); break;
        default: break;
    }
    // Reports the key as taken even when the value was already at its end and did not change.
    return 1;
}
