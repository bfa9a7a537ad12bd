// RANDOM\GRASS\: the source set a random world is generated from. Its
// terrain set orders the types as the terrain generator draws them (open
// land, water, rough, hills, mountains, marsh); its sides files carry every
// side with the neutral side's summoned dead; its item, misc and name files
// are the samples' own.
#pragma once
#include "engine/gfx/palette_file.h"
#include "tools/thn3kit/diag.h"
#include "tools/thn3kit/scenarios.h"

namespace kit {

// The terrain set of the random worlds: the samples' set with its slots
// moved to the generator's codes.
TypeSet randomTerrainTypes(const TypeSet& types);

// Writes every file of the set into RANDOM\GRASS\ of the current folder.
void writeRandomSet(const SampleKit& kit, const xPaletteFile& palette, Diag& diag);

}  // namespace kit
