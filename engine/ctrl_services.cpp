/*
 * Translates calls that carry an element id into calls on the element itself. Most services look
 * the id up through find, which also checks the class, and then call the element's method or set
 * its fields and its redraw flag. Radio groups and hit testing go to xInput instead.
 */
#include "engine/ctrl_services.h"

#include <cstdarg>
#include <cstdio>

#include "engine/control.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/screen_image.h"
#include "engine/screen_stack.h"

namespace {

// The element with the id when it is of class T. The element's class is
// checked: a wrong id must not make a label be handled as a button.
template <class T>
T* find(int32_t id) {
    // The cast gives null both for a missing id and for another class, so callers need one test.
    // Classes derived from T match too.
    return dynamic_cast<T*>(xScreenStack.xFindCtrl(id));
}

}  // namespace

void xInvalidateCtrl(int32_t id) {
    if (xcScreenElement* e = xScreenStack.xFindCtrl(id)) e->redraw = 1;
}

void xMarkCtrlDirty(int32_t id) { xInvalidateCtrl(id); }

void xSetCtrlState(int32_t id, int16_t state) {
    if (auto* c = find<xcControl>(id)) c->xSetState(state);
}

int32_t xGetCtrlAt(int32_t x, int32_t y, int mode) {
    xcControl* c = xInput.xCtrlAt(x, y, mode);
    return c ? c->id : 0;
}

void xHideCtrl(int32_t id) {
    if (auto* c = find<xcControl>(id)) c->xHide();
}

void xShowCtrl(int32_t id) {
    if (auto* c = find<xcControl>(id)) c->xShow();
}

void xSetCtrlCheck(int32_t id, int32_t value) {
    if (auto* c = find<xcCheckBox>(id)) {
        // Written directly, so other members of a radio group keep their value; xSetRadioOn is the
        // call that goes through xInput.
        c->checked = value;
        c->redraw = 1;
    }
}

int32_t xGetCtrlCheck(int32_t id) {
    auto* c = find<xcCheckBox>(id);
    return c ? c->checked : 0;
}

void xSetRadioOn(int32_t id) { xInput.xSetRadioOn(id); }

void xClearRadioGroup(int16_t group) { xInput.xClearRadioGroup(group); }

void xSetCtrlImage(int32_t id, int32_t frameId) {
    if (auto* i = find<xcImage>(id)) i->xSetFrame(frameId);
}

void xSetCtrlText(int32_t id, const char* text) {
    if (auto* l = find<xcLabel>(id)) l->xSetText(text);
}

void xFormatCtrlText(int32_t id, const char* format, ...) {
    // Zeroed first, so a null format sets an empty text. Longer results are cut to 63 characters
    // and the terminator.
    char buffer[64] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    xSetCtrlText(id, buffer);
}

void xSetLabelStyle(int32_t id, int32_t colour, int32_t second, int32_t third) {
    if (auto* l = find<xcLabel>(id)) l->xSetStyle(colour, second, third);
}

void xSetCtrlCaption(int32_t id, const char* text) {
    if (auto* b = find<xcBitmapTextButton>(id)) b->xSetCaption(text);
}

void xCloseTopPopup() { xScreenStack.xClosePopup(); }
