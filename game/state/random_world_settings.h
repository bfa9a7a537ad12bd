// The settings of a random world: the record the players edit on the random
// world screen and the generator reads, the tables it is checked against
// (map sizes, terrain sets, the count ranges of each size, the side slots of
// each kind) and what a machine keeps beside it (hidden settings, the
// side-set choice, the generating flag). Every machine of a game holds the
// same record; only the host changes it, through game messages.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kRandomSizes = 6;
constexpr int kRandomKinds = 10;
constexpr int kRandomAmounts = 5;   // forest, river and relief amounts 0..4
constexpr int kRandomModes = 3;     // terrain graphics variants
constexpr int kRandomSideSets = 8;  // SIDES.DAT, SIDES1.DAT .. SIDES7.DAT
constexpr int kRandomSeedMax = 30000;
constexpr int kRandomWorldNameRoom = 9;

#pragma pack(push, 1)
struct RandomWorldSettings {
    char name[kRandomWorldNameRoom];  // also the folder RANDSCEN\<name>
    uint8_t preview;                  // draw the terrain on the screen as it grows
    int16_t seed;                     // 1..30000
    int16_t terrainSet;               // index into the terrain sets
    int16_t size;                     // 0..5
    int16_t cities;
    int16_t ruins;
    int16_t sites;
    int16_t layout;  // land layout 0..4 (the "fourth count")
    int16_t kind;    // 0 plain, 1..9 a special kind
    int16_t forestAmount;
    int16_t riverAmount;
    int16_t reliefAmount;
    int16_t slots[4];  // side indices handed to the kind, -1 none
    int16_t mode;      // terrain graphics variant 0..2
    int16_t spare;
    int16_t progress;  // percent of the running generation
};
#pragma pack(pop)
static_assert(sizeof(RandomWorldSettings) == 46);
static_assert(offsetof(RandomWorldSettings, seed) == 10);
static_assert(offsetof(RandomWorldSettings, layout) == 22);
static_assert(offsetof(RandomWorldSettings, forestAmount) == 26);
static_assert(offsetof(RandomWorldSettings, slots) == 32);
static_assert(offsetof(RandomWorldSettings, progress) == 44);

// A map size: the generator's map of width x height squares (its header is
// newMapHeader's, map_file.h) and the preview's place of the map inside the
// 128 x 160 frame of a 640 x 480 screen.
struct RandomMapSize {
    int width, height;
    int previewX, previewY;
};
extern const RandomMapSize kRandomMapSizes[kRandomSizes];

// The least and most of each count a size allows.
struct RandomCountRange {
    int low, high;
};
struct RandomSizeRanges {
    RandomCountRange cities, ruins, sites, layout;
};
extern const RandomSizeRanges kRandomSizeRanges[kRandomSizes];

// A terrain set: its folder under RANDOM\, whether it knows land layouts,
// and a non-zero `noTerrain` for a set that cannot be generated.
struct RandomTerrainSet {
    char name[kRandomWorldNameRoom];
    uint8_t layouts;
    int16_t noTerrain;
};
constexpr int kRandomTerrainSets = 1;
extern const RandomTerrainSet kRandomTerrainSetTable[kRandomTerrainSets];

// The size and terrain set of a record, held to their tables (a size
// outside 0..5 is taken as 0, a set outside the table as the first).
const RandomMapSize& randomMapSize(int size);
const RandomSizeRanges& randomSizeRanges(int size);
const RandomTerrainSet& randomTerrainSet(int index);

// The defaults, with the given seed (the caller draws it).
RandomWorldSettings defaultRandomWorldSettings(int16_t seed);
// Holds the cities, ruins, sites and layout to the ranges of the record's
// size.
void clampRandomCounts(RandomWorldSettings& s);
// Holds every field of a record that came from outside to what the
// generator can use: a name cut and terminated, the size, terrain set,
// counts, kind, amounts and mode to their tables, slots to -1..7.
void sanitizeRandomWorldSettings(RandomWorldSettings& s);
// The side slots a kind starts with: all -1, then the kind's presets.
void presetRandomSlots(int kind, int16_t (&slots)[4]);
// A world name the generator may use as a folder: a folder name (no path,
// no "..", no final dot or space, which a folder drops) of 1..8 characters.
bool randomWorldNameAcceptable(const char* name);

// What a machine keeps beside the record.
struct RandomWorldState {
    RandomWorldSettings settings = defaultRandomWorldSettings(1);
    bool hidden = false;     // settings not shown to the players
    int16_t sideChoice = -1; // -1 random, else 0..7
    bool generating = false;
};
// The running machine's (made on first use).
RandomWorldState& randomWorldState();
