// The screen stack: one full-screen page at the bottom and at most four
// popups on it. It owns the levels' geometry, the screen area saved under
// each popup, the drawing origin of the current (top) level, the redraw of
// dirty elements and the routing of callbacks to the top level.
#pragma once
#include <cstdint>

#include "engine/gfx/bmap.h"
#include "engine/ui/screen.h"

class xcScreenStack {
public:
    static constexpr int kMaxPopups = 4;

    xcScreenStack();
    ~xcScreenStack();

    // 0, 36 (no page layout) or 38 (no control list). A control list id of 0
    // or less takes the layout's.
    uint16_t xOpenScreen(int32_t layoutId, xScreenEventFn eventFn, xScreenRefreshFn refreshFn,
                         xScreenCursorFn cursorFn, xScreenNotifyFn notifyFn, xScreenDrawFn drawFn,
                         int32_t controlListId);
    // 0, 39 (four popups open), 37 (no popup layout) or 38. x or y below 0
    // take the layout's, which when 0 or less centres the popup. Positions
    // are absolute. With fullScreen the whole screen is saved (up to a
    // 640-wide display).
    uint16_t xOpenPopup(int32_t layoutId, xScreenEventFn eventFn, xScreenRefreshFn refreshFn,
                        xScreenCursorFn cursorFn, xScreenNotifyFn notifyFn, xScreenDrawFn drawFn, int32_t x,
                        int32_t y, int32_t controlListId, int32_t fullScreen);
    void xCloseScreen();
    void xClosePopup();
    void xCloseAll();

    // The top popup's screen number, else the page's when loaded, else 0.
    int32_t xGetScreenId() const;
    // A token naming the top popup (0 without one); each popup opened gets
    // a new one, so a popup closed and another opened in its place do not
    // share it.
    uint32_t xTopPopupToken() const;
    // Whether the popup of a token is still open at any level.
    bool xPopupOpen(uint32_t token) const;
    // The top popup, else the page when loaded; null without a page.
    xcScreen* xCurrentScreen();
    xcScreenElement* xFindCtrl(int32_t id);

    void xMarkAllDirty();
    // Marks the first element, in list order, that overlaps the rectangle.
    void xMarkDirtyAt(const xLocalRect& rect);
    void xRedrawDirty();
    // With a rectangle its first overlapping element, else all; then redraws.
    void xInvalidate(const xLocalRect* rect);
    // Draws the current level's background over the rectangle (inclusive
    // local corners; the whole level when null), or fills it with colour 10.
    void xRestoreRect(const xLocalRect* rect);
    void xRestoreArea(int32_t x, int32_t y, int32_t w, int32_t h);

    void xLocalToScreen(int32_t* x, int32_t* y) const;
    void xScreenToLocal(int32_t* x, int32_t* y) const;

    uint16_t xDispatchEvent(xcEvent* ev);
    void xRefresh();
    void xCursor(int32_t x, int32_t y, int32_t modifiers);
    void xNotify(int32_t code);
    void xDraw(int32_t id, int32_t x, int32_t y, int32_t extra);

    // The top popup's frame: dimming around a popup as wide as the display,
    // else its drop shadow. Nothing without a popup.
    void xDrawPopupFrame();
    // The whole screen drawn again: every level from the page up, each from
    // its background with all its elements and notify 7.
    void xRepaint();
    void xRepaintLevel(int level);

    // The level at 0 (page) .. depth.
    xcScreen* xLevel(int level);

    int16_t depth = 0;
    xcPopupScreen popups[kMaxPopups];
    xcBaseScreen base;
    int32_t originX = 0, originY = 0;
    struct SaveRecord {
        int32_t originX = 0, originY = 0;
        int32_t x = 0, y = 0, width = 0, height = 0;
        xcBmap bitmap;
    };
    SaveRecord saves[kMaxPopups];
    int32_t baseLoaded = 0;
    int16_t fullSaveWidth = 640;
    // The tokens of the open popups, by level, and the last one given.
    uint32_t popupTokens[kMaxPopups] = {};
    uint32_t lastPopupToken = 0;

private:
    void installHooks();
    void endDrag();
};

extern xcScreenStack xScreenStack;

// Where a popup of a layout centred on the local point (x, y) goes, kept 8
// pixels inside the screen; false (outputs x, y) when the layout is missing.
bool xCentrePopupAt(int32_t layoutId, int32_t x, int32_t y, int32_t* outX, int32_t* outY);
// The width and height of a popup layout; false when the layout is missing.
bool xPopupLayoutSize(int32_t layoutId, int32_t* width, int32_t* height);

// Whether screens' cursor callbacks run.
void xSetCursorTracking(int on);
int xGetCursorTracking();
