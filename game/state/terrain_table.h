// The terrain table, 2,710 bytes outside g and saved with every game: the
// scenario's terrain types (up to 22), the second group (road sets, up to 3)
// and the third group (wood overlays, up to 4), each an 88-byte record from
// its "%s.TER" file, plus the names that TERRAIN.DAT gives the set.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kTerrainTypes = 22;
constexpr int kTerrainSecondGroup = 3;
constexpr int kTerrainThirdGroup = 4;

#pragma pack(push, 1)
struct TerrainRecord {
    uint8_t graphic[16];
    char name[9];          // the file's base name
    char blend[3][9];      // names of the types this one blends with
    int16_t graphicMode;   // 0 for movement class 4, 7 for class 5
    int16_t moveClass;     // from TERRAIN.DAT
    uint8_t values56[2];
    int16_t moveValue;     // the movement rules' cost of the terrain
    int16_t animation;     // 1 = animated water
    uint8_t values62[26];  // read by the map display
};

// TERRAIN.DAT, 508 bytes: the names of the terrain set's files and the
// movement names. Second-group name i lies at 248 + 9 x i, so a third one
// would share its bytes with the first third-group name; writers keep the
// second group to two.
struct TerrainDatHeader {
    int16_t typeCount;          // A
    int16_t secondCount;        // B
    int16_t thirdCount;         // C
    char typeName[kTerrainTypes][9];
    int16_t moveClass[kTerrainTypes];
    char secondName[2][9];
    char thirdName[kTerrainThirdGroup][9];
    char specialName[3][9];
    char moveKindName[3][32];
    char pictureName[3][9];
    uint8_t unused452[54];
    uint8_t woodsA;
    uint8_t woodsB;

    // Counts within the room of the table.
    bool countsFit() const {
        return typeCount >= 0 && typeCount <= kTerrainTypes && secondCount >= 0 &&
               secondCount <= kTerrainSecondGroup && thirdCount >= 0 && thirdCount <= kTerrainThirdGroup;
    }
    // Second-group name i as the game reads it (i = 2 is the first
    // third-group name).
    const char* secondGroupName(int i) const { return reinterpret_cast<const char*>(this) + 248 + 9 * i; }
};

struct TerrainTable {
    int16_t typeCount;     // A, at most 22
    int16_t secondCount;   // B, at most 3
    int16_t thirdCount;    // C, at most 4
    TerrainRecord type[kTerrainTypes];
    TerrainRecord second[kTerrainSecondGroup];
    TerrainRecord third[kTerrainThirdGroup];
    char specialName[3][9];   // the first two give movement flags A and B
    char moveKindName[3][32]; // display names of movement kinds 1-3
    char pictureName[3][9];
    uint8_t woodsA;
    uint8_t woodsB;

    // Counts that fit the room of the table; a reader refuses the others
    // rather than reading past it.
    bool countsFit() const {
        return typeCount >= 0 && typeCount <= kTerrainTypes && secondCount >= 0 &&
               secondCount <= kTerrainSecondGroup && thirdCount >= 0 && thirdCount <= kTerrainThirdGroup;
    }
};
#pragma pack(pop)

static_assert(sizeof(TerrainRecord) == 88);
static_assert(offsetof(TerrainRecord, name) == 16);
static_assert(offsetof(TerrainRecord, blend) == 25);
static_assert(offsetof(TerrainRecord, graphicMode) == 52);
static_assert(offsetof(TerrainRecord, moveClass) == 54);
static_assert(offsetof(TerrainRecord, values56) == 56);
static_assert(offsetof(TerrainRecord, moveValue) == 58);
static_assert(offsetof(TerrainRecord, animation) == 60);
static_assert(sizeof(TerrainDatHeader) == 508);
static_assert(offsetof(TerrainDatHeader, typeName) == 6);
static_assert(offsetof(TerrainDatHeader, moveClass) == 204);
static_assert(offsetof(TerrainDatHeader, secondName) == 248);
static_assert(offsetof(TerrainDatHeader, thirdName) == 266);
static_assert(offsetof(TerrainDatHeader, specialName) == 302);
static_assert(offsetof(TerrainDatHeader, moveKindName) == 329);
static_assert(offsetof(TerrainDatHeader, pictureName) == 425);
static_assert(offsetof(TerrainDatHeader, woodsA) == 506);
static_assert(sizeof(TerrainTable) == 2710);
static_assert(offsetof(TerrainTable, type) == 6);
static_assert(offsetof(TerrainTable, second) == 1942);
static_assert(offsetof(TerrainTable, third) == 2206);
static_assert(offsetof(TerrainTable, specialName) == 2558);
static_assert(offsetof(TerrainTable, moveKindName) == 2585);
static_assert(offsetof(TerrainTable, pictureName) == 2681);
static_assert(offsetof(TerrainTable, woodsA) == 2708);
static_assert(offsetof(TerrainTable, woodsB) == 2709);
