// The scenario's strategic-map pictures (STRAT_S.BMP, STRAT_L.BMP) as the
// editor renders them from the map's terrain.
#pragma once

namespace editor {

// Renders both pictures from the map, writes them into the scenario folder
// and binds the strategic map to them (the large one with `useLarge`).
void rebuildStrategicMapPictures(int useLarge);

}  // namespace editor
