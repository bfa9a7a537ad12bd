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
    uint8_t values[32];    // read by the movement rules and the map display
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
static_assert(offsetof(TerrainRecord, values) == 56);
static_assert(sizeof(TerrainTable) == 2710);
static_assert(offsetof(TerrainTable, type) == 6);
static_assert(offsetof(TerrainTable, second) == 1942);
static_assert(offsetof(TerrainTable, third) == 2206);
static_assert(offsetof(TerrainTable, specialName) == 2558);
static_assert(offsetof(TerrainTable, moveKindName) == 2585);
static_assert(offsetof(TerrainTable, pictureName) == 2681);
static_assert(offsetof(TerrainTable, woodsA) == 2708);
static_assert(offsetof(TerrainTable, woodsB) == 2709);
