// The placement steps of a random world that follow its terrain: cities and
// capitals, ruins, sites, areas, bridges and roads, and the writer of a
// special kind. Until they are built each only logs that it was skipped and
// draws nothing from the dice, so the folder is complete apart from them.
#pragma once
#include <string>

#include "game/randscen/random_terrain.h"
#include "game/state/random_world_settings.h"

// Cities and capitals into CITY.DAT and CITY.INI of the folder.
void writeRandomCities(int count, const RandomClassTable& classTable, const std::string& folder,
                       const std::string& namesFile);
void writeRandomRuins(int count, const RandomClassTable& classTable, const std::string& folder,
                      const std::string& namesFile);
void writeRandomSites(int count, const RandomClassTable& classTable, const std::string& folder,
                      const std::string& namesFile, const SiteKindNameTable& kindNames);
// The areas around the cities into AREA.DAT of the folder.
void buildAreaFile(const std::string& folder, const RandomClassTable& classTable);
void placeRandomBridgesAndRoads(const RandomClassTable& classTable);
// The files of a special kind (1..9; any other kind writes none).
void writeRandomScenarioKind(const RandomWorldSettings& settings, const std::string& folder);
