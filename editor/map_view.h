// The map editor page's views: the map view and its strategic map.
#pragma once

namespace editor {

// Prepares the map view (480 x 480 pixels) and the strategic map for the
// map loaded into `ed`; true when both are ready.
bool setUpEditorMapViews();

// Draws the map view again after its cells changed; with `strategicToo` the
// strategic map as well when the map page is on top.
void redrawEditorMap(bool strategicToo);

}  // namespace editor
