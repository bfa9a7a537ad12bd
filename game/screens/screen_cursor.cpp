#include "game/screens/screen_cursor.h"

#include "engine/gfx/anim_cursor.h"
#include "engine/system_cursor.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/anim_cursor_table.h"
#include "game/state/command_line.h"
#include "game/screens/turn_clock.h"

void screenCursor(int32_t x, int32_t y, int32_t) {
    // Mode 2: a control in the normal, pressed or highlighted state.
    bool overControl = xGetCtrlAt(x, y, 2) != 0;
    if (gWindowsCursors) {
        xSetSystemCursor(overControl ? xCURSOR_HAND : xCURSOR_ARROW);
        return;
    }
    if (!xAnimCursor) return;
    int32_t type = overControl ? kCursorOverControl : kCursorPointer;
    if (xAnimCursor->xGetType() != type) xAnimCursor->xSetType(type);
}

void standardScreenCursor(int32_t x, int32_t y, int32_t modifiers) {
    if (setTurnTimerCursor()) return;
    screenCursor(x, y, modifiers);
}
