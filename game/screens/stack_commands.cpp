#include "game/screens/stack_commands.h"

#include "game/screens/stack_panel.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/rules/stack_selection.h"

StackCommandStates getStackCommandStates() {
    StackCommandStates s;
    const int side = g.currentSide;
    if (side < 0 || side >= kSides) return s;
    for (int i = 1; i < g.nArmy && !s.next; ++i) {
        const ArmyRecord& a = g.Army[i];
        s.next = a.inUse() && a.owner() == side && a.x >= 0 && a.active() && !a.waiting();
    }
    const StackSelection& sel = gStackSelection[side];
    const bool selected = sel.leader > 0 && sel.leader < g.nArmy && g.Army[sel.leader].inUse();
    s.deselect = s.hold = s.skip = selected;
    s.move = selected && sel.destX >= 0 && sel.destY >= 0;
    if (selected && gShownStack.count >= 2) {
        bool allJoined = gShownStack.group[0] >= 2;
        for (int i = 1; i < gShownStack.count; ++i) allJoined = allJoined && gShownStack.group[i] == gShownStack.group[0];
        s.split = allJoined;
        s.join = !allJoined;
    }
    return s;
}
