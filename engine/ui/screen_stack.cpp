/*
 * Keeps a page and the popups stacked on it, with `depth` counting the open popups and originX and
 * originY holding the top level's place on the screen. Opening a level fills in its geometry and
 * origin, paints its background and then loads its elements; closing a popup puts back the pixels
 * saved under it and the origin of the level below. Drawing, events and notifications go to
 * whatever xCurrentScreen picks from `depth` and `baseLoaded`, so the order in which these change
 * decides which level receives a call. Dirty elements are marked first and drawn afterwards in
 * list order.
 */
#include "engine/ui/screen_stack.h"

#include <algorithm>

#include "engine/core/debug_log.h"
#include "engine/core/layout_records.h"
#include "engine/core/res_file.h"
#include "engine/gfx/display.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/screen_coords.h"
#include "engine/ui/input.h"
#include "engine/ui/input_hooks.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/shapes.h"

xcScreenStack xScreenStack;

namespace {

int32_t screenWidth() { return xScreenWidth(); }
int32_t screenHeight() { return xScreenHeight(); }

// A layout record is there when its record index holds its own number. Its
// place and size are held to the range of element positions.
bool readPage(int32_t id, xPageLayoutRecord& out) {
    // Ids of 0 or less are turned away before the file is read.
    if (id <= 0 || !xResFile.xReadRecord(xRES_PAGES, 0, id, out) || out.id != id) return false;
    out.width = xRecordCoord(out.width);
    out.height = xRecordCoord(out.height);
    return true;
}
bool readPopup(int32_t id, xPopupLayoutRecord& out) {
    if (id <= 0 || !xResFile.xReadRecord(xRES_POPUPS, 0, id, out) || out.id != id) return false;
    out.width = xRecordCoord(out.width);
    out.height = xRecordCoord(out.height);
    out.x = xRecordCoord(out.x);
    out.y = xRecordCoord(out.y);
    return true;
}

// The hooks through which the drawing services and the event queue ask for
// the current screen.
void originHook(int32_t* x, int32_t* y) {
    *x = xScreenStack.originX;
    *y = xScreenStack.originY;
}
void drawHook(int32_t id, int32_t x, int32_t y, int32_t extra) { xScreenStack.xDraw(id, x, y, extra); }
int32_t currentHook() { return xScreenStack.xGetScreenId(); }
uint16_t dispatchHook(xcEvent* ev) { return xScreenStack.xDispatchEvent(ev); }

// Centres a side of size `size` on a screen side of `screen` when `pos` is 0
// or less.
int32_t place(int32_t pos, int32_t layoutPos, int32_t size, int32_t screen) {
    // A caller's 0 is not negative, so it skips the layout's position and centres at once.
    if (pos < 0) pos = layoutPos;
    // A side of 200 on a screen of 640 goes to 320 - 100 = 220; one as large as the screen or
    // larger starts at 0.
    if (pos <= 0) pos = size / 2 < screen / 2 ? screen / 2 - size / 2 : 0;
    return pos;
}

}  // namespace

xcScreenStack::xcScreenStack() = default;

xcScreenStack::~xcScreenStack() {
    // The shell closes every level before the program's exit hook; what is
    // still open here (static destruction) is only freed, since the program's
    // callbacks and the display may be gone already.
    for (auto& s : saves) s.bitmap.xUnload();
}

void xcScreenStack::installHooks() {
    xSetScreenOriginHook(originHook);
    xSetScreenDrawHook(drawHook);
    xSetScreenHooks(currentHook, dispatchHook);
}

// Called before levels open or close, so that no slider stays held on a level about to be covered
// or closed.
void xcScreenStack::endDrag() { xHookSliderCancel(); }

xcScreen* xcScreenStack::xLevel(int level) {
    if (level == 0) return &base;
    // Level 1 is popups[0]. The range check is against the capacity and not against `depth`, so a
    // level that is not open can be returned too.
    X_CHECK_RET(level >= 1 && level <= kMaxPopups, nullptr);
    return &popups[level - 1];
}

uint16_t xcScreenStack::xOpenScreen(int32_t layoutId, xScreenEventFn eventFn, xScreenRefreshFn refreshFn,
                                    xScreenCursorFn cursorFn, xScreenNotifyFn notifyFn, xScreenDrawFn drawFn,
                                    int32_t controlListId) {
    installHooks();
    endDrag();
    xCloseAll();
    if (baseLoaded) xCloseScreen();
    xPageLayoutRecord layout{};
    // The old page is already closed here, so a missing layout leaves the stack empty. xOpenPopup,
    // in contrast, leaves the open levels in place when its layout is missing.
    if (!readPage(layoutId, layout)) {
        xSetScreenFailure(xk_ERROR_NOPAGE, layoutId);
        return xk_ERROR_NOPAGE;
    }
    int32_t bitmapId = layout.bitmapId, w = layout.width, h = layout.height;
    xGetBackdrop(&bitmapId, &w, &h);
    // The backdrop's size comes straight from its setter, so it is held to the coordinate range
    // here, as the layout's was in readPage.
    w = xRecordCoord(w);
    h = xRecordCoord(h);
    base.layoutId = layout.id;
    base.bitmapId = bitmapId;
    base.x = base.y = 0;
    base.width = w;
    base.height = h;
    base.keyed = 0;
    // Set before the load because xRestoreRect and xCurrentScreen do nothing useful without it; a
    // failed load takes it back.
    baseLoaded = 1;
    originX = originY = 0;
    if (controlListId <= 0) controlListId = layout.controlListId;
    // The background goes down before the elements load, from the bitmap, size and origin set
    // above.
    xRestoreRect(nullptr);
    uint16_t r = base.xLoad(controlListId, eventFn, refreshFn, cursorFn, notifyFn, drawFn);
    if (r != 0) baseLoaded = 0;
    return r;
}

uint16_t xcScreenStack::xOpenPopup(int32_t layoutId, xScreenEventFn eventFn, xScreenRefreshFn refreshFn,
                                   xScreenCursorFn cursorFn, xScreenNotifyFn notifyFn, xScreenDrawFn drawFn,
                                   int32_t x, int32_t y, int32_t controlListId, int32_t fullScreen) {
    installHooks();
    endDrag();
    // Checked before anything is changed: saves[depth] and popups[depth] exist only while depth is
    // below kMaxPopups.
    if (depth >= kMaxPopups) {
        xSetScreenFailure(xk_ERROR_POPUPSFULL, layoutId);
        return xk_ERROR_POPUPSFULL;
    }
    xPopupLayoutRecord layout{};
    if (!readPopup(layoutId, layout)) {
        xSetScreenFailure(xk_ERROR_NOPOPUP, layoutId);
        return xk_ERROR_NOPOPUP;
    }
    int32_t bitmapId = layout.bitmapId, w = layout.width, h = layout.height;
    xGetBackdrop(&bitmapId, &w, &h);
    w = xRecordCoord(w);
    h = xRecordCoord(h);

    // Sent while `depth` still names the level about to be covered; after the increment below it
    // would go to the new popup.
    xNotify(xNOTIFY_COVERED);
    xInput.xEndEdit();

    const int32_t W = screenWidth(), H = screenHeight();
    x = xRecordCoord(place(x, layout.x, w, W));
    y = xRecordCoord(place(y, layout.y, h, H));

    // The record at index n belongs to popup n and keeps the origin of the level beneath it.
    // xClosePopup and xRepaintLevel both rely on that.
    SaveRecord& save = saves[depth];
    ++depth;
    save.originX = originX;
    save.originY = originY;
    // A popup as wide as the display dims everything outside it when its
    // frame is drawn, so all of the screen must come back when it closes.
    bool whole = (fullScreen && fullSaveWidth >= W) || w >= W;
    if (whole) {
        save.x = save.y = 0;
        save.width = W;
        save.height = H;
    } else {
        // Otherwise the popup is saved with 8 pixels around it, cut at the screen edges. At x 100
        // with width 200 that is columns 92 to 307. At x 505 with width 130 on a 640 screen, 497 +
        // 146 passes the edge, so the width becomes 143.
        save.x = x - 8 > 0 ? x - 8 : 0;
        save.y = y - 8 > 0 ? y - 8 : 0;
        save.width = std::min(W, w + 16);
        save.height = std::min(H, h + 16);
        if (save.x + save.width >= W) save.width = W - save.x;
        if (save.y + save.height >= H) save.height = H - save.y;
    }
    save.bitmap = xcBmap{};
    // A popup placed beyond the right or bottom edge can leave nothing to save; the bitmap then
    // stays empty and xClosePopup skips the blit.
    if (save.width > 0 && save.height > 0) {
        save.bitmap.xCreateBlank(save.width, save.height);
        save.bitmap.xGrabScreen(save.x, save.y, save.width, save.height, 0, 0);
    }

    xcPopupScreen& level = popups[depth - 1];
    level.layoutId = layout.id;
    level.bitmapId = bitmapId;
    level.x = x;
    level.y = y;
    level.width = w;
    level.height = h;
    level.keyed = layout.keyed;
    // The new origin must be in place before the background is restored, since that drawing uses
    // local coordinates.
    originX = x;
    originY = y;
    if (controlListId <= 0) controlListId = layout.controlListId;
    xRestoreRect(nullptr);
    uint16_t r = level.xLoad(controlListId, eventFn, refreshFn, cursorFn, notifyFn, drawFn);
    if (r != 0) {
        --depth;
        originX = save.originX;
        originY = save.originY;
        save.bitmap.xUnload();
        return r;
    }
    // 0 means no popup, so the counter steps over it when it wraps. A token is given only after a
    // successful load.
    if (++lastPopupToken == 0) lastPopupToken = 1;
    // The index comes from the level's own address, so it does not depend on `depth` being
    // unchanged since the load began.
    popupTokens[&level - popups] = lastPopupToken;
    return 0;
}

void xcScreenStack::xClosePopup() {
    endDrag();
    if (depth == 0) return;
    xInput.xEndEdit();
    // From here on the level below is the current one, while the closing popup is still reached as
    // popups[depth] and its save record as saves[depth].
    --depth;
    SaveRecord& save = saves[depth];
    // The saved place is in screen coordinates, so this blit does not depend on which origin is
    // set.
    if (save.bitmap.loaded) xBlitScrAbs(&save.bitmap, 0, 0, save.width, save.height, save.x, save.y);
    save.bitmap.xUnload();
    originX = save.originX;
    originY = save.originY;
    popupTokens[depth] = 0;
    popups[depth].xClose();
    // Last, so that the uncovered level is told once its pixels and origin are back.
    xNotify(xNOTIFY_UNCOVERED);
}

uint32_t xcScreenStack::xTopPopupToken() const { return depth > 0 ? popupTokens[depth - 1] : 0; }

bool xcScreenStack::xPopupOpen(uint32_t token) const {
    if (token == 0) return false;
    // Only levels below `depth` are searched.
    for (int level = 0; level < depth; ++level)
        if (popupTokens[level] == token) return true;
    return false;
}

// Popups close from the top down, since each one restores the pixels it covered, which may show
// part of the popup beneath.
void xcScreenStack::xCloseAll() {
    while (depth > 0) xClosePopup();
}

void xcScreenStack::xCloseScreen() {
    endDrag();
    // The popups go before the page, because closing one restores pixels over the level below and
    // notifies it.
    xCloseAll();
    xInput.xEndEdit();
    base.xClose();
    baseLoaded = 0;
    originX = originY = 0;
}

int32_t xcScreenStack::xGetScreenId() const {
    if (depth > 0) return popups[depth - 1].screenNumber;
    return baseLoaded ? base.screenNumber : 0;
}

xcScreen* xcScreenStack::xCurrentScreen() {
    if (!baseLoaded) return nullptr;
    return depth > 0 ? static_cast<xcScreen*>(&popups[depth - 1]) : &base;
}

xcScreenElement* xcScreenStack::xFindCtrl(int32_t id) {
    xcScreen* s = xCurrentScreen();
    return s ? s->xFindElement(id) : nullptr;
}

void xcScreenStack::xMarkAllDirty() {
    xcScreen* s = xCurrentScreen();
    if (!s) return;
    for (int i = 0; i < s->xElementCount(); ++i)
        if (xcScreenElement* e = s->xElementAt(i)) e->redraw = 1;
}

void xcScreenStack::xMarkDirtyAt(const xLocalRect& rect) {
    xcScreen* s = xCurrentScreen();
    if (!s) return;
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcScreenElement* e = s->xElementAt(i);
        if (e && e->xOverlapsRect(rect)) {
            e->redraw = 1;
            return;
        }
    }
}

void xcScreenStack::xRedrawDirty() {
    xcScreen* s = xCurrentScreen();
    if (!s) return;
    // Drawing in list order puts later elements over earlier ones. The flag is left for each
    // element's draw to clear.
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcScreenElement* e = s->xElementAt(i);
        if (e && e->redraw) e->draw();
    }
}

void xcScreenStack::xInvalidate(const xLocalRect* rect) {
    if (rect)
        xMarkDirtyAt(*rect);
    else
        xMarkAllDirty();
    xRedrawDirty();
}

// The rectangle is in local coordinates of the current level. The background is its picture when
// that can be loaded, and otherwise plain colour with the active filled boxes on top.
void xcScreenStack::xRestoreRect(const xLocalRect* rect) {
    if (!baseLoaded) return;
    xcScreen* s = xCurrentScreen();
    const int32_t W = screenWidth(), H = screenHeight();
    xLocalRect r;
    if (rect)
        r = *rect;
    else if (depth > 0)
        r = {0, 0, s->width - 1, s->height - 1};
    else
        r = {0, 0, s->width - 1, std::min(s->height, H) - 1};
    // The fills and blits below draw nothing unless they lie on the screen:
    // keep the part that does.
    r.x1 = std::max(r.x1, -originX);
    // The limits are the screen's edges seen from the level: with originX 220 on a 640 screen,
    // local x may run from -220 to 419.
    r.y1 = std::max(r.y1, -originY);
    r.x2 = std::min(r.x2, W - 1 - originX);
    r.y2 = std::min(r.y2, H - 1 - originY);
    if (r.x2 < r.x1 || r.y2 < r.y1) return;
    // A level without a bitmap id, an id not in the list and a bitmap that fails to load all end
    // in the colour fill below.
    xcBmap* b = s->bitmapId ? xBmapList.xFind(s->bitmapId) : nullptr;
    if (b && b->xLoad(0) == 0) {
        // Picture and level share their top left corner, so source and target coordinates are the
        // same. Whatever part of the rectangle lies outside the picture is left unpainted.
        int32_t x2 = std::min(r.x2, b->width - 1), y2 = std::min(r.y2, b->height - 1);
        int32_t x1 = std::max(r.x1, 0), y1 = std::max(r.y1, 0);
        if (x2 < x1 || y2 < y1) return;
        if (s->keyed)
            xTransScr(b, x1, y1, x2 - x1 + 1, y2 - y1 + 1, x1, y1);
        else
            xBlitScr(b, x1, y1, x2 - x1 + 1, y2 - y1 + 1, x1, y1);
        return;
    }
    // Without a picture the ground is the base colour and the screen's
    // filled boxes laid on it (a title bar under a heading).
    xFillRect(r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, kFirstProgramColour);
    // The boxes are cut to the rectangle and filled in list order, so where two overlap the later
    // one shows.
    for (int i = 0; i < s->xElementCount(); ++i) {
        const auto* box = dynamic_cast<const xcFilledBox*>(s->xElementAt(i));
        if (!box || !box->active) continue;
        const int32_t x1 = std::max(r.x1, box->x1), y1 = std::max(r.y1, box->y1);
        const int32_t x2 = std::min(r.x2, box->x1 + box->width - 1), y2 = std::min(r.y2, box->y1 + box->height - 1);
        if (x1 <= x2 && y1 <= y2) xFillRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, box->colour);
    }
}

void xcScreenStack::xRestoreArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Corners are inclusive: x 10 with width 5 ends at 14. A width or height of 0 gives an end
    // before the start, which xRestoreRect leaves undrawn.
    xLocalRect r{x, y, x + w - 1, y + h - 1};
    xRestoreRect(&r);
}

void xcScreenStack::xLocalToScreen(int32_t* x, int32_t* y) const {
    *x += originX;
    *y += originY;
}

void xcScreenStack::xScreenToLocal(int32_t* x, int32_t* y) const {
    *x -= originX;
    *y -= originY;
}

uint16_t xcScreenStack::xDispatchEvent(xcEvent* ev) {
    xcScreen* s = xCurrentScreen();
    return s ? s->xEvent(ev) : 0;
}

void xcScreenStack::xRefresh() {
    if (xcScreen* s = xCurrentScreen()) s->xRefresh();
}

void xcScreenStack::xCursor(int32_t x, int32_t y, int32_t modifiers) {
    if (!xGetCursorTracking()) return;
    if (xcScreen* s = xCurrentScreen()) s->xCursor(x, y, modifiers);
}

void xcScreenStack::xNotify(int32_t code) {
    if (xcScreen* s = xCurrentScreen()) s->xNotify(code);
}

void xcScreenStack::xDraw(int32_t id, int32_t x, int32_t y, int32_t extra) {
    if (xcScreen* s = xCurrentScreen()) s->xDraw(id, x, y, extra);
}

void xcScreenStack::xDrawPopupFrame() {
    if (depth == 0) return;
    xcPopupScreen& top = popups[depth - 1];
    // The same width test as in xOpenPopup, which saves the whole screen in this case. The two
    // must agree, or the dimming would remain outside the saved area after the popup closes.
    if (top.width >= screenWidth())
        top.xDimOutside();
    else
        top.xDrawShadow();
}

// Makes a lower level current for a moment by lowering `depth` and swapping the origin, so that
// the ordinary drawing calls act on it, and then puts both back. `level` must be 0 or less than
// the current depth, because saves[level] is filled when the popup above that level opens.
void xcScreenStack::xRepaintLevel(int level) {
    int16_t keepDepth = depth;
    int32_t keepX = originX, keepY = originY;
    depth = int16_t(level);
    if (level == 0) {
        originX = originY = 0;
    } else {
        // The origin popup `level` had, kept when the popup above it opened.
        originX = saves[level].originX;
        originY = saves[level].originY;
    }
    xRestoreRect(nullptr);
    xMarkAllDirty();
    xRedrawDirty();
    xNotify(xNOTIFY_REPAINT);
    depth = keepDepth;
    originX = keepX;
    originY = keepY;
}

void xcScreenStack::xRepaint() {
    if (!xDisplay.xIsOpen()) return;
    // Fills take local coordinates, so the screen's corner is the negated origin.
    xFillRect(-originX, -originY, screenWidth(), screenHeight(), 0);
    // The loop stops below the top level, which is drawn afterwards with the depth and origin
    // already in force.
    for (int level = 0; level < depth; ++level) xRepaintLevel(level);
    xRestoreRect(nullptr);
    xInvalidate(nullptr);
    xNotify(xNOTIFY_REPAINT);
}

bool xCentrePopupAt(int32_t layoutId, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
    X_CHECK_RET(outX && outY, false);
    xPopupLayoutRecord layout{};
    if (!readPopup(layoutId, layout)) {
        *outX = x;
        *outY = y;
        return false;
    }
    const int32_t W = screenWidth(), H = screenHeight();
    // The point is local to the current level, and the result becomes absolute before the margins
    // are applied. On a 640 screen with origin 0 and a layout width of 200, x 30 gives -70 and is
    // moved to 8, while x 600 gives 500 and is moved to 432.
    int32_t ox = x - layout.width / 2, oy = y - layout.height / 2;
    xScreenStack.xLocalToScreen(&ox, &oy);
    if (ox < 8) ox = 8;
    if (oy < 8) oy = 8;
    // The far margin is applied last and so wins when both cannot be kept: a width of 630 on a 640
    // screen ends at 2, not 8.
    if (ox + layout.width > W - 8) ox = W - layout.width - 8;
    if (oy + layout.height > H - 8) oy = H - layout.height - 8;
    *outX = ox;
    *outY = oy;
    return true;
}

bool xPopupLayoutSize(int32_t layoutId, int32_t* width, int32_t* height) {
    X_CHECK_RET(width && height, false);
    xPopupLayoutRecord layout{};
    if (!readPopup(layoutId, layout)) return false;
    *width = layout.width;
    *height = layout.height;
    return true;
}

namespace {
int g_cursorTracking = 1;
}  // namespace

void xSetCursorTracking(int on) { g_cursorTracking = on; }
int xGetCursorTracking() { return g_cursorTracking; }
