// What the map page says after a save: a city that belongs to a side but
// builds nothing makes no armies in the game until the designer chooses
// what it builds (the owner popup's army buttons), so the designer is told.
#pragma once

namespace editor {

// The first city of a side 0-7 with none of its four production names;
// -1 when every owned city builds something.
int firstOwnedCityBuildingNothing();
// After a save: notice 151 naming that city, when there is one.
void noteCitiesBuildingNothing();

}  // namespace editor
