/*
 * Turns a screen's cursor callback into one yes-or-no answer, whether the pointer is over a usable
 * control, and shows it through showCursor. That function alone chooses between the system cursor
 * and the animated one. The callbacks for play ask the turn clock first and leave its cursor alone
 * when it has set one.
 */
#include "game/screens/screen_cursor.h"

#include "engine/gfx/anim_cursor.h"
#include "engine/system_cursor.h"
#include "engine/ui/ctrl_services.h"
#include "game/screens/turn_clock.h"
#include "game/state/anim_cursor_table.h"
#include "game/state/command_line.h"

namespace {

int gLoads = 0;

void showCursor(bool overControl) {
    if (gWindowsCursors) {
        setWindowsCursor(overControl ? kCursorResourceOverControl : kCursorResourcePointer);
        return;
    }
    if (!xAnimCursor) return;
    const int32_t type = overControl ? kCursorOverControl : kCursorPointer;
    // The type is set only when it differs, so repeated calls with the same answer change nothing.
    if (xAnimCursor->xGetType() != type) xAnimCursor->xSetType(type);
}

}  // namespace

void setWindowsCursor(int id) {
    if (xGetSystemCursor() == id) return;
    // Counted before the attempt, so a number that falls back to the pointer is one load, not two.
    ++gLoads;
    // The platform knows a few shapes; an action's own cursor shows as the
    // plain pointer.
    if (!xSetSystemCursor(id)) xSetSystemCursor(kCursorResourcePointer);
}

int windowsCursorLoads() { return gLoads; }
void resetScreenCursor() { gLoads = 0; }

void screenCursor(int32_t x, int32_t y, int32_t) {
    // Mode 2: a control in the normal, pressed or highlighted state; a
    // disabled one does not count.
    showCursor(xGetCtrlAt(x, y, 2) != 0);
}

void standardScreenCursor(int32_t x, int32_t y, int32_t modifiers) {
    if (setTurnTimerCursor()) return;
    screenCursor(x, y, modifiers);
}

void standardScreenCursorPlainOver(int32_t x, int32_t y, int32_t, int32_t firstPlain, int32_t lastPlain) {
    if (setTurnTimerCursor()) return;
    const int32_t id = xGetCtrlAt(x, y, 2);
    // With firstPlain 5 and lastPlain 7, control 6 shows the plain pointer and control 8 the hover
    // one; 0 means no control was found.
    showCursor(id != 0 && (id < firstPlain || id > lastPlain));
}

void pointerScreenCursor(int32_t, int32_t, int32_t) { showCursor(false); }

void showScreenCursor(bool overControl) { showCursor(overControl); }

void plainScreenCursor(int32_t, int32_t, int32_t) {
    if (setTurnTimerCursor()) return;
    showCursor(false);
}
