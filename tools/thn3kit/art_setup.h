// The set-up page's pictures (art_setup.cpp).
#pragma once
#include "tools/thn3kit/art_canvas.h"

namespace kitart {

// A side's strip PICTS\LTRANS<side> (320 x 320, cells of 40 x 40): column
// n the change of control n, row f its frame f; frame 7 is the end.
Canvas sideControlStrip(int side);

// The shields dialog's cells (PICTS\SHLDCELL): the back, the mark of an
// entry without a picture and the rim of the chosen entry, side by side.
inline constexpr int kShieldCellWidth = 31;
inline constexpr int kShieldCellHeight = 36;
Canvas shieldCellSheet();

}  // namespace kitart
