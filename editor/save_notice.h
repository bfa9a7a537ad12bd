// What the map page says after a save: a city that belongs to a side but
// that the game leaves without production makes no armies until the
// designer chooses what it builds (the owner popup's army buttons), so the
// designer is told.
#pragma once

namespace editor {

// Whether the game gives city `i` something to build: it writes the owner
// popup's types (CITY.INI's further names) over the first production
// names of CITY.DAT and builds those of them that name one of the owner's
// types (the .ARM short name, exactly).
bool cityBuildsInGame(int i);
// The first city of a side 0-7 in play that the game leaves without
// production; -1 when every such city builds something.
int firstOwnedCityBuildingNothing();
// After a save: notice 151 naming that city, when there is one.
void noteCitiesBuildingNothing();

}  // namespace editor
