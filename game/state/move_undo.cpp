/*
 * Holds one copy of the selected stack, taken before a move and written back on request.
 * takeMoveSnapshot fills gSnapshot and undoLastMove uses it up, so a second undo in a row does
 * nothing.
 */
#include "game/state/move_undo.h"

#include <algorithm>

#include "game/state/program_state.h"
#include "game/state/hero_points.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/stack_selection_record.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

namespace {

struct MoveSnapshot {
    bool valid = false;
    int side = -1;
    int count = 0;
    int16_t id[8] = {};
    ArmyRecord army[8] = {};
    StackSelection selection = {};
};

MoveSnapshot gSnapshot;

}  // namespace

void takeMoveSnapshot() {
    // Cleared before the early returns, so that none of them leaves an older move's snapshot to be
    // restored.
    gSnapshot.valid = false;
    if (gNetworkGame) return;
    int side = g.currentSide;
    if (side < 0 || side >= kSides) return;
    const StackSelection& sel = gStackSelection[side];
    gSnapshot.side = side;
    gSnapshot.count = 0;
    // Skips slots without a usable army number and packs the rest: 5, 0, 9 gives ids 5 and 9 with
    // count 2.
    for (int16_t id : sel.army) {
        if (id < 1 || id >= kArmySlots) continue;
        gSnapshot.id[gSnapshot.count] = id;
        gSnapshot.army[gSnapshot.count] = g.Army[id];
        ++gSnapshot.count;
    }
    gSnapshot.selection = sel;
    gSnapshot.valid = true;
}

bool canUndoMove() { return gSnapshot.valid && !gNetworkGame; }

void clearMoveUndo() { gSnapshot.valid = false; }

bool undoLastMove() {
    if (!canUndoMove()) return false;
    int side = gSnapshot.side;
    gStackSelection[side] = gSnapshot.selection;
    for (int i = 0; i < gSnapshot.count; ++i) {
        int id = gSnapshot.id[i];
        const ArmyRecord& before = gSnapshot.army[i];
        const ArmyRecord& now = g.Army[id];
        // Has to run before the record is overwritten below; afterwards flag 13 would agree in
        // both and the gained points would stay.
        if (now.flag(13) && !before.flag(13) && now.isHero()) addHeroPoints(id, -gGameRules.XPForBlessing);
        g.Army[id] = before;
    }
    presenter().redrawStatusPanel(true);
    int leader = gStackSelection[side].leader;
    if (leader > 0 && leader < kArmySlots) presenter().centreMainMap(g.Army[leader].x, g.Army[leader].y);
    presenter().invalidateMainMap();
    rebuildMapOwnership();
    clearMoveUndo();
    return true;
}
