#include "editor/strategic_map.h"

namespace editor {

// The pictures are rendered with the map editor page's strategic map; until
// it is built the scenario keeps the pictures it has.
void rebuildStrategicMapPictures(int) {}

}  // namespace editor
