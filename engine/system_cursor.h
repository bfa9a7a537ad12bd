// The system cursor in place of the animated one (the game's wincurs
// option; our extension): a program names its cursor resources by their numbers and the
// desktop shows its nearest pointer shape, 114 the arrow, 151 the hand over
// something to click, 152 the busy cursor. The shell keeps the number shown.
#pragma once

inline constexpr int xCURSOR_ARROW = 114, xCURSOR_HAND = 151, xCURSOR_BUSY = 152;

// Shows cursor resource `id` as the system cursor; false for a number that
// names no cursor (the cursor shown then stays).
bool xSetSystemCursor(int id);
// The cursor resource shown, 0 before any.
int xGetSystemCursor();
