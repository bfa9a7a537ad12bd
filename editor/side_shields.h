// The sides' shields in the editor: each side's cell of bitmap 7 composed
// from the three shield layers SIDES.DAT names, which the strategic map's
// city markers and the sides page draw from.
#pragma once

namespace editor {

// Composes side s's cell (0..8) from `ed.sidesFile[s]`: layer 0 opaque,
// layers 1 and 2 keyed over it; an empty name or "EMPTY" (any case) is no
// layer. Nothing for a side outside 0..8.
void drawSideShield(int s);
// All nine cells.
void drawSideShields();

}  // namespace editor
