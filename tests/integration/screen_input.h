// Pointer and key input as the shell hands it to the screens, for tests that
// drive the kit's screens: a press or release no control takes becomes a
// button outside controls, a move arrives in the top screen's coordinates,
// and each step pumps the event queue. Also the few questions such tests ask
// of the top screen's controls.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/event.h"
#include "engine/ui/control.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_image.h"
#include "engine/ui/screen_stack.h"

namespace screeninput {

inline void pump() {
    for (int i = 0; i < 100; ++i) xCheckEvent();
}
inline void post(int type, int id, int x, int y) {
    xcEvent ev;
    ev.xSet(type, id, 0, x, y, x, y);
    ev.xPost();
}
inline void press(int x, int y) {
    if (!xInput.xLeftDown(x, y, 0)) post(xEV_LEFT_OUTSIDE, 1, x, y);
    pump();
}
inline void release(int x, int y) {
    if (!xInput.xLeftUp(x, y, 0)) post(xEV_LEFT_OUTSIDE, 0, x, y);
    pump();
}
inline void click(int x, int y) {
    press(x, y);
    release(x, y);
}
// A control's activation, as a button or hot area posts it.
inline void activate(int32_t id) {
    pump();
    xcEvent ev{};
    ev.xSet(xEV_ACTIVATED, id, 0, 0, 0, 0, 0);
    ev.xPost();
    pump();
}
inline void tick() {
    post(xEV_TICK, 0, 0, 0);
    pump();
}
// A pointer move at (x, y) on the display.
inline void moveTo(int x, int y) {
    int32_t lx = x, ly = y;
    xScreenStack.xScreenToLocal(&lx, &ly);
    xcEvent ev;
    ev.xSet(xEV_POINTER_MOVED, 0, 0, lx, ly, lx, ly);
    ev.xPost();
    pump();
}
// The middle of a control of the top screen, on the display.
inline void centreOf(int id, int& x, int& y) {
    xcScreenElement* e = xScreenStack.xFindCtrl(id);
    ASSERT_NE(e, nullptr) << id;
    x = (e->x1 + e->x2) / 2;
    y = (e->y1 + e->y2) / 2;
    xScreenStack.xLocalToScreen(&x, &y);
}
inline void clickControl(int id) {
    int x = 0, y = 0;
    centreOf(id, x, y);
    click(x, y);
}
inline int stateOf(int id) {
    auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
    return c ? c->state : -9;
}
inline int colourOf(int id) {
    auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
    return l ? l->colour : -9;
}
inline std::string textOf(int id) {
    auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
    return l ? l->text : "?";
}
// The frame an image of the top screen shows (-9: no such image).
inline int imageOf(int id) {
    auto* i = dynamic_cast<xcImage*>(xScreenStack.xFindCtrl(id));
    return i ? i->frameId : -9;
}

}  // namespace screeninput
