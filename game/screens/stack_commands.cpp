/*
 * Works out which commands the acting side may give and returns them as a fresh set of flags that
 * start out false. The tests run from general to specific: undo, then turn order and side, then
 * the selected leader, then the shown armies' groups and the place under the leader. An early
 * return leaves the later flags false.
 */
#include "game/screens/stack_commands.h"

#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/stack_panel.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/state/move_undo.h"
#include "game/state/world_lookups.h"

namespace {

// Option byte 7, bits 1-2: how far razing goes (0 none; 4 and up cities too).
constexpr uint8_t kRazeOptionMask = 0x06;
constexpr int kRazeCitiesFrom = 4;

// Ids 0 and 1 mean ungrouped, so two armies that both bear 0 do not count as joined.
bool isGroup(int id) { return id >= 2; }

int commandSide() {
    const int side = TurnOrder::getCurrentSide();
    if (side >= 0 && side < kSides) return side;
    return g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : -1;
}

}  // namespace

StackCommandStates getStackCommandStates() {
    StackCommandStates s;
    bool* f = s.flag;
    // Set ahead of the lock test, so a locked turn order does not take undo away.
    f[kStackUndoMove] = canUndoMove();
    const int side = commandSide();
    if (TurnOrder::isLocked() || side < 0) return s;
    f[kStackMoveAll] = f[kStackTypeOrder] = true;
    f[kStackNextExists] = findNextStack(side, true) != 0;
    const int leader = gStackSelection[side].leader;
    if (leader <= 0 || leader >= g.nArmy || leader >= kArmySlots || !g.Army[leader].inUse()) return s;

    for (int n : {kStackSkip, kStackHold, kStackDeselect, kStackArmyScreen, kStackDisband, kStackCentre}) f[n] = true;
    const ArmyRecord& a = g.Army[leader];
    f[kStackMove] = f[kStackClearDestination] = a.destX >= 0 && a.destY >= 0;

    const ShownStack& shown = gShownStack;
    if (shown.count >= 2) {
        // Groups 2, 2, 0 give both commands: the equal neighbours allow Split, and the odd third
        // army allows Join.
        bool oneGroup = isGroup(shown.group[0]);
        for (int i = 1; i < shown.count && i < 8; ++i) {
            oneGroup = oneGroup && shown.group[i] == shown.group[0];
            f[kStackSplit] = f[kStackSplit] || (isGroup(shown.group[i]) && shown.group[i] == shown.group[i - 1]);
        }
        f[kStackJoin] = !oneGroup;
    }

    int city = findCityAt(a.x, a.y);
    if (city >= g.nCity) city = -1;
    int site = findSiteAt(a.x, a.y);
    if (site >= g.nSite) site = -1;
    const bool standing = city >= 0 && g.City[city].status != 0;
    // The masked value is 0, 2, 4 or 6: 2 allows razing sites, 4 and 6 allow cities as well.
    const int razing = g.Options.byte[7] & kRazeOptionMask;
    f[kStackRaze] = (standing && razing >= kRazeCitiesFrom) || (site >= 0 && g.Site[site].state == 0 && razing != 0);
    f[kStackVectorTarget] = standing;
    f[kStackPlaceInfo] = city >= 0 || (site >= 0 && g.Site[site].state != 0);
    return s;
}

