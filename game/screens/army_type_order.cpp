/*
 * Lets the current side rearrange its army types in a grid five columns wide. gAto holds the type
 * at each position together with the picked position; presses and arrows swap entries there and
 * redraw. Nothing leaves this state until OK turns it into a position for each type and sends
 * that, so Cancel needs no undoing.
 */
#include "game/screens/army_type_order.h"

#include <utility>

#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/screens/army_info.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/state/side_sets.h"

namespace {

constexpr int kAtoColumns = 5;
constexpr int kAtoPlainFrame = 34, kAtoPickedFrame = 43;

ArmyTypeOrderState gAto;

void atoRedraw() {
    xMarkCtrlDirty(kTypeOrderGrid);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void atoSwap(int a, int b) { std::swap(gAto.type[a], gAto.type[b]); }

void atoDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id != kTypeOrderGrid || gAto.side < 0) return;
    for (int i = 0; i < gAto.count; ++i) {
        const int frame = (i == gAto.picked ? kAtoPickedFrame : kAtoPlainFrame) + gAto.side;
        // Positions run row by row: number 7 lies in column 2 of row 1, counted from 0.
        drawArmyFigure(int16_t(x + (i % kAtoColumns) * kTypeOrderCell), int16_t(y + (i / kAtoColumns) * kTypeOrderCell),
                       gAto.type[i], int16_t(gAto.side), int16_t(frame));
    }
}

void atoRefresh(xcScreen*) {
    const bool picked = gAto.picked >= 0;
    // An arrow gets state 2 when nothing is picked or the pick already stands at that end of the
    // list.
    xSetCtrlState(kTypeOrderEarlier, picked && gAto.picked > 0 ? 0 : 2);
    xSetCtrlState(kTypeOrderLater, picked && gAto.picked < gAto.count - 1 ? 0 : 2);
    for (int32_t id : {kTypeOrderDefault, kTypeOrderOk, kTypeOrderCancel, kTypeOrderGridPress}) xSetCtrlState(id, 0);
}

void atoArrow(int step) {
    const int from = gAto.picked, to = from + step;
    if (from < 0 || to < 0 || to >= gAto.count) return;
    atoSwap(from, to);
    // The pick moves along with its type, so repeated arrows carry the same type further. The flag
    // set next changes what the following grid press does.
    gAto.picked = to;
    gAto.movedByArrows = true;
    atoRedraw();
}

uint16_t atoEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_HOT_PRESSED:
            if (ev->id == kTypeOrderGridPress) pressArmyTypeGrid(ev->localX, ev->localY, (ev->value & 1) != 0);
            return 0;
        case xEV_ACTIVATED:
            switch (ev->id) {
                case kTypeOrderEarlier: atoArrow(-1); break;
                case kTypeOrderLater: atoArrow(1); break;
                case kTypeOrderDefault:
                    sortArmyTypesByDefault(gAto.side, gAto.type, gAto.count);
                    // After sorting, the old position may hold a different type, so the pick is
                    // dropped.
                    gAto.picked = -1;
                    atoRedraw();
                    break;
                case kTypeOrderOk: {
                    int16_t values[15];
                    // Values and side are taken before the popup closes, so the message does not
                    // depend on what closing does to gAto. The array must have room for
                    // kOrderedArmyTypes entries.
                    armyTypeOrderValues(values);
                    const int side = gAto.side;
                    xScreenStack.xClosePopup();
                    sendArmyTypeOrder(side, values);
                    break;
                }
                case kTypeOrderCancel: xScreenStack.xClosePopup(); break;
                default: break;
            }
            return 0;
        default: commonScreenEvent(*ev, kAllCommonSteps); return 0;
    }
}

}  // namespace

bool openArmyTypeOrderScreen() {
    const int side = TurnOrder::getCurrentSide();
    if (side < 0 || side >= kSides) return false;
    // Built apart and copied to gAto only once the popup is open, so a failed opening leaves the
    // previous state alone. The redraw after the copy shows the new list.
    ArmyTypeOrderState s;
    s.side = side;
    for (int16_t& t : s.type) t = -1;
    s.count = listArmyTypesByOrder(side, s.type);
    if (openScreenPopup(kArmyTypeOrderLayout, atoEvent, atoRefresh, standardScreenCursor, standardScreenNotify,
                        atoDraw) != 0)
        return false;
    gAto = s;
    atoRedraw();
    return true;
}

const ArmyTypeOrderState& armyTypeOrderState() { return gAto; }

void pressArmyTypeGrid(int localX, int localY, bool right) {
    // Negative values must be caught before dividing, since integer division rounds -5 up to cell
    // 0. The right limit keeps a press beyond column 4 from counting as the next row.
    if (localX < 0 || localY < 0 || localX >= kAtoColumns * kTypeOrderCell) return;
    const int at = (localY / kTypeOrderCell) * kAtoColumns + localX / kTypeOrderCell;
    if (at < 0 || at >= gAto.count) return;
    // A right press only shows the type's details; the pick stays.
    if (right) {
        showArmyTypeOfSide(-1, -1, gAto.side, gAto.type[at]);
        return;
    }
    if (gAto.picked < 0) {
        gAto.picked = at;
        gAto.movedByArrows = false;
    } else if (gAto.picked == at) {
        // With position 1 picked, pressing 1 drops the pick and pressing 4 swaps the two and drops
        // it. Once the arrows have moved the pick, pressing 4 picks 4 instead, so a type already
        // placed is not swapped away by accident.
        gAto.picked = -1;
    } else if (!gAto.movedByArrows) {
        atoSwap(gAto.picked, at);
        gAto.picked = -1;
    } else {
        gAto.picked = at;
        gAto.movedByArrows = false;
    }
    atoRedraw();
}

void armyTypeOrderValues(int16_t* out) {
    // Inverts the list from type by position to position by type: {4, 0, 2} gives out[4] = 0,
    // out[0] = 1 and out[2] = 2. Types that are not listed keep 0, the same value as the first
    // position.
    for (int t = 0; t < kOrderedArmyTypes; ++t) out[t] = 0;
    for (int i = 0; i < gAto.count; ++i)
        if (gAto.type[i] >= 0 && gAto.type[i] < kOrderedArmyTypes) out[gAto.type[i]] = int16_t(i);
}

void resetArmyTypeOrderScreen() { gAto = ArmyTypeOrderState{}; }
