// What every popup of play shares: the standard notify and an empty draw
// callback, the shared steps of an event callback (the screenshot key, the
// turn clock on a tick, help on a control), one opener step, one rule for
// closing a screen from outside it, and the hooks the rules' refresh of a
// square or a city runs.
//
// Contract: `openScreenPopup` centres the layout on a given point (kept 8
// pixels inside the display) or leaves the place to the layout, opens it
// and returns the screen stack's status; when it is not 0 nothing was
// opened and the caller writes no control (a modal caller answers
// xMODAL_CLOSED at once). A `ScreenCloseRequest` closes its screen at once
// when it is on top, else remembers the request and closes it when the
// screen is uncovered (its notify 6 asks `closeIfRequested`).
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/gfx/text_fit.h"
#include "engine/ui/screen.h"

// Notify 2 draws the popup frame; 6 refreshes and redraws what is dirty.
void standardScreenNotify(int32_t code);
// A draw callback for screens that draw nothing themselves.
void emptyScreenDraw(int32_t id, int32_t x, int32_t y, int32_t value);

// The shared steps of an event callback, chosen by bits: key 19 saves a
// screenshot, a tick asks the turn clock, a help request shows the
// control's help. True when the event was one of the chosen steps.
enum CommonScreenSteps : unsigned {
    kScreenshotStep = 1,
    kTickStep = 2,
    kHelpStep = 4,
    kAllCommonSteps = 7,
};
bool commonScreenEvent(const xcEvent& ev, unsigned steps = kAllCommonSteps);

// Help on a control: its two help strings in the message box, centred on
// the event's point.
void showControlHelp(const xcEvent& ev);

// Opens popup `layout` with its callbacks: centred on (x, y) when both are
// 0 or more, else where the layout puts it. 0, or the screen stack's status
// (37 no layout, 38 no control list, 39 four popups open).
uint16_t openScreenPopup(int32_t layout, xScreenEventFn event, xScreenRefreshFn refresh, xScreenCursorFn cursor,
                         xScreenNotifyFn notify, xScreenDrawFn draw, int32_t x = -1, int32_t y = -1,
                         int32_t wholeScreen = 0);
// The same, placed by the size of another layout (`placeBy`), or by its
// own while there is no such layout.
uint16_t openScreenPopupPlacedBy(int32_t layout, int32_t placeBy, xScreenEventFn event, xScreenRefreshFn refresh,
                                 xScreenCursorFn cursor, xScreenNotifyFn notify, xScreenDrawFn draw, int32_t x,
                                 int32_t y);

// Where a popup of `layout` and its 8-pixel drop shadow stand centred over
// the main map view of the screen's width: true with the popup's top-left
// when both fit inside the map, false when they do not (or there is no such
// layout or no map layout for the width).
bool popupPlaceOverMap(int32_t layout, int32_t* x, int32_t* y);
// Opens popup `layout` centred over the main map view, so that neither it
// nor its shadow covers the overview, the command panel or the status
// panel; where it does not fit the map, where the layout puts it. As
// `openScreenPopup`.
uint16_t openScreenPopupOverMap(int32_t layout, xScreenEventFn event, xScreenRefreshFn refresh, xScreenCursorFn cursor,
                                xScreenNotifyFn notify, xScreenDrawFn draw);

// A request from outside a screen to close it (a city changed hands, a
// battle on the square it shows).
struct ScreenCloseRequest {
    int32_t screen;  // the screen number it closes
    bool pending = false;
    // Closes the screen now when it is on top (true); else remembers the
    // request for the screen's next uncovering.
    bool request();
    // From the screen's notify 6: closes it when a request waits (true).
    bool closeIfRequested();
};

// Hooks run by the presenter's refresh after a square (a battle fought on
// it) or a city (it changed hands) changed; each screen that shows one
// adds its hook once.
using SquareChangeHook = void (*)(int x, int y, int winner);
using CityChangeHook = void (*)(int city);
void addSquareChangeHook(SquareChangeHook hook);
void addCityChangeHook(CityChangeHook hook);
void runSquareChangeHooks(int x, int y, int winner);
void runCityChangeHooks(int city);

// The text as it fits `room` pixels: whole when `width` (the width of a
// text in pixels) allows, else shortened after a whole word and closed by
// "..." (the engine's rule, engine/gfx/text_fit.h).
template <class Width>
std::string fitTextToWidth(const std::string& text, int room, Width width) {
    return xtextfit::fitLine(text, room, width);
}

// Forgets the hooks (a new run, tests).
void resetScreenCommon();
