/*
 * Turns a cursor resource number into a host pointer shape and keeps the number in the shell, so
 * the host is called only when that number changes.
 */
#include "engine/system_cursor.h"

#include "engine/platform/backend.h"
#include "engine/shell.h"

bool xSetSystemCursor(int id) {
    plat::SystemCursor shape;
    switch (id) {
        case xCURSOR_ARROW: shape = plat::SystemCursor::Arrow; break;
        case xCURSOR_HAND: shape = plat::SystemCursor::Hand; break;
        case xCURSOR_BUSY: shape = plat::SystemCursor::Wait; break;
        default: return false;
    }
    if (xShell.windowsCursor != id) plat::host().setSystemCursor(shape);
    xShell.windowsCursor = id;
    return true;
}

int xGetSystemCursor() { return xShell.windowsCursor; }
