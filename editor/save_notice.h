// What the map page says after a save, of cities the game would not play as
// the designer placed them:
// - cities that share a name: the game keeps the first city of a name (any
//   case) and drops the others, and CITY.INI finds a capital by its name, so
//   a side whose capital is dropped takes a city by chance;
// - a city that belongs to a side but that the game leaves without
//   production: it makes no armies until the designer chooses what it
//   builds (the owner popup's army buttons).
#pragma once
#include <vector>

namespace editor {

// The cities of the first name that more than one city bears (case
// ignored), in list order; empty when every name is a city's own.
std::vector<int> firstCitiesSharingAName();
// Whether the game gives city `i` something to build: it writes the owner
// popup's types (CITY.INI's further names) over the first production
// names of CITY.DAT and builds those of them that name one of the owner's
// types (the .ARM short name, exactly).
bool cityBuildsInGame(int i);
// The first city of a side 0-7 in play that the game leaves without
// production; -1 when every such city builds something. The game leaves a
// city of a side out of play neutral, so such a city is never named.
int firstOwnedCityBuildingNothing();
// After a save: notice 153 naming the cities of a shared name and their
// squares, then notice 151 naming a city that builds nothing, each when
// there is one.
void noteCityConcernsAfterSave();

}  // namespace editor
