// thn3kit check, the samples: every scenario EdData\Scenario.Lst lists is
// loaded with the game's own readers (header, sides, terrain set, kinds,
// map, cities, ruins, sites, side sets, placements, items), every type file
// its sides and hero sets name is read, every picture those readers load is
// read through the engine, and the facts a sample promises are checked
// (every land square in an area, strategic pictures of their sizes).
#pragma once
#include "tools/thn3kit/diag.h"

namespace kit {

// In the game folder (the current folder).
void checkScenarios(Diag& diag);

}  // namespace kit
