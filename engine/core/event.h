// Queued input events. The queue holds at most 19 events; pointer moves,
// ticks, hold repeats and enter/leave notices are coalesced so it does not
// fill while the program is busy. Each event is stamped with the screen that
// was current when it was posted; events of another screen are dropped when
// read.
#pragma once
#include <cstdint>

enum : int32_t {
    xEV_POINTER_MOVED = 1,
    xEV_ACTIVATED = 3,
    xEV_HOT_MOVED = 4,
    xEV_KEY = 5,
    xEV_TEXT_CHANGED = 6,
    xEV_LINE_SELECTED = 7,
    xEV_SLIDER = 8,
    xEV_LINE_ACTIVATED = 9,
    xEV_TICK = 10,
    xEV_HOT_PRESSED = 11,
    xEV_HOT_RELEASED = 12,
    xEV_HOLD_REPEAT = 13,
    xEV_HELP = 14,
    xEV_RIGHT_RELEASED = 15,
    xEV_ENTER_LEAVE = 16,
    xEV_CHECK_TOGGLED = 17,
    xEV_RADIO_CHOSEN = 18,
    xEV_LEFT_OUTSIDE = 19,
    xEV_RIGHT_OUTSIDE = 20,
    xEV_LINE_RIGHT_CLICKED = 21,
    xEV_CONTROL_NORMAL = 22,   // a control was set to state 0
    xEV_CONTROL_PRESSED = 23,  // a control was set to state 1
};

struct xcEvent {
    int32_t type = 0;
    int32_t id = 0;
    int32_t value = 0;
    int32_t x = 0, y = 0;
    int32_t localX = 0, localY = 0;
    int32_t screen = 0;

    void xSet(int32_t type, int32_t id, int32_t value, int32_t x, int32_t y, int32_t localX, int32_t localY);
    void xPost() const;
};
static_assert(sizeof(xcEvent) == 32, "an event is eight 32-bit fields");

class xcEventQueue {
public:
    static constexpr int kSlots = 20;
    void xPost(const xcEvent& ev);
    xcEvent* xGet();
    void xClear() { read_ = write_ = 0; }
    int xCount() const { return (write_ - read_ + kSlots) % kSlots; }

private:
    xcEvent slot_[kSlots];
    int16_t read_ = 0, write_ = 0;
    xcEvent current_;
};

extern xcEventQueue xEventQueue;

// The next event of the current screen, or null.
xcEvent* xGetEvent();
// Hands the next event of the current screen to its Event callback; that
// callback's result, 0 when no event waits.
uint16_t xCheckEvent();
struct xShellMsg;
// After a mouse button's release: the events it posted (a control's
// activation) go to their screen before the next input is read, so that a
// key typed just after the click that closes a popup reaches the screen
// under it, not the popup's text entry. (Keys and typed characters keep
// their events queued: a text entry's event reads the text when it is
// handled.) The first nonzero callback result, else 0.
uint16_t xCheckEventsAfterInput(const xShellMsg& m);
// Drops every queued event, then dispatches every waiting window message
// (no idle step).
void xPumpAllMessages();

// The screen stack tells the queue which screen is current and takes the
// events to dispatch; until it does, screen 0 is current and events go nowhere.
using xCurrentScreenFn = int32_t (*)();
using xEventDispatchFn = uint16_t (*)(xcEvent* ev);
void xSetScreenHooks(xCurrentScreenFn current, xEventDispatchFn dispatch);
int32_t xGetCurrentScreenId();
