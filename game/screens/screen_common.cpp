/*
 * Gives the popups of play their common plumbing. A screen's event callback passes what it does
 * not handle to commonScreenEvent, and the openers differ only in how they work out a top-left
 * corner before the same xOpenPopup call, with -1, -1 leaving the place to the layout.
 * ScreenCloseRequest holds a close back until its screen is on top again. The two hook lists are
 * the state shared here: screens add to them, and the run functions call them in the order they
 * were added.
 */
#include "game/screens/screen_common.h"

#include <vector>

#include "engine/gfx/bmap.h"
#include "engine/gfx/graphics.h"
#include "engine/ui/control.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/boxes.h"
#include "game/screens/turn_clock.h"
#include "game/screens/view_layout.h"

namespace {

// The drop shadow's reach beyond a popup's right and bottom edges.
constexpr int32_t kPopupShadow = 8;

std::vector<SquareChangeHook> gSquareHooks;
std::vector<CityChangeHook> gCityHooks;

}  // namespace

void standardScreenNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) {
        xScreenStack.xDrawPopupFrame();
    } else if (code == xNOTIFY_UNCOVERED) {
        xScreenStack.xRefresh();
        xScreenStack.xRedrawDirty();
    }
}

void emptyScreenDraw(int32_t, int32_t, int32_t, int32_t) {}

// An event whose step is masked out returns false, so the caller can still handle it: with steps 5
// (screenshot and help) a tick falls through.
bool commonScreenEvent(const xcEvent& ev, unsigned steps) {
    if ((steps & kScreenshotStep) && ev.type == xEV_KEY && ev.id == 19) {
        xSaveScreenShot();
        return true;
    }
    if ((steps & kTickStep) && ev.type == xEV_TICK) {
        checkTurnTimeLimit();
        return true;
    }
    if ((steps & kHelpStep) && ev.type == xEV_HELP) {
        showControlHelp(ev);
        return true;
    }
    return false;
}

void showControlHelp(const xcEvent& ev) {
    // The cast gives null both for an id that is not found and for an object that is no xcControl;
    // neither shows help.
    auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(ev.id));
    if (!c) return;
    // The record's fields are shorter than these; the box copies them.
    char title[32] = {}, text[64] = {};
    c->xGetHelpText(title, text);
    // A control with either of its two strings still gets a box; only one with both empty is
    // passed over.
    if (!title[0] && !text[0]) return;
    openMessageBoxScreen(title, text, ev.x, ev.y);
}

uint16_t openScreenPopupPlacedBy(int32_t layout, int32_t placeBy, xScreenEventFn event, xScreenRefreshFn refresh,
                                 xScreenCursorFn cursor, xScreenNotifyFn notify, xScreenDrawFn draw, int32_t x,
                                 int32_t y) {
    // The size of placeBy is tried first, then the layout's own. If both fail the corner goes back
    // to -1, -1, so nothing a failed call may have written is used.
    int32_t px = -1, py = -1;
    // Without the other layout, by the popup's own size.
    if (x >= 0 && y >= 0 && !xCentrePopupAt(placeBy, x, y, &px, &py) && !xCentrePopupAt(layout, x, y, &px, &py))
        px = py = -1;
    return xScreenStack.xOpenPopup(layout, event, refresh, cursor, notify, draw, px, py, -1, 0);
}

uint16_t openScreenPopup(int32_t layout, xScreenEventFn event, xScreenRefreshFn refresh, xScreenCursorFn cursor,
                         xScreenNotifyFn notify, xScreenDrawFn draw, int32_t x, int32_t y, int32_t wholeScreen) {
    int32_t px = -1, py = -1;
    if (x >= 0 && y >= 0 && !xCentrePopupAt(layout, x, y, &px, &py)) px = py = -1;
    return xScreenStack.xOpenPopup(layout, event, refresh, cursor, notify, draw, px, py, -1, wholeScreen);
}

// The popup is centred together with its shadow, so the popup alone sits slightly left of and
// above the middle. On a map 400 wide a popup of 200 counts as 208 and starts 96 from the map's
// left edge. One that fills the map exactly still fits; on false, x and y are left untouched.
bool popupPlaceOverMap(int32_t layout, int32_t* x, int32_t* y) {
    const GameViewLayout* views = gameViewLayoutFor(xScreenWidth());
    int32_t w = 0, h = 0;
    if (!views || !xPopupLayoutSize(layout, &w, &h)) return false;
    const ViewRect& map = views->map;
    const int32_t outerW = w + kPopupShadow, outerH = h + kPopupShadow;
    if (outerW > map.w || outerH > map.h) return false;
    *x = map.x + (map.w - outerW) / 2;
    *y = map.y + (map.h - outerH) / 2;
    return true;
}

uint16_t openScreenPopupOverMap(int32_t layout, xScreenEventFn event, xScreenRefreshFn refresh, xScreenCursorFn cursor,
                                xScreenNotifyFn notify, xScreenDrawFn draw) {
    int32_t px = -1, py = -1;
    if (!popupPlaceOverMap(layout, &px, &py)) px = py = -1;
    return xScreenStack.xOpenPopup(layout, event, refresh, cursor, notify, draw, px, py, -1, 0);
}

// Closing at once also clears an older pending request, which would otherwise close the screen
// again after its next opening.
bool ScreenCloseRequest::request() {
    if (xScreenStack.xGetScreenId() == screen && xScreenStack.depth > 0) {
        pending = false;
        xScreenStack.xClosePopup();
        return true;
    }
    pending = true;
    return false;
}

// The request is used up even when another screen turns out to be on top; it is not kept for a
// later uncovering.
bool ScreenCloseRequest::closeIfRequested() {
    if (!pending) return false;
    pending = false;
    if (xScreenStack.xGetScreenId() != screen) return false;
    xScreenStack.xClosePopup();
    return true;
}

// A hook already in the list is ignored, so a screen may register at each opening without being
// called twice for one change.
void addSquareChangeHook(SquareChangeHook hook) {
    for (SquareChangeHook h : gSquareHooks)
        if (h == hook) return;
    gSquareHooks.push_back(hook);
}
void addCityChangeHook(CityChangeHook hook) {
    for (CityChangeHook h : gCityHooks)
        if (h == hook) return;
    gCityHooks.push_back(hook);
}
void runSquareChangeHooks(int x, int y, int winner) {
    // A hook may add another; run the ones there are now.
    const std::vector<SquareChangeHook> hooks = gSquareHooks;
    for (SquareChangeHook h : hooks) h(x, y, winner);
}
void runCityChangeHooks(int city) {
    // A copy again: push_back from inside a hook could move the vector's storage under the running
    // loop.
    const std::vector<CityChangeHook> hooks = gCityHooks;
    for (CityChangeHook h : hooks) h(city);
}

void resetScreenCommon() {
    gSquareHooks.clear();
    gCityHooks.clear();
}
