// The areas of a map: each city opens an area (or joins the one it stands
// in) that spreads over the open land around it; AREA.DAT names them. A
// generated world builds its areas so, and so does the city reader for a
// scenario that ships none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/world_lookups.h"

// The class of each terrain type: 0 impassable, 1 water, 2 and 3 land an
// area spreads over.
using AreaClassTable = int16_t[22];

// The areas of a hand-made map (the kit's samples, the editor's saves, the
// loader's rebuild of a scenario made by hand): every square but open water
// (a square of class 1 with no feature on it) lies in the area of the city
// nearest to it (the larger of the two distances; of cities equally near,
// the first), area i + 1 for city i. Without cities no square has an area.
struct AreaCity {
    int x = 0, y = 0;
    std::string name;
};
void assignCityLands(const std::vector<AreaCity>& cities, const AreaClassTable& classTable);
// AREA.DAT's records of those areas: record 0 the wilderness, then record
// i + 1 "<name of city i> lands" (31 characters at most) with city index i.
std::vector<AreaRecord> cityLandsRecords(const std::vector<AreaCity>& cities, const std::string& wilderness);
// The wilderness's name, text 10 of the game's text table TAVRTEXT.TEX
// (read for the call: the editor and the kit have tables of their own);
// empty when the table cannot be read.
std::string gameWildernessName();

// Rebuilds the area byte of every square from the cities of g and writes
// AREA.DAT: into `folder` by its own path, or into the scenario folder when
// `folder` is empty. Record 0 is the wilderness (text 10).
void buildAreaFile(const std::string& folder, const AreaClassTable& classTable);
// Spreads area `area` from (x, y) over orthogonal neighbours of class 2 or 3
// that lie in no area yet, within a Chebyshev distance under `radius`.
void fillArea(int x, int y, int area, int radius, const AreaClassTable& classTable);
