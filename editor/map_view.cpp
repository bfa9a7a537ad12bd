#include "editor/map_view.h"

namespace editor {

// The views come with the map editor page; until then there is nothing to
// prepare or draw.
bool setUpEditorMapViews() { return true; }

void redrawEditorMap(bool) {}

}  // namespace editor
