#include "game/state/extra_options.h"

#include "engine/core/le.h"

ExtraOptions gExtraOptions{};

int extraMoveDeduction() {
    // A negative value deducts nothing (it would add moves).
    const int v = tavr::getI16(gExtraOptions.bytes);
    return v < 0 ? 0 : v;
}
