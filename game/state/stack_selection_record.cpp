/*
 * Empties a side's selected stack, and redraws the status panel only after the clearing, when the
 * side needs it.
 */
#include "game/state/stack_selection_record.h"

#include <algorithm>
#include <iterator>

#include "game/state/game_presenter.h"
#include "game/state/side_queries.h"

StackSelection gStackSelection[8];

void clearStackSelection(int side) {
    if (side < 0 || side >= 8) return;
    StackSelection& s = gStackSelection[side];
    // The path, move and view fields keep their old values.
    s.leader = s.hero = s.count = 0;
    s.rebuilt = 0;
    std::fill(std::begin(s.army), std::end(s.army), int16_t(0));
}

void deselectStack(int side) {
    if (side < 0 || side >= 8) return;
    clearStackSelection(side);
    if (isCurrentHumanSide(side)) presenter().redrawStatusPanel(true);
}
