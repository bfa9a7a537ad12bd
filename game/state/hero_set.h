// The hero set record of g.HeroSet: an "%s.HER" file of 1,380 bytes stored
// unchanged, 4 per side for sides 0-7, and the one reader and writer of the
// files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"

constexpr int kHeroSetsPerSide = 4;

#pragma pack(push, 1)
// A name the set gives a new hero when the scenario names none.
struct HeroSetName {
    char name[16];
    uint8_t female;
};

struct HeroSetRecord {
    char maleName[32];
    char femaleName[32];
    uint8_t data64[128];
    char soundName[9];
    char malePicture[9];
    char femalePicture[9];
    uint8_t medalChance;
    uint8_t strength;           // the four values, as an army type's strength,
    uint8_t moves;              // moves, hits and view radius
    uint8_t hits;
    uint8_t view;
    char terrainName[4][9];
    uint8_t spare260[10];
    uint8_t moveKind;           // derived at load: 0..3, 4 flies
    char levelTitle[2][11][32]; // male, then female
    uint8_t spare975;
    int16_t experienceTable[11];
    int16_t pointsTable[11];
    EffectRecord ability[10];   // the advances offered
    int16_t abilityCost[10];
    HeroSetName names[10];  // drawn for a new hero without a name file
    uint8_t spare1370[2];
    uint8_t soundEvent[4];
    uint8_t soundVariants[4];
};
#pragma pack(pop)

static_assert(sizeof(HeroSetRecord) == 1380);
static_assert(offsetof(HeroSetRecord, soundName) == 192);
static_assert(offsetof(HeroSetRecord, malePicture) == 201);
static_assert(offsetof(HeroSetRecord, femalePicture) == 210);
static_assert(offsetof(HeroSetRecord, medalChance) == 219);
static_assert(offsetof(HeroSetRecord, strength) == 220);
static_assert(offsetof(HeroSetRecord, view) == 223);
static_assert(offsetof(HeroSetRecord, terrainName) == 224);
static_assert(offsetof(HeroSetRecord, moveKind) == 270);
static_assert(offsetof(HeroSetRecord, levelTitle) == 271);
static_assert(offsetof(HeroSetRecord, experienceTable) == 976);
static_assert(offsetof(HeroSetRecord, pointsTable) == 998);
static_assert(offsetof(HeroSetRecord, ability) == 1020);
static_assert(offsetof(HeroSetRecord, abilityCost) == 1180);
static_assert(offsetof(HeroSetRecord, names) == 1200);
static_assert(offsetof(HeroSetRecord, soundEvent) == 1372);
static_assert(offsetof(HeroSetRecord, soundVariants) == 1376);

// Reads "<name>.HER" of the hero folder (of VRKData\ when the override
// holds it) into `out` as it is stored; the movement kind at 270 is left for
// the loader to derive. False, with `out` untouched and the error text set:
// 20 when the name is empty or not a plain name or the file is missing, 21
// when it is shorter than the record. Bytes after the record are not read.
bool readHeroSetFile(const char* name, HeroSetRecord& out);
// Writes the record as "<name>.HER" of the hero folder; false when the name
// is empty or the file cannot be written.
bool writeHeroSet(const char* name, const HeroSetRecord& h);
