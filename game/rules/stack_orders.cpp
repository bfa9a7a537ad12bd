/*
 * Decodes a player's stack order or army-type order from a message payload, checks it, then writes
 * it to the army or side records. Each handler works on a local copy, so a refusal leaves the game
 * state as it was. An accepted stack order ends in selectStack, which rebuilds the owner's
 * selection from the new group ids.
 */
#include "game/rules/stack_orders.h"

#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "game/rules/dispatch.h"
#include "game/rules/stack_selection.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"

namespace {

constexpr int kOrderedTypes = 15;
constexpr int kHighestGroup = 254;

// The range tests come first because armyInUse looks the id up; id 0 marks an empty row and fails.
bool orderArmyUsable(int id) { return id >= 1 && id < g.nArmy && id < kArmySlots && armyInUse(id); }

}  // namespace

void packStackList(const StackPanelList& l, uint8_t* out) {
    for (int i = 0; i < 8; ++i) {
        tavr::putU16(out + 2 * i, uint16_t(l.army[i]));
        // Groups fill bytes 16 to 31; the selected flags take one byte each from 32, so
        // firstOfGroup starts at 40 and the record ends at 60.
        tavr::putU16(out + 16 + 2 * i, uint16_t(l.group[i]));
        out[32 + i] = l.selected[i];
        tavr::putU16(out + 40 + 2 * i, uint16_t(l.firstOfGroup[i]));
    }
    tavr::putU16(out + 56, uint16_t(l.firstSelected));
    tavr::putU16(out + 58, uint16_t(l.count));
}

void unpackStackList(const uint8_t* in, StackPanelList& l) {
    for (int i = 0; i < 8; ++i) {
        l.army[i] = int16_t(tavr::getU16(in + 2 * i));
        l.group[i] = int16_t(tavr::getU16(in + 16 + 2 * i));
        l.selected[i] = in[32 + i];
        l.firstOfGroup[i] = int16_t(tavr::getU16(in + 40 + 2 * i));
    }
    l.firstSelected = int16_t(tavr::getU16(in + 56));
    l.count = int16_t(tavr::getU16(in + 58));
}

bool reorderStackAcceptable(const StackPanelList& l, int player) {
    const int n = l.count;
    if (n < 1 || n > 8) return false;
    const int first = l.army[0];
    if (!orderArmyUsable(first)) return false;
    const int owner = g.Army[first].owner();
    if (!sidePlayedBy(owner, player)) return false;
    for (int i = 0; i < n; ++i) {
        const int id = l.army[i], group = l.group[i];
        if (!orderArmyUsable(id) || g.Army[id].owner() != owner) return false;
        if (group < 0 || group > kHighestGroup) return false;
    }
    return true;
}

// Count is clamped and unusable rows are skipped here too, so the table is indexed only with ids
// in range.
void applyReorderStack(const StackPanelList& l) {
    const int n = l.count < 0 ? 0 : l.count > 8 ? 8 : l.count;
    int chosen = 0, owner = -1;
    for (int i = 0; i < n; ++i) {
        const int id = l.army[i];
        if (!orderArmyUsable(id)) continue;
        g.Army[id].group = uint8_t(l.group[i] & 0xff);
        if (l.selected[i] && !chosen) chosen = id;
        owner = g.Army[id].owner();
    }
    // Selecting reads the group ids, so it follows the loop. With no row selected, chosen stays 0
    // and selectStack returns at once: the groups change, the selection does not.
    if (owner >= 0) selectStack(owner, chosen, true, false, true, false);
}

bool armyTypeOrderAcceptable(int side, const int16_t* values, int player) {
    if (side < 0 || side >= kSides || !values || !sidePlayedBy(side, player)) return false;
    // Only the range is checked. Types may share a value; the stack ordering then falls to its
    // next key.
    for (int i = 0; i < kOrderedTypes; ++i)
        if (values[i] < 0 || values[i] >= kOrderedTypes) return false;
    return true;
}

void msgReorderStack(const GameMessage& m) {
    StackPanelList l{};
    unpackStackList(m.payload, l);
    if (!reorderStackAcceptable(l, m.sender)) {
        xLog(0, "game: stack order from player %d refused (armies, owner or groups)\n", m.sender);
        return;
    }
    applyReorderStack(l);
}

void msgArmyTypeOrder(const GameMessage& m) {
    const int side = int16_t(tavr::getU16(m.payload));
    int16_t values[kOrderedTypes];
    for (int i = 0; i < kOrderedTypes; ++i) values[i] = int16_t(tavr::getU16(m.payload + 2 + 2 * i));
    if (!armyTypeOrderAcceptable(side, values, m.sender)) {
        xLog(0, "game: army-type order for side %d from player %d refused\n", side, m.sender);
        return;
    }
    for (int i = 0; i < kOrderedTypes; ++i) g.Side[side].armyTypeOrder[i] = values[i];
}
