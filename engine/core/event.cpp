/*
 * Keeps input events in a ring between the code that posts them and the screen that handles them.
 * Posting merges repeats and stamps the current screen, reading drops events stamped for another
 * one, and xCheckEvent passes a single event to the dispatch hook. Posting and reading ask the
 * same screen hook, so a screen change in between is what makes an event stale.
 */
#include "engine/core/event.h"

#include "engine/core/shell_queue.h"

xcEventQueue xEventQueue;

namespace {
xCurrentScreenFn g_current = nullptr;
xEventDispatchFn g_dispatch = nullptr;
}  // namespace

void xSetScreenHooks(xCurrentScreenFn current, xEventDispatchFn dispatch) {
    g_current = current;
    g_dispatch = dispatch;
}

int32_t xGetCurrentScreenId() { return g_current ? g_current() : 0; }

void xcEvent::xSet(int32_t t, int32_t i, int32_t v, int32_t px, int32_t py, int32_t lx, int32_t ly) {
    type = t;
    id = i;
    value = v;
    x = px;
    y = py;
    localX = lx;
    localY = ly;
}

void xcEvent::xPost() const { xEventQueue.xPost(*this); }

void xcEventQueue::xPost(const xcEvent& ev) {
    // One slot stays empty so that read_ == write_ can only mean an empty queue. With 19 events
    // waiting, a new one is dropped whatever its type.
    if ((write_ + 1) % kSlots == read_) return;
    if (ev.type == xEV_TICK || ev.type == xEV_HOLD_REPEAT) {
        for (int i = read_; i != write_; i = (i + 1) % kSlots)
            if (slot_[i].type == ev.type) return;
    }
    if (ev.type == xEV_ENTER_LEAVE) {
        // Walks back from the newest event and compares only with the latest enter/leave: ids 5,
        // 7, 5 are all kept, but a second 5 straight after a 5 is dropped.
        for (int i = (write_ + kSlots - 1) % kSlots, n = xCount(); n > 0; i = (i + kSlots - 1) % kSlots, --n) {
            if (slot_[i].type == xEV_ENTER_LEAVE) {
                if (slot_[i].id == ev.id) return;
                break;
            }
        }
    }
    if (ev.type == xEV_POINTER_MOVED) {
        for (int i = read_; i != write_; i = (i + 1) % kSlots) {
            if (slot_[i].type == xEV_POINTER_MOVED) {
                // The newer position takes over the old move's place in the order, ahead of events
                // posted since.
                slot_[i] = ev;
                slot_[i].screen = xGetCurrentScreenId();
                return;
            }
        }
    }
    slot_[write_] = ev;
    slot_[write_].screen = xGetCurrentScreenId();
    write_ = int16_t((write_ + 1) % kSlots);
}

xcEvent* xcEventQueue::xGet() {
    int32_t screen = xGetCurrentScreenId();
    while (read_ != write_) {
        // Callers get a pointer to this one member, so the next xGet may overwrite what they hold.
        current_ = slot_[read_];
        read_ = int16_t((read_ + 1) % kSlots);
        if (current_.screen == screen) return &current_;
    }
    return nullptr;
}

xcEvent* xGetEvent() { return xEventQueue.xGet(); }

uint16_t xCheckEvent() {
    xcEvent* ev = xGetEvent();
    if (!ev) return 0;
    // The callback may read the queue itself, which would overwrite current_; the copy keeps its
    // event intact.
    xcEvent copy = *ev;
    return g_dispatch ? g_dispatch(&copy) : 0;
}

uint16_t xCheckEventsAfterInput(const xShellMsg& m) {
    if (m.msg != xMSG_LBUTTONUP && m.msg != xMSG_RBUTTONUP) return 0;
    // Until the screen on top changes (what is left waits for the loop that
    // serves the new one), bounded by the queue's room: a callback that
    // posts again is heard at the loop's next idle step.
    const int32_t screen = xGetCurrentScreenId();
    for (int n = 0; n < xcEventQueue::kSlots && xEventQueue.xCount() > 0 && xGetCurrentScreenId() == screen; ++n)
        if (const uint16_t r = xCheckEvent()) return r;
    return 0;
}

void xPumpAllMessages() {
    // Clearing comes first, so events posted while the messages are dispatched stay queued.
    xEventQueue.xClear();
    xShellMsg m;
    // A quit stays pending for the loops outside; it is not dispatched.
    while (!xShellQuitPending() && xShellPeek(m)) xShellDispatch(m);
}
