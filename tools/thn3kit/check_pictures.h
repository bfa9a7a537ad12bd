// thn3kit check, the pictures: every picture the bitmap list names is read
// the way the program reads it, its colour table is the palette's, every
// image frame lies on its picture, and the game's cursor sheet holds every
// cell of its cursor types.
#pragma once
#include "engine/gfx/palette_file.h"
#include "tools/thn3kit/kit_model.h"

namespace kit {

// In the game folder (the current folder). `palette` null: the palette file
// did not read, so colour tables are not compared.
void checkPictures(const ProgramKit& p, const xPaletteFile* palette, Diag& diag);

}  // namespace kit
