/*
 * Keeps two events per side in gBestEvents, where a slot's value alone decides whether it gives
 * way.
 */
#include "game/state/best_events.h"

#include "engine/core/le.h"

#include "game/state/game_record.h"
#include "game/state/history.h"

void recordBestEvent(int value, int side, int second, const char* text, int x, int y, int extra) {
    if (side < 0 || side >= kSides) return;
    BestEventRecord* slots = gBestEvents[side];
    // With 7 and 4 stored, an offer of 5 replaces the 4, while another 4 is dropped because ties
    // keep the older event.
    BestEventRecord& slot = slots[1].value < slots[0].value ? slots[1] : slots[0];
    if (slot.value >= value) return;
    BestEventRecord e{};
    e.value = int16_t(value);
    e.side = int16_t(side);
    e.second = int16_t(second);
    tavr::copyField(e.text, sizeof e.text, text ? text : "");
    e.x = int16_t(x);
    e.y = int16_t(y);
    e.extra = int16_t(extra);
    slot = e;
}

void clearBestEvents() {
    for (auto& side : gBestEvents)
        for (BestEventRecord& e : side) e.value = 0;
}

