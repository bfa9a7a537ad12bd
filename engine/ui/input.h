// The input state: turns the shell's mouse and key messages into control
// states and engine events for the current screen (the top popup, else the
// page). Positions come in screen coordinates; hit tests and events use the
// current screen's local ones.
#pragma once
#include <cstdint>

class xcControl;

class xcInput {
public:
    // Each returns 1 when it took the message. `flags` are the platform's
    // mouse flags (Shift 4, Ctrl 8).
    int xMouseMove(int32_t x, int32_t y, uint32_t flags);
    int xLeftDown(int32_t x, int32_t y, uint32_t flags);
    int xLeftDoubleClick(int32_t x, int32_t y, uint32_t flags);
    int xLeftUp(int32_t x, int32_t y, uint32_t flags);
    int xRightDown(int32_t x, int32_t y, uint32_t flags);
    int xRightUp(int32_t x, int32_t y, uint32_t flags);
    // Every tick of the view's 100 ms timer: the cursor callback, the caret
    // blink and the hold repeat of a held hot area (1 when it posted one).
    int xTick(uint32_t flags);
    // A key press (engine codes 128 and up, typed 0) or a typed character
    // (cp1252, typed 1). Only typed characters reach the focused text entry:
    // the engine codes of Up, F1 and the rest are also characters of cp1252.
    int xKey(int32_t keyCode, int typed = 1);

    // The first clickable control (types 1-6 and 21) of the current screen,
    // in list order, shown and containing the local point. A control in
    // state -1 is never hit; mode 0 takes any other state, 1 states 0 and
    // 3, 2 states 0, 1 and 3.
    xcControl* xCtrlAt(int32_t x, int32_t y, int mode);
    void xSetFocus(xcControl* entry);
    void xClearFocus();
    // Ends the editing of the entry that has the focus.
    void xEndEdit();
    void xReset();
    void xSetRadioOn(int32_t id);
    void xClearRadioGroup(int16_t group);

    // Modifier bits of an event: Ctrl 2, Shift 4.
    static int32_t xModifiers(uint32_t flags);

    xcControl* hover = nullptr;
    xcControl* pressed = nullptr;
    xcControl* helpTarget = nullptr;
    xcControl* held = nullptr;
    xcControl* focus = nullptr;
    int32_t leftDown = 0, rightDown = 0;
    int16_t heldButton = 0;
    int32_t heldX = 0, heldY = 0;
    int32_t lastX = 0, lastY = 0;
    int32_t hoverScreen = 0;
    int32_t pressScreen = 0;
    // Caption settings of every bitmap text button.
    int16_t captionStyle = 2;
    int16_t captionOffsetY = -2;
    int16_t blinkCount = 0;
    int16_t repeatCount = 0;

private:
    void dropStale(bool changeStates);
    void toLocal(int32_t& x, int32_t& y) const;
    void post(int32_t type, int32_t id, int32_t value, int32_t x, int32_t y, const xcControl* c) const;
    void flash(xcControl* c);
    void activate(xcControl* c, int32_t value, bool fromKey, int32_t x, int32_t y);
};

extern xcInput xInput;

// The caption style and vertical offset of every bitmap text button.
void xSetCaptionStyle(int16_t style, int16_t offsetY);
