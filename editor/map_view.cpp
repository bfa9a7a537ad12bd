#include "editor/map_view.h"

namespace editor {

// The views come with the map editor page; until then there is nothing to
// prepare.
bool setUpEditorMapViews() { return true; }

}  // namespace editor
