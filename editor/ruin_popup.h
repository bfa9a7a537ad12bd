// The ruin popup (19), which the map page opens on the ruin nearest to a
// square: the ruin's name, description, type, guardian choice, what it may
// hold, its chance, its reward and items, and the name of its own text; a
// map of the scenario on which a press moves to the nearest ruin there.
#pragma once
#include <cstdint>
#include <string>

#include "editor/ed_record.h"

namespace editor {

inline constexpr int32_t kRuinPopup = 19;

// The nearest ruin to (x, y) (max(|dx|, |dy|), the first of equal ones, no
// limit); -1 with no ruin.
int findNearestRuin(int x, int y);

// Popup 19 on the ruin nearest to (x, y): 0 when it opened, 1 with no ruin.
uint16_t openRuinPopup(int x, int y);
// The ruin the popup edits (-1 before it opened).
int editedRuin();

}  // namespace editor
