/*
 * Sets up the mouse pointer once the engine's cursor object exists, either by filling it from the
 * type table or by dropping it for the system's arrow.
 */
#include "game/frontend/anim_cursor_types.h"

#include "engine/gfx/anim_cursor.h"
#include "engine/platform/backend.h"
#include "engine/system_cursor.h"
#include "engine/gfx/picture.h"
#include "game/state/anim_cursor_table.h"
#include "game/state/command_line.h"

uint16_t createAnimCursorTypes() {
    if (gWindowsCursors) {
        // The screens set system cursors from now on; nothing may draw ours.
        delete xAnimCursor;
        // Cleared so that a second call deletes a null pointer, which does nothing, instead of
        // freeing the object twice.
        xAnimCursor = nullptr;
        plat::host().showSystemCursor(true);
        xSetSystemCursor(xCURSOR_ARROW);
        return 0;
    }
    if (!xAnimCursor) return xk_ERROR_NOMEMORY;
    for (const auto& t : kAnimCursorTypes) {
        uint16_t r = xAnimCursor->xCreateType(t.type, kCursorSheetBitmap, kCursorCellWidth, kCursorCellHeight, t.hotX,
                                              t.hotY, t.frames, t.tenths, t.x, t.y);
        if (r != 0) return r;
    }
    xAnimCursor->xSetType(kCursorPointer);
    return 0;
}
