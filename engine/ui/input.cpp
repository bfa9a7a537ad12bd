/*
 * Turns mouse and key messages into control states, redraws and queued events for the current
 * screen. The button and move handlers keep the raw position for xTick, convert it to local
 * coordinates, forget a pointer whose screen has changed and hit test with xCtrlAt. A press stores
 * its control in pressed, held or helpTarget, and the moves, ticks and release that follow work
 * from that pointer, so a release without its press does nothing. leftDown and rightDown make the
 * two buttons exclude each other. Keys ignore the pointer and scan the same element list.
 */
#include "engine/ui/input.h"

#include "engine/ui/control.h"
#include "engine/core/event.h"
#include "engine/ui/screen_stack.h"

xcInput xInput;

void xSetCaptionStyle(int16_t style, int16_t offsetY) {
    // Only stores the values; no button is redrawn here.
    xInput.captionStyle = style;
    xInput.captionOffsetY = offsetY;
}

namespace {

// controlAt casts to xcControl on the strength of this test, so a type code let in here must
// belong to a class derived from xcControl.
bool clickable(int32_t code) { return (code >= xCTRL_BITMAP_BUTTON && code <= xCTRL_TEXT_ENTRY) || code == xCTRL_BITMAP_TEXT_BUTTON; }

// A pressed control is not usable, so a key cannot activate a button the mouse is holding down.
bool usable(const xcControl* c) { return c->state == xSTATE_NORMAL || c->state == xSTATE_HIGHLIGHTED; }

// The level's controls in list order; null past the end.
xcControl* controlAt(xcScreen* s, int i) {
    xcScreenElement* e = s->xElementAt(i);
    // Null also stands for an element that is not clickable, so the loops skip a null and go on to
    // xElementCount() instead of stopping there.
    return e && clickable(e->typeCode) ? static_cast<xcControl*>(e) : nullptr;
}

}  // namespace

// Bit 1 is left free for the mouse button of a hot area event: Shift and Ctrl (flags 12) give 6,
// and with the right button 7.
int32_t xcInput::xModifiers(uint32_t flags) { return ((flags & 8) ? 2 : 0) | ((flags & 4) ? 4 : 0); }

void xcInput::toLocal(int32_t& x, int32_t& y) const { xScreenStack.xScreenToLocal(&x, &y); }

void xcInput::post(int32_t type, int32_t id, int32_t value, int32_t x, int32_t y, const xcControl* c) const {
    xcEvent ev;
    // With a control the event also carries the point relative to its top left corner: a control
    // at 100, 40 hit at 110, 45 gives 10, 5. Without one the local point is repeated.
    if (c)
        ev.xSet(type, id, value, x, y, x - c->xLeft(), y - c->xTop());
    else
        ev.xSet(type, id, value, x, y, x, y);
    ev.xPost();
}

xcControl* xcInput::xCtrlAt(int32_t x, int32_t y, int mode) {
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return nullptr;
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcControl* c = controlAt(s, i);
        // A control its owner never gave a state is neither drawn nor hit,
        // whatever the mode: a press on it belongs to what lies beneath.
        if (!c || !c->visible || !c->active || c->state == xSTATE_INERT || !c->xContains(x, y)) continue;
        // In modes 1 and 2 the search goes on past an unusable control to one listed later under
        // the same point; in mode 0 a disabled control is returned and so covers it.
        if (mode == 1 && !usable(c)) continue;
        if (mode == 2 && !usable(c) && c->state != xSTATE_PRESSED) continue;
        return c;
    }
    return nullptr;
}

// Pointers into a level that is no longer on top are forgotten; the press
// handlers also put the control back to rest.
void xcInput::dropStale(bool changeStates) {
    // One pointer is looked at in each call: held before pressed before hover. A state put back
    // here is not drawn.
    int32_t now = xScreenStack.xGetScreenId();
    if (held) {
        if (now != pressScreen) held = nullptr;
    } else if (pressed) {
        if (now != pressScreen) {
            if (changeStates) pressed->xSetState(xSTATE_NORMAL);
            pressed = nullptr;
        }
    } else if (hover) {
        if (now != hoverScreen) {
            if (changeStates) hover->xSetState(xSTATE_NORMAL);
            hover = nullptr;
        }
    }
}

int xcInput::xMouseMove(int32_t x, int32_t y, uint32_t flags) {
    lastX = x;
    lastY = y;
    // The position is stored before this test, so it stays current even while moves are otherwise
    // ignored.
    if (!xGetCursorTracking()) return 0;
    const int32_t mods = xModifiers(flags);
    toLocal(x, y);
    // While the right button holds help open, moves are only reported; no control changes state.
    if (helpTarget) {
        xScreenStack.xCursor(x, y, mods);
        post(xEV_POINTER_MOVED, 0, mods, x, y, nullptr);
        return 1;
    }
    xScreenStack.xCursor(x, y, mods);
    dropStale(false);
    // A held hot area gets every move, even outside its bounds, and no other control is
    // highlighted meanwhile. The point is kept for the repeats xTick posts.
    if (held) {
        post(xEV_HOT_MOVED, held->id, mods | heldButton, x, y, held);
        heldX = x;
        heldY = y;
        return 1;
    }
    post(xEV_POINTER_MOVED, 0, mods, x, y, nullptr);
    xcControl* r = xCtrlAt(x, y, 0);
    xcControl* s = pressed;
    // Dragging off a pressed button onto another control shows the button highlighted, and coming
    // back presses it again. The other control stays as it is, because the press still belongs to
    // the first.
    if (r && s) {
        if (s == r) {
            if (r->state != xSTATE_PRESSED) {
                r->xSetState(xSTATE_PRESSED);
                r->draw();
            }
        } else if (s->state != xSTATE_HIGHLIGHTED && s->state != xSTATE_DISABLED) {
            s->xSetState(xSTATE_HIGHLIGHTED);
            s->draw();
        }
        return 1;
    }
    if (r) {
        // A control that is already highlighted ends here, so resting on it does not post the
        // enter event again.
        if (r->state != xSTATE_NORMAL) return 0;
        // Going straight from one control to another posts the leave event (id 0) before the enter
        // event of the new one.
        if (hover && hover->state != xSTATE_NORMAL && hover->state != xSTATE_DISABLED) {
            hover->xSetState(xSTATE_NORMAL);
            hover->draw();
            hover = nullptr;
            post(xEV_ENTER_LEAVE, 0, 0, x, y, nullptr);
        }
        // A text entry is neither highlighted nor remembered as hover, but its enter event is
        // still posted.
        if (r->typeCode != xCTRL_TEXT_ENTRY) {
            r->xSetState(xSTATE_HIGHLIGHTED);
            hover = r;
            hoverScreen = xScreenStack.xGetScreenId();
            r->draw();
        }
        post(xEV_ENTER_LEAVE, r->id, 0, x, y, r);
        return 1;
    }
    if (s) {
        if (s->state != xSTATE_HIGHLIGHTED && s->state != xSTATE_DISABLED) {
            s->xSetState(xSTATE_HIGHLIGHTED);
            s->draw();
        }
        return 1;
    }
    if (!hover) return 0;
    if (hover->state != xSTATE_NORMAL) {
        // A control disabled while the pointer was on it keeps that state; only the highlight is
        // taken back.
        if (hover->state == xSTATE_HIGHLIGHTED) {
            hover->xSetState(xSTATE_NORMAL);
            hover->draw();
        }
        hover = nullptr;
        post(xEV_ENTER_LEAVE, 0, 0, x, y, nullptr);
    }
    return 1;
}

int xcInput::xLeftDown(int32_t x, int32_t y, uint32_t flags) {
    lastX = x;
    lastY = y;
    if (rightDown) return 0;
    if (helpTarget) return 1;
    dropStale(true);
    // Set before the hit test, so a press on empty ground also shuts out the right button until
    // the left one is released.
    leftDown = 1;
    toLocal(x, y);
    xcControl* q = xCtrlAt(x, y, 0);
    if (!q) return 0;
    // A disabled control takes the press without acting on it, so the caller sees it as handled.
    if (!usable(q)) return 1;
    // An entry and a hot area act on the press itself; other controls only look pressed here and
    // act in xLeftUp.
    if (q->typeCode == xCTRL_TEXT_ENTRY) {
        q->xActivate();
    } else if (q->typeCode == xCTRL_HOT_AREA) {
        held = q;
        pressScreen = xScreenStack.xGetScreenId();
        heldButton = 0;
        post(xEV_HOT_PRESSED, q->id, xModifiers(flags), x, y, q);
        heldX = x;
        heldY = y;
    } else {
        q->xSetState(xSTATE_PRESSED);
        q->draw();
        pressed = q;
        pressScreen = xScreenStack.xGetScreenId();
    }
    return 1;
}

int xcInput::xLeftDoubleClick(int32_t x, int32_t y, uint32_t flags) {
    if (rightDown) return 0;
    // The second press of a double click counts as an ordinary press, so quick clicks on a button
    // each activate it.
    return xLeftDown(x, y, flags);
}

int xcInput::xLeftUp(int32_t x, int32_t y, uint32_t flags) {
    lastX = x;
    lastY = y;
    if (rightDown) return 0;
    leftDown = 0;
    if (helpTarget) return 1;
    dropStale(true);
    const int32_t mods = xModifiers(flags);
    toLocal(x, y);
    // The release goes to the held area wherever the pointer is now, so each press it reported can
    // be paired with an end.
    if (held) {
        post(xEV_HOT_RELEASED, held->id, mods, x, y, held);
        held = nullptr;
        return 1;
    }
    if (!pressed) return 0;
    xcControl* r = xCtrlAt(x, y, 0);
    // Released on the same control, state 1 becomes 3 and the control is activated. Released
    // elsewhere, it returns to 0 without an event, which lets the user back out of a press.
    int16_t newState = xSTATE_NORMAL;
    if (r == pressed) {
        newState = xSTATE_HIGHLIGHTED;
        activate(r, mods, false, x, y);
    }
    // The event is queued before the control is drawn in its new state.
    if (newState != pressed->state) {
        pressed->xSetState(newState);
        pressed->draw();
    }
    pressed = nullptr;
    return 1;
}

// What releasing the left button over a control, or its key, does: a check
// box toggles (17), a radio button that is off comes on (18), anything else
// is activated (3).
void xcInput::activate(xcControl* c, int32_t value, bool fromKey, int32_t x, int32_t y) {
    // A key has no position, so its events carry -1 for all coordinates.
    if (fromKey) x = y = -1;
    auto postAt = [&](int32_t type, int32_t v) {
        if (fromKey) {
            xcEvent ev;
            ev.xSet(type, c->id, v, -1, -1, -1, -1);
            ev.xPost();
        } else {
            post(type, c->id, v, x, y, c);
        }
    };
    if (c->typeCode == xCTRL_CHECK_BOX) {
        auto* box = static_cast<xcCheckBox*>(c);
        // The event carries the new check value, not the modifiers: a box at 0 is set to 1 and
        // posts 1.
        box->xSetChecked(box->checked ? 0 : 1);
        postAt(xEV_CHECK_TOGGLED, box->checked);
    } else if (c->typeCode == xCTRL_RADIO_BUTTON) {
        auto* radio = static_cast<xcRadioButton*>(c);
        // Choosing a radio button that is already on changes nothing and posts nothing.
        if (!radio->checked) {
            radio->xSetChecked(1);
            postAt(xEV_RADIO_CHOSEN, radio->checked);
        }
    } else {
        postAt(xEV_ACTIVATED, fromKey ? 0 : value);
    }
}

int xcInput::xRightDown(int32_t x, int32_t y, uint32_t flags) {
    lastX = x;
    lastY = y;
    if (leftDown) return 0;
    rightDown = 1;
    dropStale(true);
    const int32_t mods = xModifiers(flags);
    toLocal(x, y);
    // Mode 0 also finds disabled controls, so help can be asked for a button that cannot be used.
    // A disabled hot area takes the help branch too.
    xcControl* p = xCtrlAt(x, y, 0);
    if (!p) return 0;
    if (p->typeCode == xCTRL_HOT_AREA && p->state != xSTATE_DISABLED && p->state != xSTATE_INERT) {
        held = p;
        pressScreen = xScreenStack.xGetScreenId();
        heldButton = 1;
        post(xEV_HOT_PRESSED, p->id, mods | 1, x, y, p);
        heldX = x;
        heldY = y;
    } else if (p->state != xSTATE_INERT && p->visible && p->active) {
        helpTarget = p;
        post(xEV_HELP, p->id, mods, x, y, p);
    }
    return 1;
}

int xcInput::xRightUp(int32_t x, int32_t y, uint32_t flags) {
    lastX = x;
    lastY = y;
    if (leftDown) return 0;
    rightDown = 0;
    dropStale(true);
    const int32_t mods = xModifiers(flags);
    toLocal(x, y);
    if (held) {
        post(xEV_HOT_RELEASED, held->id, mods | 1, x, y, held);
        held = nullptr;
        return 1;
    }
    if (!helpTarget) return 0;
    post(xEV_RIGHT_RELEASED, helpTarget->id, mods, x, y, helpTarget);
    helpTarget = nullptr;
    return 1;
}

int xcInput::xTick(uint32_t flags) {
    if (!xGetCursorTracking()) return 0;
    const int32_t mods = xModifiers(flags);
    // The last raw point is converted anew on each tick, because the current screen and its origin
    // may have changed without a mouse move.
    int32_t x = lastX, y = lastY;
    toLocal(x, y);
    xScreenStack.xCursor(x, y, mods);
    // Four ticks of the 100 ms timer make one blink step of 400 ms; the hold repeat below counts
    // the same way.
    if (focus && ++blinkCount >= 4) {
        blinkCount = 0;
        focus->xDrawCaret(1);
    }
    if (held && ++repeatCount >= 4) {
        repeatCount = 0;
        post(xEV_HOLD_REPEAT, held->id, mods | heldButton, heldX, heldY, held);
        return 1;
    }
    return 0;
}

void xcInput::flash(xcControl* c) {
    // Callers pass only usable controls, so ending in the normal state never enables a disabled
    // one.
    c->xSetState(xSTATE_PRESSED);
    c->draw();
    c->xSetState(xSTATE_NORMAL);
    c->draw();
}

int xcInput::xKey(int32_t keyCode, int typed) {
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return 0;
    // A character the entry refuses goes on to the default button and the hot keys.
    if (focus && typed && focus->xOnKey(keyCode)) return 1;
    // While an entry is typed in, the keys that move along a line of text
    // (Left, Right, Insert, Delete, Home, End) are its own: its caret stays
    // at the end of the text, and no slider or list answering the same keys
    // moves under the typing.
    if (focus && !typed && (keyCode == 130 || keyCode == 131 || (keyCode >= 134 && keyCode <= 137))) {
        focus->xOnLineKey(keyCode);
        return 1;
    }
    // Enter goes to the first usable default button. Without one it falls through to the loop
    // below, where a control with hot key 13 may take it.
    if (keyCode == 13) {
        for (int i = 0; i < s->xElementCount(); ++i) {
            xcControl* c = controlAt(s, i);
            if (!c || !c->isDefault || !c->visible || !usable(c)) continue;
            if (c->typeCode != xCTRL_BITMAP_BUTTON && c->typeCode != xCTRL_TEXT_BUTTON &&
                c->typeCode != xCTRL_BITMAP_TEXT_BUTTON)
                continue;
            xcEvent ev;
            ev.xSet(xEV_ACTIVATED, c->id, 0, -1, -1, -1, -1);
            ev.xPost();
            flash(c);
            return 1;
        }
    }
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcControl* c = controlAt(s, i);
        // Hot key 0 means none, so key code 0 must match nothing.
        if (!c || c->hotKey != keyCode || keyCode == 0 || !c->visible || !usable(c)) continue;
        activate(c, 0, true, -1, -1);
        flash(c);
        return 1;
    }
    return 0;
}

void xcInput::xSetFocus(xcControl* entry) {
    focus = entry;
    // The caret's first blink step then comes a full four ticks after the focus.
    blinkCount = 0;
}

void xcInput::xClearFocus() { focus = nullptr; }

void xcInput::xEndEdit() {
    // The entry is told to finish before the pointer is dropped; xClearFocus drops it without
    // telling the entry.
    if (focus) focus->xEndEdit();
    focus = nullptr;
}

void xcInput::xReset() {
    // The controls themselves are not touched, and the button flags stay, since a mouse button may
    // still be down.
    hover = pressed = helpTarget = held = focus = nullptr;
    hoverScreen = pressScreen = 0;
}

void xcInput::xSetRadioOn(int32_t id) {
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return;
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcControl* c = controlAt(s, i);
        if (c && c->typeCode == xCTRL_RADIO_BUTTON && c->id == id) {
            // Posts no event, unlike a choice made by the user through activate.
            static_cast<xcRadioButton*>(c)->xSetChecked(1);
            return;
        }
    }
}

void xcInput::xClearRadioGroup(int16_t group) {
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return;
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcControl* c = controlAt(s, i);
        if (!c || c->typeCode != xCTRL_RADIO_BUTTON) continue;
        auto* radio = static_cast<xcRadioButton*>(c);
        // Only buttons that were on are redrawn; no event is posted.
        if (radio->group == group && radio->checked) {
            radio->checked = 0;
            radio->draw();
        }
    }
}
