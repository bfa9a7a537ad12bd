// The game's cursor sheet (bitmap 133): every cursor type's frames drawn in
// the cells the game cuts them from (game/state/anim_cursor_table.h),
// each picture on the key colour with its hot spot on an inked pixel.
#pragma once
#include "tools/thn3kit/art_canvas.h"

namespace kitart {

// One frame of a cursor type in a cell of its own (32 x 25).
Canvas cursorFrame(int type, int frame);
// The whole sheet, 288 x 200.
Canvas cursorSheet();

}  // namespace kitart
