// Where the shell and the screen stack hand input to the sliders and the
// list controls. A fresh set holds the engine's own handlers (engine/ui/slider.h,
// engine/ui/list_control.h); a test may replace one, and an empty hook takes
// nothing (returns 0), so the input goes on to the next handler in the chain.
// Coordinates are screen coordinates, as the shell has them.
#pragma once
#include <cstdint>

class xcScreen;

struct xcInputHooks {
    xcInputHooks();

    // Sliders: press, drag, the auto-repeat of a held arrow or track (every
    // tick of the view's timer; a tick it takes runs nothing else), release
    // (either button), keys; and the cancel of any drag when a screen or
    // popup opens or closes.
    int (*sliderPress)(int32_t x, int32_t y) = nullptr;
    int (*sliderDrag)(int32_t x, int32_t y) = nullptr;
    int (*sliderRepeat)() = nullptr;
    int (*sliderRelease)(int32_t x, int32_t y) = nullptr;
    int (*sliderKey)(int32_t key) = nullptr;
    void (*sliderCancel)() = nullptr;
    // List controls: a press of either button (with the engine's double-click
    // flag; button 0 left, 1 right), a release, a move, a key and a turn of
    // the mouse wheel (notches, away from the user positive); and the
    // linking of each list with its slider after a level has loaded.
    int (*listPress)(int32_t x, int32_t y, int doubleClick, int button) = nullptr;
    int (*listRelease)(int32_t x, int32_t y) = nullptr;
    int (*listMove)(int32_t x, int32_t y) = nullptr;
    int (*listKey)(int32_t key) = nullptr;
    int (*listWheel)(int32_t x, int32_t y, int32_t notches) = nullptr;
    void (*linkListSliders)(xcScreen* level) = nullptr;
};

extern xcInputHooks xInputHooks;

// The hooks called with their arguments; 0 (or nothing) when empty.
int xHookSliderPress(int32_t x, int32_t y);
int xHookSliderDrag(int32_t x, int32_t y);
int xHookSliderRepeat();
int xHookSliderRelease(int32_t x, int32_t y);
int xHookSliderKey(int32_t key);
void xHookSliderCancel();
int xHookListPress(int32_t x, int32_t y, int doubleClick, int button);
int xHookListRelease(int32_t x, int32_t y);
int xHookListMove(int32_t x, int32_t y);
int xHookListKey(int32_t key);
int xHookListWheel(int32_t x, int32_t y, int32_t notches);
void xHookLinkListSliders(xcScreen* level);
