/*
 * Holds the fixed tables behind random worlds and the functions that make a settings record or
 * bring one into range. The table lookups fall back to entry 0 for an index outside the table, and
 * the clamping functions take their limits from the row of the record's size, so the size has to
 * be settled before the counts.
 */
#include "game/state/random_world_settings.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "game/state/data_dir.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"

// The last two numbers centre the map in the preview frame, rounded down: for 60 x 75, (128 - 60)
// / 2 = 34 and (160 - 75) / 2 = 42.
const RandomMapSize kRandomMapSizes[kRandomSizes] = {
    {32, 40, 48, 60},  {40, 50, 44, 55},   {60, 75, 34, 42},
    {80, 100, 24, 30}, {100, 125, 14, 17}, {128, 160, 0, 0},
};

const RandomSizeRanges kRandomSizeRanges[kRandomSizes] = {
    {{8, 15}, {0, 10}, {0, 15}, {0, 1}},  {{10, 25}, {0, 15}, {0, 20}, {0, 1}},
    {{15, 35}, {0, 20}, {0, 25}, {0, 1}}, {{25, 50}, {0, 30}, {0, 35}, {0, 2}},
    {{30, 65}, {0, 40}, {0, 40}, {0, 2}}, {{40, 80}, {0, 50}, {0, 40}, {0, 4}},
};

const RandomTerrainSet kRandomTerrainSetTable[kRandomTerrainSets] = {{"GRASS", 1, 0}};

const RandomMapSize& randomMapSize(int size) { return kRandomMapSizes[size >= 0 && size < kRandomSizes ? size : 0]; }
const RandomSizeRanges& randomSizeRanges(int size) {
    return kRandomSizeRanges[size >= 0 && size < kRandomSizes ? size : 0];
}
const RandomTerrainSet& randomTerrainSet(int index) {
    return kRandomTerrainSetTable[index >= 0 && index < kRandomTerrainSets ? index : 0];
}

RandomWorldSettings defaultRandomWorldSettings(int16_t seed) {
    // Zeroing first leaves the terrain set, kind, mode and progress at 0. The counts set below
    // must lie in the ranges of size 3, such as 40 cities in 25..50.
    RandomWorldSettings s{};
    rec::setName(s.name, "Random");
    s.seed = seed;
    s.size = 3;
    s.cities = 40;
    s.ruins = 20;
    s.sites = 20;
    s.layout = 1;
    s.forestAmount = s.riverAmount = s.reliefAmount = 2;
    for (int16_t& slot : s.slots) slot = -1;
    return s;
}

namespace {
// Clamps as int and narrows afterwards; low must not exceed high.
int16_t held(int v, int low, int high) { return int16_t(std::clamp(v, low, high)); }
}  // namespace

void clampRandomCounts(RandomWorldSettings& s) {
    const RandomSizeRanges& r = randomSizeRanges(s.size);
    s.cities = held(s.cities, r.cities.low, r.cities.high);
    s.ruins = held(s.ruins, r.ruins.low, r.ruins.high);
    s.sites = held(s.sites, r.sites.low, r.sites.high);
    s.layout = held(s.layout, r.layout.low, r.layout.high);
}

void sanitizeRandomWorldSettings(RandomWorldSettings& s) {
    // The last byte is ended first; the rewrite then also clears whatever followed the name's
    // terminator.
    s.name[kRandomWorldNameRoom - 1] = 0;
    rec::setName(s.name, rec::nameOf(s.name).c_str());
    if (s.terrainSet < 0 || s.terrainSet >= kRandomTerrainSets) s.terrainSet = 0;
    // Must precede the counts: size 9 with 80 cities becomes size 0 with 15.
    if (s.size < 0 || s.size >= kRandomSizes) s.size = 0;
    clampRandomCounts(s);
    if (s.kind < 0 || s.kind >= kRandomKinds) s.kind = 0;
    s.forestAmount = held(s.forestAmount, 0, kRandomAmounts - 1);
    s.riverAmount = held(s.riverAmount, 0, kRandomAmounts - 1);
    s.reliefAmount = held(s.reliefAmount, 0, kRandomAmounts - 1);
    for (int16_t& slot : s.slots) slot = held(slot, -1, 7);
    if (s.mode < 0 || s.mode >= kRandomModes) s.mode = 0;
    s.progress = held(s.progress, 0, 100);
}

void presetRandomSlots(int kind, int16_t (&slots)[4]) {
    // Cleared first, so no slot of a former kind survives.
    for (int16_t& slot : slots) slot = -1;
    switch (kind) {
        case 2: slots[0] = 7; break;
        case 5: slots[0] = 0, slots[1] = 2, slots[2] = 4, slots[3] = 6; break;
        case 6: slots[0] = 0; break;
        case 8: slots[0] = 3, slots[1] = 7; break;
        case 9: slots[0] = 5, slots[1] = 2; break;
        default: break;
    }
}

bool randomWorldNameAcceptable(const char* name) {
    if (!name) return false;
    // A result of 9 means no terminator within the room, hence the strict upper bound.
    size_t n = strnlen(name, kRandomWorldNameRoom);
    return n >= 1 && n < size_t(kRandomWorldNameRoom) && isFolderName(name);
}

RandomWorldState& randomWorldState() {
    if (!gMachine.randomWorld) gMachine.randomWorld = std::make_shared<RandomWorldState>();
    return *gMachine.randomWorld;
}
