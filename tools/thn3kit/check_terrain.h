// thn3kit check, the blend pieces: on the sheet of every blending terrain
// type in the game folder, each piece the fix-up chooses for some neighbour
// mask (tiles::blendPiece) shows its own ground at the middle of exactly
// the sides its pattern names, and at exactly the corners it names, so
// that squares whose sides blend join there, a run one square wide is drawn
// unbroken and a corner whose diagonal does not blend shows open land; the
// join pieces below the 32 likewise by their patterns (a sheet without them
// is a warning: the programs draw the stored pieces).
#pragma once
#include "engine/gfx/palette_file.h"
#include "tools/thn3kit/diag.h"

namespace kit {

// In the game folder (the current folder).
void checkTerrainPieces(const xPaletteFile& palette, Diag& diag);

}  // namespace kit
