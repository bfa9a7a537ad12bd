// The areas of a map: each city opens an area (or joins the one it stands
// in) that spreads over the open land around it; AREA.DAT names them. A
// generated world builds its areas so, and so does the city reader for a
// scenario that ships none.
#pragma once
#include <cstdint>
#include <string>

// The class of each terrain type: 0 impassable, 1 water, 2 and 3 land an
// area spreads over.
using AreaClassTable = int16_t[22];

// Rebuilds the area byte of every square from the cities of g and writes
// AREA.DAT: into `folder` by its own path, or into the scenario folder when
// `folder` is empty. Record 0 is the wilderness (text 10).
void buildAreaFile(const std::string& folder, const AreaClassTable& classTable);
// Spreads area `area` from (x, y) over orthogonal neighbours of class 2 or 3
// that lie in no area yet, within a Chebyshev distance under `radius`.
void fillArea(int x, int y, int area, int radius, const AreaClassTable& classTable);
