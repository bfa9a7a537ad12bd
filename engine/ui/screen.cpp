/*
 * Keeps the elements of one screen level and passes its events on to the opener's callbacks. The
 * list stores pointers and the level owns the elements behind them, so they are deleted before the
 * list is cleared. Each forwarding method tests its callback first, which lets a closed level be
 * called without effect.
 */
#include "engine/ui/screen.h"

#include "engine/ui/input.h"

xcScreen::xcScreen() : xcList(uint16_t(sizeof(xcScreenElement*)), 32) {}

xcScreen::~xcScreen() {
    // Only freed: a level still open at static destruction must not call
    // back into the program.
    destroyElements();
}

xcScreenElement* xcScreen::xElementAt(int index) {
    if (index < 0 || index >= int(xCount())) return nullptr;
    // The list item is itself a pointer, so xGoTo gives the address of that pointer and it is read
    // once more.
    auto** item = static_cast<xcScreenElement**>(xGoTo(index));
    return item ? *item : nullptr;
}

xcScreenElement* xcScreen::xFindElement(int32_t elemId) {
    for (int i = 0; i < xElementCount(); ++i) {
        xcScreenElement* e = xElementAt(i);
        if (e && e->id == elemId) return e;
    }
    return nullptr;
}

void xcScreen::destroyElements() {
    for (int i = 0; i < xElementCount(); ++i) delete xElementAt(i);
    xClear();
}

void xcScreen::xSetCallbacks(xScreenEventFn ev, xScreenRefreshFn refresh, xScreenCursorFn cursor,
                             xScreenNotifyFn notify, xScreenDrawFn drawCb) {
    eventFn = ev;
    refreshFn = refresh;
    cursorFn = cursor;
    notifyFn = notify;
    drawFn = drawCb;
}

void xcScreen::xClose() {
    if (loaded) {
        xNotify(xNOTIFY_CLOSING);
        destroyElements();
        loaded = 0;
        screenNumber = 0;
        xInput.xReset();
        // Sent while the callbacks are still set; clearing them earlier would lose this
        // notification.
        xNotify(xNOTIFY_CLOSED);
    }
    // A closed level calls nobody, also one that never loaded elements.
    xSetCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
}

void xcScreen::xRedrawAll() {
    for (int i = 0; i < xElementCount(); ++i)
        if (xcScreenElement* e = xElementAt(i)) e->redraw = 1;
    // A second pass, so that every element is marked before the first one draws. The flag is
    // tested again because an element may have been drawn, and its flag cleared, in the meantime.
    for (int i = 0; i < xElementCount(); ++i) {
        xcScreenElement* e = xElementAt(i);
        if (e && e->redraw) e->draw();
    }
}

uint16_t xcScreen::xEvent(xcEvent* ev) { return eventFn ? eventFn(ev) : 0; }

void xcScreen::xRefresh() {
    if (refreshFn) refreshFn(this);
}

void xcScreen::xCursor(int32_t px, int32_t py, int32_t modifiers) {
    if (cursorFn) cursorFn(px, py, modifiers);
}

void xcScreen::xNotify(int32_t code) {
    if (notifyFn) notifyFn(code);
}

void xcScreen::xDraw(int32_t elemId, int32_t px, int32_t py, int32_t extra) {
    if (drawFn) drawFn(elemId, px, py, extra);
}
