// The placement steps of a random world that follow its terrain: cities and
// capitals, ruins, sites, bridges and roads, and the writer of a special
// kind. The areas are built by buildAreaFile (game/state/area_file.h).
// Every quantity is drawn from the shared dice in a fixed order; files go
// into the world's folder by its own path.
#pragma once
#include <cstdint>
#include <string>

#include "game/randscen/random_terrain.h"
#include "game/state/random_world_settings.h"

constexpr int kRandomTries = 501;

// Cities and capitals (at most 80 cities) into CITY.DAT and CITY.INI of the
// folder; each side's capital is recorded in g.Side.
void writeRandomCities(int count, const RandomClassTable& classTable, const std::string& folder,
                       const std::string& namesFile);
// One more city on open land, 4 apart from the others and 4 from the edge;
// none after 501 failed tries.
void placeRandomCity(const RandomClassTable& classTable, const std::string& folder, const std::string& namesFile);
// Each side's capital (-1 none), the cities spread as far apart as they go,
// upgraded with the side's own production.
void chooseRandomCapitals(int16_t (&capitals)[8], const std::string& folder);

// Ruins (at most 50) into RUIN.DAT, sites (at most 50) into SITE.DAT.
void writeRandomRuins(int count, const RandomClassTable& classTable, const std::string& folder,
                      const std::string& namesFile);
void placeRandomRuin(const RandomClassTable& classTable, const std::string& namesFile);
void writeRandomSites(int count, const RandomClassTable& classTable, const std::string& folder,
                      const std::string& namesFile, const SiteKindNameTable& kindNames);
void placeLandSite(const RandomClassTable& classTable, const SiteKindNameTable& kindNames);
void placeWaterSites(int count, const RandomClassTable& classTable, const SiteKindNameTable& kindNames);
// The kind of a ruin by the keywords of text 265 in its name; `rolled` when
// none matches.
int ruinKindByName(const char* name, int rolled);

// Bridges and the road network, when the world's TERRAIN.DAT can be read.
void placeRandomBridgesAndRoads(const RandomClassTable& classTable);
void placeRandomBridges(int count, const RandomClassTable& classTable);
void buildRandomRoads(int hub, const RandomClassTable& classTable);
// Lays road from (x, y) along direction codes (ended by 255, at most 200),
// passing over places, water and road already laid.
void drawRoad(int x, int y, const uint8_t* path, const RandomClassTable& classTable);
// A ruin or a site stands on the square, or a city covers it.
bool isPlaceSquare(int x, int y);
// A bridge square: road with the bridge bit of its data.
bool isBridgeSquare(int x, int y);

// The files of a special kind (1..9; any other kind writes none).
void writeRandomScenarioKind(const RandomWorldSettings& settings, const std::string& folder);
void writeKindUtopia(const std::string& folder);
void writeKindNorthernRealm(const std::string& folder);
void writeKindHeroes(const std::string& folder);
void writeKindArtefacts(const std::string& folder);
void writeKindAlliances(const std::string& folder);
void writeKindSmallRealm(const std::string& folder);
void writeKindClusteredCapitals(const std::string& folder);
void writeKindCentralPair(const std::string& folder);
void writeKindNorthSouth(const std::string& folder);
// The kinds' side slots, as writeRandomScenarioKind sets them.
const int16_t* randomKindSlots();
void setRandomKindSlots(int kind, const int16_t (&slots)[4]);

// The two hero-name lists of the kinds with heroes: titled names (kind 3)
// and single names (kinds 4 and 7).
extern const char* const kTitledHeroNames[8];
extern const char* const kPlainHeroNames[8];
