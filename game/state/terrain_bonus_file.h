// The "%s.STT" file of a terrain word: 41 bytes naming where an army's
// terrain bonus comes from (the word, the text for a penalty, the text for a
// bonus), read from the scenario folder, else TERRAIN\SUBTYPE\.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TerrainBonusFile {
    char name[9];
    char negative[16];
    char positive[16];
};
#pragma pack(pop)
static_assert(sizeof(TerrainBonusFile) == 41);
static_assert(offsetof(TerrainBonusFile, negative) == 9);
static_assert(offsetof(TerrainBonusFile, positive) == 25);

// Whether a terrain word may name a file: not empty and a plain file name.
bool isTerrainBonusWord(const char* word);
// Reads the word's file; false (out cleared) when the word names no file or
// the file is missing or short. Each text is cut at its field's end.
bool readTerrainBonusFile(const char* word, TerrainBonusFile& out);
// The same from the folder of `kind` alone (the editor reads kind 13).
bool readTerrainBonusFileIn(const char* word, int kind, TerrainBonusFile& out);
// Writes the word's file into the folder of `kind` (the editor's is 13).
bool writeTerrainBonusFile(const char* word, const TerrainBonusFile& file, int kind);
