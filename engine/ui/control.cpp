/*
 * Keeps the state, visibility and redraw mark that clickable controls share. Loading leaves a
 * control inert, so it is not drawn until it is given a state; xSetState does that, marks it for
 * redraw and may post an event. Draw methods start through xBeginDraw, which clears the mark.
 */
#include "engine/ui/control.h"

#include <cstring>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/ui/screen_stack.h"

void xcControl::xSetState(int16_t newState) {
    // The visible test lets a hidden control be shown again by setting the state it already has.
    if (state == newState && visible) return;
    state = newState;
    visible = 1;
    redraw = 1;
    // Disabling or highlighting a control posts nothing.
    if (newState == xSTATE_NORMAL || newState == xSTATE_PRESSED) {
        xcEvent ev;
        ev.xSet(newState == xSTATE_NORMAL ? xEV_CONTROL_NORMAL : xEV_CONTROL_PRESSED, id, 0, 0, 0, 0, 0);
        ev.xPost();
    }
}

// The state is left alone, so an inert control stays undrawn after this.
void xcControl::xShow() {
    if (visible) return;
    visible = 1;
    redraw = 1;
    active = 1;
}

void xcControl::xHide() {
    if (!visible) return;
    xLocalRect r = xGetRect();
    xScreenStack.xRestoreRect(&r);
    visible = 0;
    redraw = 0;
}

void xcControl::xGetHelpText(char* title, char* text) const {
    if (title) tavr::copyField(title, sizeof helpTitle, helpTitle);
    if (text) tavr::copyField(text, sizeof helpText, helpText);
}

bool xcControl::xLoadBase(int32_t code, int32_t elemId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t shown,
                          const char* title, const char* text, int32_t dflt, int32_t key) {
    id = elemId;
    xPlaceFromRecord(x, y, w, h);
    active = visible = shown ? 1 : 0;
    state = xSTATE_INERT;
    // Record texts are copied within their fields, so a field without its
    // terminator cannot run into the next one.
    tavr::copyField(helpTitle, sizeof helpTitle, tavr::fieldText(title, sizeof helpTitle).c_str());
    tavr::copyField(helpText, sizeof helpText, tavr::fieldText(text, sizeof helpText).c_str());
    isDefault = dflt ? 1 : 0;
    hotKey = int16_t(key);
    typeCode = code;
    return xApplyPlacement();
}

bool xcControl::xBeginDraw() {
    redraw = 0;
    return xShown();
}
