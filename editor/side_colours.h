// The colours the editor writes side names in: the game's own, the
// neutral side's for none.
#pragma once
#include <cstdint>

#include "game/state/side.h"

namespace editor {

inline int32_t editorSideColour(int side) {
    return side >= 0 && side < kSides ? kSideTextColour[side] : kSideTextColour[kNeutralSide];
}

}  // namespace editor
