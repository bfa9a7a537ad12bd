/*
 * Keeps the list of armies shown for the selected stack and turns clicks and commands on it into
 * requests. Grouping functions read the shown slots, build a new group number for each slot and
 * send the whole set with a leader; they do not edit the shown stack themselves. Move-all works
 * through the side's stacks one at a time, selecting, waiting for the selection to arrive, then
 * moving. It pumps messages while it waits, so an abort or a quit can arrive in the middle of the
 * sequence.
 */
#include "game/screens/stack_panel.h"

#include <vector>

#include "engine/core/timer.h"
#include "engine/pump.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/city_bytes.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/screens/status_panel.h"
#include "game/screens/turn_clock.h"
#include "game/state/army.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/rules/stack_selection.h"
#include "game/state/world_lookups.h"

ShownStack gShownStack = {};

namespace {

// The eight slots are controls 5 to 12.
constexpr int kFirstSlotControl = 5;
// Applies to stacks that move-all picks itself; the stack already selected is moved without this
// test.
constexpr int kMinMovesForMoveAll = 6;

bool gAbort = false;

int panelSide() { return g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : -1; }

bool grouped(int id) { return id >= 2; }

// Slot n is in the selected slot's group: it is the selected slot, or both
// bear the same group.
bool inSelectedGroup(int n) {
    const ShownStack& s = gShownStack;
    const int group = s.group[s.selected];
    return n == s.selected || (grouped(group) && s.group[n] == group);
}

void refreshMainScreen() {
    if (topScreenNumber() != kMainGameScreen) return;
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

// `groups` must hold eight entries in the order of the shown slots, because armies and groups are
// paired by index.
void sendGroups(int side, const int* groups, int leader) {
    int armies[8];
    for (int i = 0; i < 8; ++i) armies[i] = gShownStack.army[i];
    sendRequestRegroupArmies(side, gShownStack.count, armies, groups, leader);
    refreshMainScreen();
}

bool validSlot(int n) { return n >= 0 && n < gShownStack.count && gShownStack.army[n] > 0; }

// The move runs to its end before move-all selects the next stack: the
// host steps whichever stack the side has selected.
void moveSelectedStack(int side) { executeStackMove(side); }

bool armyUsable(int army, int side) {
    return army > 0 && army < g.nArmy && g.Army[army].inUse() && g.Army[army].owner() == side;
}

}  // namespace

// Clicks above y 37, or with x from 20 to 28, do not select: (10, 40) selects, (24, 40) does not.
bool slotClickSelects(int x, int y) { return y >= 37 && (x < 20 || x > 28); }

void resetStackPanel() {
    gShownStack = ShownStack{};
    gAbort = false;
}

void fillShownStack(int side) {
    gShownStack = ShownStack{};
    // The list stays empty for a side other than the game's current one.
    if (side < 0 || side >= kSides || side != g.currentSide) return;
    const int leader = gStackSelection[side].leader;
    if (leader <= 0) return;
    // Every army on the leader's square, the moving group among them.
    StackPanelList list;
    listSelectedStack(list);
    int n = 0;
    for (int i = 0; i < list.count && i < 8; ++i) {
        const int army = list.army[i];
        // Skipped entries leave no gap, as `n` moves on just for kept armies: a list of 0, 12, 15
        // fills slots 0 and 1. `selected` stays 0 if the leader is not met.
        if (army <= 0 || army >= kArmySlots) continue;
        if (army == leader) gShownStack.selected = int16_t(n);
        gShownStack.army[n] = int16_t(army);
        gShownStack.group[n] = g.Army[army].group;
        ++n;
    }
    gShownStack.count = int16_t(n);
}

// Takes slot n out of the selected group if it is in it, otherwise adds it. The changes are made
// in a copy, so `inSelectedGroup` keeps judging by the old groups throughout.
void toggleStackMember(int n) {
    const int side = panelSide();
    if (side < 0 || !validSlot(n) || !validSlot(gShownStack.selected)) return;
    ShownStack& s = gShownStack;
    int groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = s.group[i];
    int leader = gStackSelection[side].leader;
    const int group = s.group[s.selected];
    if (inSelectedGroup(n)) {
        // The last army of a selection cannot be taken out, as nobody would be left to lead.
        if (gStackSelection[side].count < 2) return;
        int first = -1;
        for (int i = 0; i < s.count && first < 0; ++i)
            if (inSelectedGroup(i)) first = i;
        int next = -1;
        if (first == n)
            for (int i = n + 1; i < s.count && next < 0; ++i)
                if (inSelectedGroup(i)) next = i;
        groups[n] = 0;
        // The first remaining member leads. With members in slots 0, 2 and 3, removing 0 hands the
        // lead to slot 2, while removing 2 gives it to slot 0.
        const int leaderSlot = first == n ? next : first;
        if (leaderSlot < 0) return;
        leader = s.army[leaderSlot];
    } else {
        int joined = group;
        if (!grouped(joined)) {
            joined = findFreeGroupId(side);
            if (!grouped(joined)) return;  // every group id in use
            // A lone selected army has no group to join yet, so it gets the free id together with
            // slot n.
            groups[s.selected] = joined;
        }
        groups[n] = joined;
    }
    sendGroups(side, groups, leader);
}

void selectStackArmy(int n) {
    const int side = panelSide();
    if (side < 0 || !validSlot(n)) return;
    const int army = gShownStack.army[n];
    const int group = gShownStack.group[gShownStack.selected];
    // An army in the selected group is taken out of it first, and the request to select it
    // follows.
    if (grouped(group) && gShownStack.group[n] == group) toggleStackMember(n);
    sendRequestSelectStack(side, army);
    refreshMainScreen();
}

void selectWholeStack(bool joinOnly, bool forceSplit) {
    const int side = panelSide();
    if (side < 0) return;
    const int leader = gStackSelection[side].leader;
    const ShownStack& s = gShownStack;
    if (leader <= 0 || s.count < 2) return;
    bool allJoined = grouped(s.group[0]);
    for (int i = 1; i < s.count; ++i) allJoined = allJoined && s.group[i] == s.group[0];
    if (joinOnly && allJoined) return;
    // With both arguments false this is a toggle: groups 3, 3, 3 are split, while 3, 3, 0 are
    // joined. `forceSplit` splits the second case too.
    const bool split = !joinOnly && (allJoined || forceSplit);
    int id = 0;
    if (!split) {
        // The leader's own group is reused if it has one; a free id is looked for otherwise, and
        // nothing is sent when there is none.
        id = leader < g.nArmy ? g.Army[leader].group : 0;
        if (!grouped(id)) id = findFreeGroupId(side);
        if (!grouped(id)) return;
    }
    int groups[8] = {};
    for (int i = 0; i < s.count; ++i) groups[i] = id;
    sendGroups(side, groups, leader);
}

void hideStackSlots() {
    for (int i = 0; i < 8; ++i) xHideCtrl(kFirstSlotControl + i);
}

// A nonzero `keep` lets the sequence go on. Zero merely raises the flag, which `moveAllStacks`
// acts on at its next check.
void abortMoveAll(int keep) {
    if (keep) return;
    gAbort = true;
}

void vectorStackToCity() {
    const int side = panelSide();
    if (side < 0) return;
    const int leader = gStackSelection[side].leader;
    if (!armyInUse(leader)) return;
    const int city = findCityAt(g.Army[leader].x, g.Army[leader].y);
    if (city < 0 || city >= g.nCity) return;
    if (g.City[city].extra218[kCityVectoringByte] & kCityVectorBlocked) return;
    sendVectorStackByCity(side);
}

void moveAllStacks() {
    const int side = panelSide();
    if (side < 0) return;
    gAbort = false;
    // A reference, not a copy: the wait loop below relies on seeing the selection change while
    // messages are pumped.
    const StackSelection& sel = gStackSelection[side];
    // Indexed by army number, so a stack already handled is not picked again through another of
    // its members.
    std::vector<bool> done(size_t(g.nArmy > 0 ? g.nArmy : 0), false);
    const int leader = sel.leader;
    const bool selectedCounts =
        sel.count >= 1 && armyUsable(leader, side) && g.Army[leader].destX >= 0 && g.Army[leader].destY >= 0;
    auto markSelection = [&] {
        for (int i = 0; i < 8; ++i) {
            const int a = sel.army[i];
            if (a > 0 && a < g.nArmy) done[size_t(a)] = true;
        }
    };
    if (selectedCounts) {
        // Marked before the move, because the selection may be different once the move has run.
        markSelection();
        moveSelectedStack(side);
        if (gAbort) {
            xPumpMessage(0);
            return;
        }
        updateClockText(false);
    }
    // Goes from the highest army number down to 1; slot 0 is not an army.
    for (int army = g.nArmy - 1; army >= 1; --army) {
        if (!armyUsable(army, side) || done[size_t(army)]) continue;
        const ArmyRecord& a = g.Army[army];
        if (a.x < 0 || a.movesLeft() < kMinMovesForMoveAll || a.destX < 0 || a.destY < 0) continue;
        if (sel.leader != army) {
            // Wait (bounded) until this selection has been applied; a
            // stack found stranded there stops the sequence.
            sendRequestSelectStack(side, army);
            // The signed difference below survives a wrap of the millisecond counter: with a
            // deadline of 5 and the clock at 4294967291 it gives -10, so the wait goes on.
            const uint32_t deadline = xGetMs() + kMoveAllSelectWaitMs;
            while (sel.leader != army && armyUsable(army, side) && !gAbort && !xQuitPending() &&
                   int32_t(xGetMs() - deadline) < 0)
                xPumpMessage(0);
            if (gAbort || xQuitPending()) break;
            // The wait can also end by timeout or with the army gone; moving then would move
            // whichever stack is still selected.
            if (!armyUsable(army, side) || sel.leader != army) continue;  // deleted, or never selected
        }
        // Marks the whole group now selected, not just the army that led to it.
        markSelection();
        moveSelectedStack(side);
        if (gAbort) break;
        updateClockText(false);
    }
    refreshMainScreen();
    xPumpMessage(0);
}
