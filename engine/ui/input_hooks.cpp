/*
 * Passes slider and list input through a table of function pointers, which starts out with the
 * engine's own handlers. Each wrapper reads its pointer at the time of the call, so a replaced or
 * emptied hook takes effect with the next input.
 */
#include "engine/ui/input_hooks.h"

#include "engine/ui/list_control.h"
#include "engine/ui/slider.h"

// These initialisers override the null defaults in the struct, so a new hook must be added here as
// well or it stays empty.
xcInputHooks::xcInputHooks()
    : sliderPress(xSliderPress),
      sliderDrag(xSliderDrag),
      sliderRepeat(xSliderRepeat),
      sliderRelease(xSliderRelease),
      sliderKey(xSliderKey),
      sliderCancel(xSliderCancel),
      listPress(xListMouseDown),
      listRelease(xListMouseUp),
      listMove(xListMouseMove),
      listKey(xListKey),
      listWheel(xListWheel),
      linkListSliders(xLinkListSliders) {}

xcInputHooks xInputHooks;

// A null pointer gives 0, the same answer as a handler that did not want the input.
int xHookSliderPress(int32_t x, int32_t y) { return xInputHooks.sliderPress ? xInputHooks.sliderPress(x, y) : 0; }
int xHookSliderDrag(int32_t x, int32_t y) { return xInputHooks.sliderDrag ? xInputHooks.sliderDrag(x, y) : 0; }
int xHookSliderRepeat() { return xInputHooks.sliderRepeat ? xInputHooks.sliderRepeat() : 0; }
int xHookSliderRelease(int32_t x, int32_t y) {
    return xInputHooks.sliderRelease ? xInputHooks.sliderRelease(x, y) : 0;
}
int xHookSliderKey(int32_t key) { return xInputHooks.sliderKey ? xInputHooks.sliderKey(key) : 0; }
// No result to pass on: an empty hook simply leaves the drag as it is.
void xHookSliderCancel() {
    if (xInputHooks.sliderCancel) xInputHooks.sliderCancel();
}
int xHookListPress(int32_t x, int32_t y, int doubleClick, int button) {
    return xInputHooks.listPress ? xInputHooks.listPress(x, y, doubleClick, button) : 0;
}
int xHookListRelease(int32_t x, int32_t y) { return xInputHooks.listRelease ? xInputHooks.listRelease(x, y) : 0; }
int xHookListMove(int32_t x, int32_t y) { return xInputHooks.listMove ? xInputHooks.listMove(x, y) : 0; }
int xHookListKey(int32_t key) { return xInputHooks.listKey ? xInputHooks.listKey(key) : 0; }
int xHookListWheel(int32_t x, int32_t y, int32_t notches) {
    return xInputHooks.listWheel ? xInputHooks.listWheel(x, y, notches) : 0;
}
void xHookLinkListSliders(xcScreen* level) {
    if (xInputHooks.linkListSliders) xInputHooks.linkListSliders(level);
}
