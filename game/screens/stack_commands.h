// Which stack commands the current side may give now: the stack panel's
// buttons ask this on every refresh. Until the command menus exist only the
// six buttons' flags are kept.
#pragma once

struct StackCommandStates {
    bool next = false, hold = false, skip = false, deselect = false, join = false, split = false, move = false;
};

// For the turn order's current side.
StackCommandStates getStackCommandStates();
