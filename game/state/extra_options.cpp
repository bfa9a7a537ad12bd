#include "game/state/extra_options.h"

#include "engine/core/le.h"

ExtraOptions gExtraOptions{};

int extraMoveDeduction() { return tavr::getI16(gExtraOptions.bytes); }
