/*
 * Opens page 1 with its Quit button enabled; activating that button ends the program through
 * xTavr.xQuit.
 */
#include "game/frontend/entry_page.h"

#include "engine/ui/ctrl_services.h"
#include "engine/gfx/palette.h"
#include "engine/ui/screen_stack.h"
#include "engine/tavr.h"
#include "game/frontend/screen_cursor.h"

namespace {

constexpr int32_t kEntryPage = 1;
constexpr int32_t kQuitButton = 20;

uint16_t entryEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kQuitButton) xTavr.xQuit(1);
    return 0;
}

void entryRefresh(xcScreen*) {
    xSetCtrlState(kQuitButton, 0);
    xScreenStack.xRedrawDirty();
}

}  // namespace

int openEntryPage() {
    uint16_t r = xScreenStack.xOpenScreen(kEntryPage, entryEvent, entryRefresh, screenCursor, nullptr, nullptr, -1);
    // A failed opening returns before the palette is touched, so the caller gets the status
    // unchanged.
    if (r != 0) return r;
    xPalette.xReapply();
    return 0;
}
