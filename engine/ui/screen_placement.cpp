/*
 * Holds one pending placement override in a single file-scope record and applies it to coordinates
 * passed in by pointer. The setters fill the record, the xPlace functions and xGetBackdrop read
 * it, and xEndPlacement puts it back to its defaults. Where no override applies, the outputs stay
 * untouched, so a caller has to put the layout's own values in them first.
 */
#include "engine/ui/screen_placement.h"

#include "engine/ui/screen_element.h"

namespace {

struct Override {
    bool active = false;
    int mode = 0;
    int32_t dx = 0, dy = 0;
    int16_t count = 0;
    const xCtrlPlacement* table = nullptr;
    // Only a backdrop that was given replaces the layout's: an offset alone
    // must not leave the screen without its background and size.
    bool hasBackdrop = false;
    int32_t bitmapId = 0, width = 0, height = 0;
};

Override g_override;

// The first matching entry wins when an id stands in the table twice.
const xCtrlPlacement* entryFor(int32_t id) {
    if (!g_override.table) return nullptr;
    for (int16_t i = 0; i < g_override.count; ++i)
        if (g_override.table[i].id == id) return &g_override.table[i];
    return nullptr;
}

// A corner of control `id` under the override: moved by the offset, or the
// table entry's top left corner (its bottom right one when `second`).
bool placeCorner(int32_t id, int32_t* x, int32_t* y, bool second) {
    if (!g_override.active) return true;
    // An offset moves both corners by the same amount, so `second` plays no part here.
    if (g_override.mode == 0) {
        *x = xRecordCoord(*x + g_override.dx);
        *y = xRecordCoord(*y + g_override.dy);
        return true;
    }
    // The second corner is inclusive, hence the minus 1 below: an entry at x 10 with width 5 gives
    // 14.
    const xCtrlPlacement* e = entryFor(id);
    // An element the table does not name keeps its layout place and is still created.
    if (!e) return true;
    if (!e->visible) return false;
    *x = second ? xRecordCoord(xRecordCoord(e->x) + xRecordCoord(e->width) - 1) : xRecordCoord(e->x);
    *y = second ? xRecordCoord(xRecordCoord(e->y) + xRecordCoord(e->height) - 1) : xRecordCoord(e->y);
    return true;
}

}  // namespace

void xSetScreenOffset(int32_t dx, int32_t dy) {
    g_override.active = true;
    g_override.mode = 0;
    g_override.dx = dx;
    g_override.dy = dy;
}

void xSetCtrlPlacement(int16_t count, const xCtrlPlacement* table) {
    g_override.active = true;
    g_override.mode = 1;
    // A negative count becomes 0, so the lookup finds nothing.
    g_override.count = count > 0 ? count : 0;
    g_override.table = table;
}

// This does not set `active`: the backdrop takes effect once an offset or a table is set as well.
void xSetScreenBackdrop(int32_t bitmapId, int32_t width, int32_t height) {
    g_override.hasBackdrop = true;
    g_override.bitmapId = bitmapId;
    g_override.width = width;
    g_override.height = height;
}

bool xPlaceFirstCorner(int32_t id, int32_t* x, int32_t* y) { return placeCorner(id, x, y, false); }

bool xPlaceSecondCorner(int32_t id, int32_t* x, int32_t* y) { return placeCorner(id, x, y, true); }

bool xPlaceSize(int32_t id, int32_t* width, int32_t* height) {
    // An offset leaves sizes alone; a table can change them.
    if (!g_override.active || g_override.mode != 1) return true;
    const xCtrlPlacement* e = entryFor(id);
    if (!e) return true;
    if (!e->visible) return false;
    *width = xRecordCoord(e->width);
    *height = xRecordCoord(e->height);
    return true;
}

void xGetBackdrop(int32_t* bitmapId, int32_t* width, int32_t* height) {
    if (!g_override.active || !g_override.hasBackdrop) return;
    *bitmapId = g_override.bitmapId;
    *width = g_override.width;
    *height = g_override.height;
}

void xEndPlacement() { g_override = Override{}; }

bool xPlacementActive() { return g_override.active; }
