// The marks of the editor's cities, ruins and sites on the map cells, as the
// game marks its own: the feature kind, the feature data and, for a city, the
// owner of its squares.
#pragma once

namespace editor {

// Clears every cell's site mark and its ruin, city and site features, then
// marks every city (its four cells), ruin and site of `ed`; returns 1.
int markObjectsOnMap();

}  // namespace editor
