/*
 * Turns a popup's events into one of four answers and leaves closing the menu and running the
 * entry to the caller. The caller keeps one `CommandMenuState` from event to event. Nothing here
 * sets `armed` back to false, so each opening needs a fresh state.
 */
#include "game/screens/command_menu.h"

#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"

int32_t commandMenuControlAt(int32_t x, int32_t y) { return xGetCtrlAt(x, y, 0); }

// An id with no control, or one that is not an `xcControl`, gives a null cast and counts as not
// usable.
bool commandMenuEntryUsable(int32_t id) {
    auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
    return c && c->visible && c->active && (c->state == xSTATE_NORMAL || c->state == xSTATE_HIGHLIGHTED);
}

CommandMenuAnswer commandMenuEvent(CommandMenuState& menu, const xcEvent& ev, int32_t* entry) {
    switch (ev.type) {
    case xEV_POINTER_MOVED:
        if (menu.armAtOnce || menu.ticks >= kMenuArmTicks) menu.armed = true;
        return kMenuMoved;
    case xEV_HOT_MOVED:
        menu.armed = true;
        return kMenuMoved;
    case xEV_KEY:
        if (commonScreenEvent(ev, kScreenshotStep)) return kMenuNothing;
        return kMenuClose;
    case xEV_TICK:
        commonScreenEvent(ev, kTickStep);
        // Counting stops at the threshold, so a menu left open for long cannot overflow the count.
        if (menu.ticks < kMenuArmTicks) ++menu.ticks;
        return kMenuNothing;
    case xEV_HELP:
        commonScreenEvent(ev, kHelpStep);
        return kMenuNothing;
    case xEV_HOT_RELEASED:
        if (!commandMenuEntryUsable(ev.id)) return kMenuNothing;
        if (entry) *entry = ev.id;
        return kMenuRun;
    case xEV_LEFT_OUTSIDE:
    case xEV_RIGHT_OUTSIDE: {
        // Only the button-up counts (id 0); the press is the one that
        // opened the menu, or one outside that its release answers.
        if (ev.id != 0) return kMenuNothing;
        if (!menu.armed) {
            menu.armed = true;
            return kMenuNothing;
        }
        // These events carry the point on the display.
        int32_t x = ev.x, y = ev.y;
        // The hit test takes local coordinates, so the point must be converted before the lookup.
        xScreenStack.xScreenToLocal(&x, &y);
        const int32_t id = commandMenuControlAt(x, y);
        if (id != 0 && commandMenuEntryUsable(id)) {
            if (entry) *entry = id;
            return kMenuRun;
        }
        return kMenuClose;
    }
    default: return kMenuNothing;
    }
}
