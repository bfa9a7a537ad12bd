#include "game/randscen/placement.h"

#include "engine/core/debug_log.h"

namespace {
void skipped(const char* step, const std::string& folder) {
    xLog(1, "random world %s: %s not placed yet\n", folder.c_str(), step);
}
}  // namespace

void writeRandomCities(int, const RandomClassTable&, const std::string& folder, const std::string&) {
    skipped("cities", folder);
}
void writeRandomRuins(int, const RandomClassTable&, const std::string& folder, const std::string&) {
    skipped("ruins", folder);
}
void writeRandomSites(int, const RandomClassTable&, const std::string& folder, const std::string&,
                      const SiteKindNameTable&) {
    skipped("sites", folder);
}
void buildAreaFile(const std::string& folder, const RandomClassTable&) { skipped("areas", folder); }
void placeRandomBridgesAndRoads(const RandomClassTable&) { skipped("bridges and roads", "map"); }
void writeRandomScenarioKind(const RandomWorldSettings& s, const std::string& folder) {
    if (s.kind >= 1 && s.kind <= 9) skipped("kind", folder);
}
