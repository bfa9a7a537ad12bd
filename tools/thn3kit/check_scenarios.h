// thn3kit check, the samples: every scenario EdData\Scenario.Lst lists is
// loaded with the game's own readers (header, sides, terrain set, kinds,
// map, cities, ruins, sites, side sets, placements, items), every type file
// its sides and hero sets name is read, every picture those readers load is
// read through the engine, and the facts a sample promises are checked
// (every land square in an area, strategic pictures of their sizes). Each
// generated world of RANDSCEN\ is read the same way, but belongs to no list
// and has its areas by the generator's rule.
#pragma once
#include <string>

#include "tools/thn3kit/diag.h"

namespace kit {

// In the game folder (the current folder).
void checkScenarios(Diag& diag);
// One generated world RANDSCEN\<folder>\ of the game folder.
void checkRandomScenario(const std::string& folder, Diag& diag);

}  // namespace kit
