// TERRCOL.DAT, 1942 bytes: the colours in which the strategic pictures are
// rendered from the map's terrain. One colour record per terrain type and
// one for squares with a wood overlay, plus the colours of feature shapes
// and of the city mark. Read and written through the record library.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/record_io.h"

constexpr int kTerrainColourTypes = 22;
constexpr int kTerrainColourSlots = 7;
constexpr int kTerrainDrawingKinds = 9;  // 0-8
// Slot values below this are left undrawn (the template's pixel stays).
constexpr int kTerrainColourFirstDrawn = 10;

#pragma pack(push, 1)
struct TerrainColourRecord {
    int16_t slot[kTerrainColourSlots];  // palette indices
    int16_t heightThreshold;            // relief terrain
    int16_t heightRoughness;            // relief terrain; non-zero: rougher heights
    uint8_t drawingKind;                // 0-8
    uint8_t pattern[64];                // 8 x 8 slot numbers, row by row
    uint8_t unused83;
};

struct TerrainColourFile {
    int16_t featureColour;  // pixels of feature shapes
    int16_t cityColour;     // the city mark
    uint8_t unused4[4];
    TerrainColourRecord terrain[kTerrainColourTypes];
    uint8_t unused1856[2];
    TerrainColourRecord overlay;  // squares with a wood overlay
};
#pragma pack(pop)

static_assert(sizeof(TerrainColourRecord) == 84);
static_assert(offsetof(TerrainColourRecord, drawingKind) == 18);
static_assert(offsetof(TerrainColourRecord, pattern) == 19);
static_assert(sizeof(TerrainColourFile) == 1942);
static_assert(offsetof(TerrainColourFile, terrain) == 8);
static_assert(offsetof(TerrainColourFile, overlay) == 1858);

constexpr const char* kTerrainColourFile = "TERRCOL.DAT";

// Takes the colours out of bytes already read: false (out untouched) when
// short. A drawing kind above 8 reads as 0 and a pattern entry above 6 as
// slot 0, so every value a renderer meets is in range.
bool readTerrainColours(rec::RecordReader& in, TerrainColourFile& out);
// Reads the file of a folder kind; false when it is missing or short.
bool loadTerrainColours(const char* name, int32_t folderKind, TerrainColourFile& out);
// Writes the file whole (unread bytes zero); false when it cannot be written.
bool saveTerrainColours(const char* name, int32_t folderKind, const TerrainColourFile& colours);
