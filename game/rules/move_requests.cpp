/*
 * Keeps one move-request flag per side in a file-local array, all clear at start.
 */
#include "game/rules/move_requests.h"

#include "game/state/side.h"

namespace {
bool gRequested[kSides] = {};
}

// A side out of range reads as false.
bool isMoveRequested(int side) { return side >= 0 && side < kSides && gRequested[side]; }

void setMoveRequested(int side, bool requested) {
    if (side >= 0 && side < kSides) gRequested[side] = requested;
}
