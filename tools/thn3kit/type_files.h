// The type files of the kit, written into the game folder (the current
// folder) through the game's own writers: the terrain set's .TER files, the
// army types, hero sets, city, ruin and site kinds, items and spells.
#pragma once
#include "tools/thn3kit/diag.h"
#include "tools/thn3kit/type_sources.h"

namespace kit {

// The folders of the game folder the kit writes into, made when missing.
void makeGameFolders();

// Writes every type file of the set; errors name the file that could not be
// written.
bool writeTypeFiles(const TypeSet& types, Diag& diag);

// TERRAIN.DAT's header for the set (the same in every sample).
TerrainDatHeader terrainHeaderOf(const TypeSet& types);

}  // namespace kit
