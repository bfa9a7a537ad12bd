/*
 * Zeroes a side's whole selection record; sides outside 0-7 are ignored.
 */
#include "game/state/stack_selection.h"

#include <cstring>

StackSelection gStackSelection[8];

void msgDeselectStack(int side) {
    if (side < 0 || side >= 8) return;
    std::memset(&gStackSelection[side], 0, sizeof(StackSelection));
}
