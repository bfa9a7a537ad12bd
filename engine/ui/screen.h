// One level of the screen stack: the elements loaded from a control list of
// the resource file, in the list's order (every draw, hit test and key
// search walks them in that order), the five callbacks its opener gave, and
// the geometry the screen stack keeps for it.
#pragma once
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/list.h"
#include "engine/core/res_file.h"
#include "engine/ui/screen_element.h"

class xcScreen;

// The five screen callbacks; any may be null.
using xScreenEventFn = uint16_t (*)(xcEvent* ev);
using xScreenRefreshFn = void (*)(xcScreen* screen);
using xScreenCursorFn = void (*)(int32_t x, int32_t y, int32_t modifiers);
using xScreenNotifyFn = void (*)(int32_t code);
using xScreenDrawFn = void (*)(int32_t id, int32_t x, int32_t y, int32_t extra);

// Notify codes.
enum : int32_t {
    xNOTIFY_LOADING = 1,
    xNOTIFY_LOADED = 2,
    xNOTIFY_CLOSING = 3,
    xNOTIFY_CLOSED = 4,
    xNOTIFY_COVERED = 5,
    xNOTIFY_UNCOVERED = 6,
    xNOTIFY_REPAINT = 7,
};

enum : uint16_t {
    xk_ERROR_NOPAGE = 36,
    xk_ERROR_NOPOPUP = 37,
    xk_ERROR_NOCTRLLIST = 38,
    xk_ERROR_POPUPSFULL = 39,
};

// What the last of the failures 36 to 39 was about, as a sentence naming the
// page, popup or control list ("Page 1 is not in DATA\THN3.RES."); empty
// before any (our extension). The start-up error box adds it to its text;
// any other status clears it.
const char* xScreenFailureText();
void xSetScreenFailure(uint16_t status, int32_t id);

class xcScreen : public xcList {
public:
    xcScreen();
    ~xcScreen() override;

    // Loads control list `controlListId` from the resource file: 0, or 38
    // when the list is missing (or malformed). A list id of 0 or less loads
    // no elements and succeeds; the level still takes the five callbacks.
    uint16_t xLoad(int32_t controlListId, xScreenEventFn eventFn, xScreenRefreshFn refreshFn,
                   xScreenCursorFn cursorFn, xScreenNotifyFn notifyFn, xScreenDrawFn drawFn);
    // The same from a list already read. The records are walked on their
    // own terms: an unknown type code or a short record ends the walk.
    uint16_t xLoadList(const xCtrlList& list, xScreenEventFn eventFn, xScreenRefreshFn refreshFn,
                       xScreenCursorFn cursorFn, xScreenNotifyFn notifyFn, xScreenDrawFn drawFn);
    // Notify 3, every element destroyed, the input state reset, notify 4
    // (none of that when the level is not loaded); then the callbacks are
    // cleared.
    void xClose();
    // The five callbacks, stored as given.
    void xSetCallbacks(xScreenEventFn eventFn, xScreenRefreshFn refreshFn, xScreenCursorFn cursorFn,
                       xScreenNotifyFn notifyFn, xScreenDrawFn drawFn);
    // Marks every element dirty and draws them.
    void xRedrawAll();

    uint16_t xEvent(xcEvent* ev);
    void xRefresh();
    void xCursor(int32_t x, int32_t y, int32_t modifiers);
    void xNotify(int32_t code);
    void xDraw(int32_t id, int32_t x, int32_t y, int32_t extra);

    // The elements, by position in list order. Walks go by index so that a
    // callback reached from a walk may walk the list again.
    int xElementCount() const { return xCount(); }
    xcScreenElement* xElementAt(int index);
    // The first element with the id, or null.
    xcScreenElement* xFindElement(int32_t id);

    // Popup frame (popup_frame.cpp): an 8-pixel drop shadow to the lower
    // right, or everything outside the popup dimmed; both follow the shape
    // of a keyed background.
    void xDrawShadow();
    void xDimOutside();

    xScreenDrawFn drawFn = nullptr;
    xScreenEventFn eventFn = nullptr;
    xScreenRefreshFn refreshFn = nullptr;
    xScreenCursorFn cursorFn = nullptr;
    xScreenNotifyFn notifyFn = nullptr;
    int32_t screenNumber = 0;
    int32_t loaded = 0;
    // Geometry, written by the screen stack.
    int32_t layoutId = 0;
    int32_t bitmapId = 0;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    int32_t keyed = 0;

private:
    void destroyElements();
};

class xcBaseScreen : public xcScreen {};
class xcPopupScreen : public xcScreen {};

// The element of a type code, freshly made, or null for a code whose class
// the engine does not build (screen_loader.cpp).
xcScreenElement* xCreateElement(int32_t typeCode);
